/*
 * Edits one member row of Anagrafica together with its type from TipologiaPersone. The constructor
 * lays out one combo, the text rows and three date rows; the overrides then give the EditWindow
 * base the query for the selected record, the copy of a fetched row into the fields, the checks,
 * the duplicate-card test and the INSERT or UPDATE text. loadRecord stores the row's TIPOLOGIAID
 * in m_loadedKey, which fillCombos passes to fillCombo. The combo is bound to SelectedTipologiaID,
 * and validate, both SQL builders and referredRows read the type key from there.
 */
#include "frmEditAnagrafica.h"
#include "Controls.h"
#include "Database.h"
#include "Globals.h"
#include "Regional.h"
#include "SqlText.h"
#include "frmAnagrafica.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Each rows call returns the widget it adds, so every member field below points at a row of this
// form. The window name and title go to EditWindow.
frmEditAnagrafica::frmEditAnagrafica()
    : EditWindow(QStringLiteral("frmEditAnagrafica"), QStringLiteral("Albo dei Soci"))
{
    cboTipologia = rows.combo(QStringLiteral("cboTipologia"), QStringLiteral("Tipologia"));
    txtNome = rows.text(QStringLiteral("txtNome"), QStringLiteral("Nome"));
    txtCognome = rows.text(QStringLiteral("txtCognome"), QStringLiteral("Cognome / Ragione Sociale"));
    txtIndirizzo = rows.text(QStringLiteral("txtIndirizzo"), QStringLiteral("Indirizzo"));
    txtCAP = rows.text(QStringLiteral("txtCAP"), QStringLiteral("CAP"));
    txtComune = rows.text(QStringLiteral("txtComune"), QStringLiteral("Comune"));
    txtProvincia = rows.text(QStringLiteral("txtProvincia"), QStringLiteral("Provincia"));
    txtTelefonoCasa = rows.text(QStringLiteral("txtTelefonoCasa"), QStringLiteral("Telefono Casa"));
    txtTelefonoUfficio = rows.text(QStringLiteral("txtTelefonoUfficio"), QStringLiteral("Telefono Ufficio"));
    txtFax = rows.text(QStringLiteral("txtFax"), QStringLiteral("Fax"));
    txtCellulare = rows.text(QStringLiteral("txtCellulare"), QStringLiteral("Cellulare"));
    txtCFIva = rows.text(QStringLiteral("txtCFIva"), QStringLiteral("Codice Fiscale / Partita IVA"));
    txtEmail = rows.text(QStringLiteral("txtEmail"), QStringLiteral("E-mail"));
    txtSitoWeb = rows.text(QStringLiteral("txtSitoWeb"), QStringLiteral("Sito Web"));
    txtNote = rows.text(QStringLiteral("txtNote"), QStringLiteral("Note"));
    txtNumeroTessera = rows.text(QStringLiteral("txtNumeroTessera"), QStringLiteral("Numero Tessera"));
    txtDataNascita = rows.date(QStringLiteral("txtDataNascita"), QStringLiteral("Data Nascita"));
    txtDataIscrizione = rows.date(QStringLiteral("txtDataIscrizione"), QStringLiteral("Data Iscrizione"));
    txtDataScadenzaIscrizione = rows.date(QStringLiteral("txtDataScadenzaIscrizione"),
                                          QStringLiteral("Data Scadenza Iscrizione"));
    // The ampersand marks "t" as the button's shortcut letter, following the usual Qt caption
    // convention.
    setCaption(cmdPrint, QStringLiteral("S&tampa scheda del socio"));
    // From here on, the combo's choice is kept as a key in SelectedTipologiaID; -1 stands for no
    // type chosen, as validate shows.
    bindCombo(cboTipologia, &SelectedTipologiaID);
}

// The member list that this form edits records from.
ListWindow *frmEditAnagrafica::list() const
{
    return Instance<frmAnagrafica>::get();
}

// The comma join with "a.TIPOLOGIAID = b.TIPOLOGIAID" is an inner join, so a member whose type row
// is missing yields no record. listKeyText is pasted in unquoted as the numeric ANAGRAFICAID.
QString frmEditAnagrafica::recordQuery() const
{
    return QStringLiteral("SELECT a.ANAGRAFICAID, a.TIPOLOGIAID, b.Tipologia, a.Nome, a.Cognome,  ")
        + QStringLiteral("a.Indirizzo, a.CAP, a.Comune, a.Provincia, a.TelefonoCasa, a.TelefonoUfficio,  ")
        + QStringLiteral("a.Fax, a.Cellulare, a.CFIva, a.NumeroTessera, a.DataIscrizione, a.DataNascita, "
                         "a.DataScadenzaIscrizione, a.Email, a.SitoWeb, a.NoteAnagrafica, a.DateTimeCreated,  ")
        + QStringLiteral("a.DateTimeLastUpdated ") + QStringLiteral("FROM Anagrafica a, TipologiaPersone b ")
        + QStringLiteral("WHERE ANAGRAFICAID = ") + listKeyText() + QStringLiteral(" AND ")
        + QStringLiteral("a.TIPOLOGIAID = b.TIPOLOGIAID ");
}

