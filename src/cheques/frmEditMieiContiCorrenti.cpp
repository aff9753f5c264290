/*
 * Edits one of the association's own bank accounts through six labelled text rows. Its overrides
 * give EditWindow what it needs: recordQuery and loadRecord fill the fields from the row whose key
 * the list holds, validate and checkDuplicates vet the input, and insertSql or updateSql build the
 * write. changedRow names the MieiContiCorrenti table and its key column.
 */
#include "frmEditMieiContiCorrenti.h"
#include "Globals.h"
#include "SqlText.h"
#include "Translation.h"
#include "frmMieiContiCorrenti.h"

#include <QLineEdit>

frmEditMieiContiCorrenti::frmEditMieiContiCorrenti()
    : EditWindow(QStringLiteral("frmEditMieiContiCorrenti"), QStringLiteral("I Miei Conti Correnti"))
{
    // Each rows.text call adds a labelled line edit and returns it.
    txtDescrizione = rows.text(QStringLiteral("txtDescrizione"), QStringLiteral("Descrizione"));
    txtBanca = rows.text(QStringLiteral("txtBanca"), QStringLiteral("Banca"));
    txtABI = rows.text(QStringLiteral("txtABI"), QStringLiteral("ABI"));
    txtCAB = rows.text(QStringLiteral("txtCAB"), QStringLiteral("CAB"));
    txtNumeroConto = rows.text(QStringLiteral("txtNumeroConto"), QStringLiteral("Numero di Conto Corrente"));
    txtIntestatari = rows.text(QStringLiteral("txtIntestatari"), QStringLiteral("Intestatari"));
}

ListWindow *frmEditMieiContiCorrenti::list() const
{
    return Instance<frmMieiContiCorrenti>::get();
}

QString frmEditMieiContiCorrenti::recordQuery() const
{
    // The key comes from the list window's current row.
    return QStringLiteral("SELECT a.CONTOCORRENTEID, a.Descrizione, a.Banca, a.ABI, a.CAB, a.NumeroConto,  ")
        + QStringLiteral("a.Intestatari, a.DateTimeCreated, a.DateTimeLastUpdated ")
        + QStringLiteral("FROM MieiContiCorrenti a ") + QStringLiteral("WHERE CONTOCORRENTEID = ") + listKeyText()
        + QStringLiteral(" ");
}

void frmEditMieiContiCorrenti::loadRecord(const Recordset &r)
{
    // Values are copied by column name, so their order in the SELECT does not matter.
    copyText(r, QStringLiteral("Descrizione"), txtDescrizione);
    copyText(r, QStringLiteral("Banca"), txtBanca);
    copyText(r, QStringLiteral("ABI"), txtABI);
    copyText(r, QStringLiteral("CAB"), txtCAB);
    copyText(r, QStringLiteral("NumeroConto"), txtNumeroConto);
    copyText(r, QStringLiteral("Intestatari"), txtIntestatari);
}

// Checks run in a fixed order. Only the first failure's message is shown, and the fields after it
// are not checked.
bool frmEditMieiContiCorrenti::validate()
{
    const QString description = txtDescrizione->text().trimmed();
    if (description.isEmpty())
        return fail(QStringLiteral("Inserire la descrizione"));
    if (txtBanca->text().trimmed().isEmpty())
        return fail(QStringLiteral("Inserire il nome della banca"));
    // The Italian bank codes are required and checked in the Italian edition only.
    const QString abi = txtABI->text().trimmed();
    if (!isEnglish() && abi.isEmpty())
        return fail(QStringLiteral("Inserire il codice ABI"));
    // The format check runs in both editions. An empty message from checkABICAB means the code
    // passed.
    if (const QString msg = checkABICAB(abi, QStringLiteral("ABI")); !msg.isEmpty())
        return fail(msg);
    const QString cab = txtCAB->text().trimmed();
    if (!isEnglish() && cab.isEmpty())
        return fail(QStringLiteral("Inserire il codice CAB"));
    if (const QString msg = checkABICAB(cab, QStringLiteral("CAB")); !msg.isEmpty())
        return fail(msg);
    if (txtNumeroConto->text().trimmed().isEmpty())
        return fail(QStringLiteral("Inserire il numero di conto corrente"));
    return true;
}

Exists frmEditMieiContiCorrenti::checkDuplicates()
{
    const QString description = txtDescrizione->text().trimmed();
    // A new record is compared with every row. An existing one also passes contocorrenteid and its
    // own key, so its own row is excluded and keeping its description is not a duplicate.
    const Exists taken = gIsNewRecord
        ? esisteRecord(QStringLiteral("mieiconticorrenti"), QStringLiteral("descrizione"), description,
                       QStringLiteral("S"), QString(), true)
        : esisteRecord(QStringLiteral("mieiconticorrenti"), QStringLiteral("descrizione"), description,
                       QStringLiteral("S"), QStringLiteral("contocorrenteid"), listKeyText());
    // Only Yes is refused here. Every result is returned so the caller can act on the others.
    if (taken == Exists::Yes)
        refuse(QStringLiteral("Il record già esiste"));
    return taken;
}

QString frmEditMieiContiCorrenti::duplicateGuard() const
{
    return QStringLiteral("descrizione");
}

QString frmEditMieiContiCorrenti::insertSql() const
{
    return insertStatement(QStringLiteral("INSERT INTO MieiContiCorrenti (Descrizione, Banca, ABI, CAB, ")
                               + QStringLiteral("NumeroConto, Intestatari, DateTimeCreated) "),
                           {textValue(txtDescrizione), textValue(txtBanca), textValue(txtABI), textValue(txtCAB),
                            textValue(txtNumeroConto), textValue(txtIntestatari)});
}

QString frmEditMieiContiCorrenti::updateSql() const
{
    // The update writes the six text fields and keys the statement on CONTOCORRENTEID.
    // DateTimeLastUpdated is not in the list.
    return updateStatement(QStringLiteral("MieiContiCorrenti"),
                           {{QStringLiteral("Descrizione = "), textValue(txtDescrizione)},
                            {QStringLiteral("Banca = "), textValue(txtBanca)},
                            {QStringLiteral("ABI = "), textValue(txtABI)},
                            {QStringLiteral("CAB = "), textValue(txtCAB)},
                            {QStringLiteral("NumeroConto = "), textValue(txtNumeroConto)},
                            {QStringLiteral("Intestatari = "), textValue(txtIntestatari)}},
                           QStringLiteral("CONTOCORRENTEID"));
}

void frmEditMieiContiCorrenti::releaseInstance()
{
    Instance<frmEditMieiContiCorrenti>::release();
}

TableRow frmEditMieiContiCorrenti::changedRow() const
{
    return {QStringLiteral("MieiContiCorrenti"), QStringLiteral("CONTOCORRENTEID")};
}
