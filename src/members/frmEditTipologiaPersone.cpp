/*
 * Edits one row of TipologiaPersone, whose only user field is the type name. It reads the row
 * keyed by the list's selection, requires a non-blank name, and refuses a name another row already
 * holds before the insert or update SQL is built.
 */
#include "frmEditTipologiaPersone.h"
#include "Database.h"
#include "Globals.h"
#include "SqlText.h"
#include "frmTipologiaPersone.h"

#include <QLineEdit>

frmEditTipologiaPersone::frmEditTipologiaPersone()
    : EditWindow(QStringLiteral("frmEditTipologiaPersone"), QStringLiteral("Tipologie Soci"))
{
    txtTipologia = rows.text(QStringLiteral("txtTipologia"), QStringLiteral("Tipologia Soci"));
}

ListWindow *frmEditTipologiaPersone::list() const
{
    return Instance<frmTipologiaPersone>::get();
}

// The key comes from the list's selection as text and is spliced straight into the WHERE clause.
QString frmEditTipologiaPersone::recordQuery() const
{
    return QStringLiteral("SELECT a.TIPOLOGIAID, a.Tipologia, a.DateTimeCreated, a.DateTimeLastUpdated ")
        + QStringLiteral("FROM TipologiaPersone a ") + QStringLiteral("WHERE TIPOLOGIAID = ") + listKeyText()
        + QStringLiteral(" ");
}

void frmEditTipologiaPersone::loadRecord(const Recordset &r)
{
    copyText(r, QStringLiteral("Tipologia"), txtTipologia);
}

bool frmEditTipologiaPersone::validate()
{
    if (txtTipologia->text().trimmed().isEmpty())
        return fail(QStringLiteral("Inserire la tipologia"));
    return true;
}

// A new record is checked against every row; an existing one passes its own TIPOLOGIAID, so saving
// it with its unchanged name does not count as a duplicate.
Exists frmEditTipologiaPersone::checkDuplicates()
{
    const QString name = txtTipologia->text().trimmed();
    const Exists found = gIsNewRecord
        ? esisteRecord(QStringLiteral("tipologiapersone"), QStringLiteral("tipologia"), name, QStringLiteral("S"),
                       QString(), -1)
        : esisteRecord(QStringLiteral("tipologiapersone"), QStringLiteral("tipologia"), name, QStringLiteral("S"),
                       QStringLiteral("tipologiaid"), listKeyText());
    // Only Exists::Yes is refused; any other result is returned untouched for the caller to act
    // on.
    if (found == Exists::Yes)
        refuse(QStringLiteral("Il record già esiste"));
    return found;
}

QString frmEditTipologiaPersone::duplicateGuard() const
{
    return QStringLiteral("tipologia");
}

// TIPOLOGIAID is not listed, so the database assigns it. The creation stamp is the member
// m_stampCreated, written as given.
QString frmEditTipologiaPersone::insertSql() const
{
    return QStringLiteral("INSERT INTO TipologiaPersone (Tipologia, DateTimeCreated) ") + QStringLiteral("VALUES (")
        + textValue(txtTipologia) + QStringLiteral(", ") + QStringLiteral(" ") + m_stampCreated + QStringLiteral(")")
        + QStringLiteral(" ");
}

QString frmEditTipologiaPersone::updateSql() const
{
    return updateStatement(QStringLiteral("TipologiaPersone"),
                           {{QStringLiteral("Tipologia = "), textValue(txtTipologia)}}, QStringLiteral("TIPOLOGIAID"));
}

void frmEditTipologiaPersone::releaseInstance()
{
    Instance<frmEditTipologiaPersone>::release();
}

// Names the table and key column whose row this save changes; no key value is given here.
TableRow frmEditTipologiaPersone::changedRow() const
{
    return {QStringLiteral("TipologiaPersone"), QStringLiteral("TIPOLOGIAID")};
}