void frmEditAnagrafica::loadRecord(const Recordset &r)
{
    // m_loadedKey receives the type key, not the member key; the type's text b.Tipologia is not
    // copied, because the combo shows the text from its own query.
    m_loadedKey = r.value(QStringLiteral("TIPOLOGIAID")).toLongLong();
    copyText(r, QStringLiteral("Nome"), txtNome);
    copyText(r, QStringLiteral("Cognome"), txtCognome);
    copyText(r, QStringLiteral("Indirizzo"), txtIndirizzo);
    copyText(r, QStringLiteral("CAP"), txtCAP);
    copyText(r, QStringLiteral("Comune"), txtComune);
    copyText(r, QStringLiteral("Provincia"), txtProvincia);
    copyText(r, QStringLiteral("TelefonoCasa"), txtTelefonoCasa);
    copyText(r, QStringLiteral("TelefonoUfficio"), txtTelefonoUfficio);
    copyText(r, QStringLiteral("Fax"), txtFax);
    copyText(r, QStringLiteral("Cellulare"), txtCellulare);
    copyText(r, QStringLiteral("CFIva"), txtCFIva);
    copyText(r, QStringLiteral("Email"), txtEmail);
    copyText(r, QStringLiteral("SitoWeb"), txtSitoWeb);
    copyText(r, QStringLiteral("NoteAnagrafica"), txtNote);
    copyText(r, QStringLiteral("NumeroTessera"), txtNumeroTessera);
    // The three dates go through copyDate rather than copyText, since the date rows are DatePicker
    // widgets.
    copyDate(r, QStringLiteral("DataIscrizione"), txtDataIscrizione);
    copyDate(r, QStringLiteral("DataNascita"), txtDataNascita);
    copyDate(r, QStringLiteral("DataScadenzaIscrizione"), txtDataScadenzaIscrizione);
}

void frmEditAnagrafica::fillCombos()
{
    // The list is ordered by type name, and m_loadedKey is passed along with the bound key.
    fillCombo(cboTipologia, QStringLiteral("SELECT TIPOLOGIAID, Tipologia FROM TipologiaPersone order by tipologia "),
              &SelectedTipologiaID, m_loadedKey);
}

bool frmEditAnagrafica::validate()
{
    // Both cases are refused: no item in the combo is selected, or one is shown but the key is
    // still -1.
    if (cboTipologia->currentIndex() == -1 || SelectedTipologiaID == -1)
        return fail(QStringLiteral("Selezionare la tipologia"));
    if (txtCognome->text().trimmed().isEmpty())
        return fail(QStringLiteral("Inserire il cognome o la ragione sociale"));
    // The postal code is checked only when something is typed; an empty message from checkABICAB
    // means it passed.
    if (const QString cap = txtCAP->text().trimmed(); !cap.isEmpty()) {
        const QString msg = checkABICAB(cap, QStringLiteral("di avviamento postale"));
        if (!msg.isEmpty())
            return fail(msg);
    }
    // An empty date field is allowed. Any other text must parse as year-month-day or as day,
    // month, year separated by "/", "." or "-", optionally followed by a time. A two-digit year
    // below 30 counts as 20xx and 30 or above as 19xx.
    auto holdsDate = [](const DatePicker *d) { return d->text().isEmpty() || Regional::isDate(d->text()); };
    if (!holdsDate(txtDataNascita))
        return fail(QStringLiteral("Data di nascita non valida"));
    if (!holdsDate(txtDataIscrizione))
        return fail(QStringLiteral("Data di iscrizione non valida"));
    if (!holdsDate(txtDataScadenzaIscrizione))
        return fail(QStringLiteral("Data di scadenza iscrizione non valida"));
    return true;
}

Exists frmEditAnagrafica::checkDuplicates()
{
    // The card is compared after trimming, and inside the quotes each apostrophe is doubled, so a
    // card such as O'1 becomes 'O''1'. exactText makes the comparison case-sensitive.
    const QString card = txtNumeroTessera->text().trimmed();
    if (card.isEmpty())
        return Exists::No; // several members may have no card
    // Cards that differ only in letter case are different cards.
    QString sql = QStringLiteral("select count(*) as conteggio from anagrafica where numerotessera ")
        + QStringLiteral("=")
        + exactText(QStringLiteral("'") + QString(card).replace(QLatin1Char('\''), QStringLiteral("''"))
                    + QStringLiteral("'"));
    // An existing record is left out of the count, so saving it unchanged does not find its own
    // card.
    if (!gIsNewRecord)
        sql += QStringLiteral(" And anagraficaid <> ") + listKeyText();
    // Only Yes triggers the refusal message; every result, including a failed check, is returned
    // for the base to act on.
    const Exists found = esisteRecordSQL(sql);
    if (found == Exists::Yes)
        refuse(QStringLiteral("Impossibile ") + (gIsNewRecord ? QStringLiteral("inserire") : QStringLiteral("modificare"))
               + QStringLiteral(" il record: numero di tessera duplicato."));
    return found;
}

// Names the guarded column only when a card is given, which matches the empty-card case
// checkDuplicates lets through.
QString frmEditAnagrafica::duplicateGuard() const
{
    return txtNumeroTessera->text().trimmed().isEmpty() ? QString() : QStringLiteral("numerotessera");
}

// The values must follow the order of the column list; text fields pass through textValue and date
// fields through dateValue.
QString frmEditAnagrafica::insertSql() const
{
    return insertStatement(
        QStringLiteral("INSERT INTO Anagrafica (TIPOLOGIAID, Nome, Cognome, Indirizzo, ")
            + QStringLiteral("CAP, Comune, Provincia, TelefonoCasa, TelefonoUfficio, Fax, Cellulare, ")
            + QStringLiteral("CFIva, Email, SitoWeb, NoteAnagrafica, numerotessera,datanascita,dataiscrizione,"
                             "datascadenzaiscrizione,DateTimeCreated) "),
        {QString::number(SelectedTipologiaID), textValue(txtNome), textValue(txtCognome), textValue(txtIndirizzo),
         textValue(txtCAP), textValue(txtComune), textValue(txtProvincia), textValue(txtTelefonoCasa),
         textValue(txtTelefonoUfficio), textValue(txtFax), textValue(txtCellulare), textValue(txtCFIva),
         textValue(txtEmail), textValue(txtSitoWeb), textValue(txtNote), textValue(txtNumeroTessera),
         dateValue(txtDataNascita), dateValue(txtDataIscrizione), dateValue(txtDataScadenzaIscrizione)});
}

// The row to change is chosen by ANAGRAFICAID; each pair is a "column = " prefix and the value
// that follows it.
QString frmEditAnagrafica::updateSql() const
{
    return updateStatement(QStringLiteral("Anagrafica"),
                           {{QStringLiteral("TIPOLOGIAID = "), QString::number(SelectedTipologiaID)},
                            {QStringLiteral("Nome = "), textValue(txtNome)},
                            {QStringLiteral("Cognome = "), textValue(txtCognome)},
                            {QStringLiteral("Indirizzo = "), textValue(txtIndirizzo)},
                            {QStringLiteral("CAP = "), textValue(txtCAP)},
                            {QStringLiteral("Comune = "), textValue(txtComune)},
                            {QStringLiteral("Provincia = "), textValue(txtProvincia)},
                            {QStringLiteral("TelefonoCasa = "), textValue(txtTelefonoCasa)},
                            {QStringLiteral("TelefonoUfficio = "), textValue(txtTelefonoUfficio)},
                            {QStringLiteral("Fax = "), textValue(txtFax)},
                            {QStringLiteral("Cellulare = "), textValue(txtCellulare)},
                            {QStringLiteral("CFIva = "), textValue(txtCFIva)},
                            {QStringLiteral("Email = "), textValue(txtEmail)},
                            {QStringLiteral("SitoWeb = "), textValue(txtSitoWeb)},
                            {QStringLiteral("NoteAnagrafica = "), textValue(txtNote)},
                            {QStringLiteral("NumeroTessera = "), textValue(txtNumeroTessera)},
                            {QStringLiteral("DataNascita = "), dateValue(txtDataNascita)},
                            {QStringLiteral("DataIscrizione = "), dateValue(txtDataIscrizione)},
                            {QStringLiteral("DataScadenzaIscrizione = "), dateValue(txtDataScadenzaIscrizione)}},
                           QStringLiteral("ANAGRAFICAID"));
}

// Drops the one shared instance of this form.
void frmEditAnagrafica::releaseInstance()
{
    Instance<frmEditAnagrafica>::release();
}

// The table and key column whose row this form inserts or updates.
TableRow frmEditAnagrafica::changedRow() const
{
    return {QStringLiteral("Anagrafica"), QStringLiteral("ANAGRAFICAID")};
}

// The type row the member points to, under the key currently chosen in the combo.
QVector<TableRow> frmEditAnagrafica::referredRows() const
{
    return {{QStringLiteral("TipologiaPersone"), QStringLiteral("TIPOLOGIAID"), SelectedTipologiaID}};
}
