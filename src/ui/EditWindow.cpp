/*
 * Holds the shared body of the edit windows. Form_Load reads the record, keeps each field's value
 * in m_loadedRow and fills the fields and combo boxes; a failed load closes the window.
 * cmdOK_Click validates and stamps the current time, then saves through saveChecked. saveChecked
 * takes a server-side turn on the window's guard when there is one, and runs checkAndWrite inside
 * a transaction: referred rows, the window's own row against m_loadedRow, duplicate checks, then
 * the statement. Any refusal is shown only after the turn and the transaction have ended; a save
 * that took effect refreshes the list and closes the window.
 */
#include "EditWindow.h"
#include "Clock.h"
#include "Controls.h"
#include "Database.h"
#include "FlexGrid.h"
#include "FormPrep.h"
#include "Globals.h"
#include "ListWindow.h"
#include "Messages.h"
#include "PrintPreview.h"
#include "Procedure.h"
#include "Regional.h"
#include "SqlText.h"
#include "WebBrowser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <cmath>
#include <utility>

// Puts Print, OK and Cancel in the rows' button area in that order, and wires OK and Cancel to
// this class's handlers.
EditWindow::EditWindow(const QString &name, const QString &caption) : RecordWindow(name, caption)
{
    rows.buttons()->addWidget(cmdPrint);
    rows.buttons()->addWidget(cmdOK);
    rows.buttons()->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &EditWindow::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &EditWindow::cmdCancel_Click);
}

void EditWindow::open(const EditRequest &request)
{
    // Loading and saving read this flag to choose between adding a record and changing the list's
    // selected one, so it is set before the window is shown.
    gIsNewRecord = request.newRecord;
    showModal();
}

QString EditWindow::listKeyText() const
{
    // The list's selected ID as text; updateStatement puts it after "WHERE key =".
    return keyText(list()->SelectedID);
}

namespace {
const QString kTitle = QStringLiteral("Merivolo");

// A field's value as compared between two reads of one row.
QString fieldValue(const Recordset &r, int i)
{
    // The "N"/"V" prefix keeps Null apart from an empty text: Null gives "N", "" gives "V", and
    // "abc" gives "Vabc".
    return r.isNull(i) ? QStringLiteral("N") : QStringLiteral("V") + r.text(i);
}

QString referredGone(const QString &table)
{
    // The table name is matched in lower case, so "Anagrafica" names the member; a table not
    // listed gives the generic "un record".
    const QString t = table.toLower();
    const QString what = t == QLatin1String("anagrafica") ? QStringLiteral("il socio")
        : t == QLatin1String("tipologiapersone")          ? QStringLiteral("la tipologia")
        : t == QLatin1String("mieiconticorrenti")         ? QStringLiteral("il conto corrente")
        : t == QLatin1String("pagamenti")                 ? QStringLiteral("il pagamento")
                                                          : QStringLiteral("un record");
    return QStringLiteral("Un'altra postazione ha eliminato ") + what
        + QStringLiteral(" a cui questo record si riferisce: nulla è stato salvato.");
}

const QString kChanged = QStringLiteral(
    "Un'altra postazione ha modificato questo record dopo che è stato aperto: nulla è stato salvato. "
    "Per vedere i dati attuali chiudere la finestra e riaprire il record.");
const QString kDeleted =
    QStringLiteral("Un'altra postazione ha eliminato questo record dopo che è stato aperto: nulla è stato salvato.");
const QString kBusy = QStringLiteral("Un'altra postazione sta salvando: nulla è stato salvato. Riprovare tra poco.");
} // namespace

void EditWindow::Form_Load()
{
    // Both are cleared on each load so a previous opening's failure or row cannot carry over.
    m_loadFailed = false;
    m_loadedRow.clear();
    const bool loaded = formProc(objectName(), QStringLiteral("Form_Load"), [&] {
        prepare();
        m_loadedKey = -1;
        if (!gIsNewRecord) {
            gRs.reset();
            if (gRsOpen(recordQuery())) {
                const std::shared_ptr<Recordset> held = rs(); // loadRecord may run a query
                Recordset &r = *held;
                if (!r.eof()) {
                    // Every column is recorded before loadRecord runs. If the query returned no
                    // row, m_loadedRow stays empty, and checkRow then reports any save of this
                    // record as Changed.
                    for (int i = 0; i < r.fieldCount(); ++i)
                        m_loadedRow.insert(r.fieldName(i).toLower(), fieldValue(r, i));
                    loadRecord(r);
                }
                r.close();
            } else {
                // A query that failed skips the combo boxes, and the window closes below.
                m_loadFailed = true;
            }
            gRs.reset();
        }
        if (!m_loadFailed)
            fillCombos();
        focusFirstField();
    });
    // The failure was shown; a window with half its data would save wrong
    // values or none.
    if (!loaded || m_loadFailed) {
        unload();
        releaseInstance();
    }
}

void EditWindow::fillCombo(QComboBox *combo, const QString &sql, long long *keyMember, long long selectKey,
                           const ItemText &itemText)
{
    // With signals blocked, filling and selecting do not fire the currentIndexChanged handlers set
    // by bindCombo, which would overwrite the key member.
    combo->blockSignals(true);
    fillComboRows(
        combo, sql,
        [&](int index, long long key) {
            // This only applies when changing a record: the row whose key equals selectKey becomes
            // current, and the key member takes that key.
            if (!gIsNewRecord && key == selectKey) {
                combo->setCurrentIndex(index);
                *keyMember = key;
            }
        },
        itemText);
    if (gIsNewRecord) {
        // A new record starts with no selection and key -1, whatever fillComboRows selected.
        combo->setCurrentIndex(-1);
        *keyMember = -1;
    }
    combo->blockSignals(false);
}

void EditWindow::bindCombo(QComboBox *combo, long long *keyMember)
{
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, keyMember](int index) {
        runProc(Proc{objectName(), combo->objectName() + QStringLiteral("_Change"), Proc::Form, Proc::Plain}, [&] {
            // An index of -1 (selection cleared) leaves the key member as it was.
            if (index != -1)
                *keyMember = comboItemKey(combo, index);
        });
    });
}

void EditWindow::copyText(const Recordset &r, const QString &field, QLineEdit *t)
{
    const int i = r.fieldIndex(field);
    if (i < 0)
        raiseError(ErrNo::ItemNotFound,
                   QStringLiteral(
                       "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    t->setText(r.text(i));
}

void EditWindow::copyAmount(const Recordset &r, const QString &field, QLineEdit *t)
{
    // copyText raises ItemNotFound for a missing field before this index is used.
    copyText(r, field, t);
    const QVariant v = r.value(r.fieldIndex(field));
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The database writes numbers with a decimal point; the field shows them
    // with the comma, so OK without a change saves the same amount again. A
    // text that is no number stays as it is.
    if (v.isValid() && ok)
        t->setText(Regional::amountText(d));
}

void EditWindow::copyDate(const Recordset &r, const QString &field, DatePicker *d)
{
    const int i = r.fieldIndex(field);
    if (i < 0)
        raiseError(ErrNo::ItemNotFound,
                   QStringLiteral(
                       "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    // A Null date leaves the picker as it was.
    if (r.isNull(i))
        return;
    const QString text = r.text(i);
    // Text that parseDate cannot read is shown as it stands rather than dropped.
    if (const auto date = Regional::parseDate(text))
        d->setDate(*date);
    else
        d->setText(text);
}

QString EditWindow::textValue(const QLineEdit *t)
{
    const QString s = t->text().trimmed();
    // A blank or empty box becomes the unquoted SQL Null; for example, "  Rossi " becomes "'" +
    // Pad("Rossi") + "'".
    if (s.isEmpty())
        return QStringLiteral("Null");
    return QStringLiteral("'") + Pad(s) + QStringLiteral("'");
}

QString EditWindow::dateValue(const DatePicker *d)
{
    const QString s = d->text().trimmed();
    // "0.00.00" counts as no date, as does a blank picker.
    if (s.isEmpty() || s == QLatin1String("0.00.00"))
        return QStringLiteral("Null");
    return QStringLiteral("'") + Pad(FormattaData(s).trimmed()) + QStringLiteral("'");
}

QString EditWindow::amountValue(const QLineEdit *t)
{
    // "1.500,50" as the register writes amounts goes in as 1500.50; the
    // windows refuse any other text before a statement is built.
    const QString text = t->text().trimmed();
    const QString sql = Regional::amountSql(text);
    // When amountSql does not recognise the text it returns "", and the text goes through Punto
    // instead.
    return sql.isEmpty() ? Punto(text) : sql;
}

QString EditWindow::insertStatement(const QString &head, const QStringList &values) const
{
    QString sql = head + QStringLiteral("VALUES (");
    for (const QString &v : values)
        sql += v + QStringLiteral(", ") + QStringLiteral(" ");
    return sql + m_stampCreated + QStringLiteral(")") + QStringLiteral(" ");
}

QString EditWindow::updateStatement(const QString &table, const QVector<QPair<QString, QString>> &assignments,
                                    const QString &keyColumn) const
{
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (const auto &a : assignments)
        sql += a.first + a.second + QStringLiteral(", ") + QStringLiteral(" ");
    sql += QStringLiteral("DateTimeLastUpdated = ") + m_stampUpdated + QStringLiteral(" ");
    sql += QStringLiteral("WHERE ") + keyColumn + QStringLiteral(" = ") + listKeyText() + QStringLiteral(" ");
    return sql;
}

bool EditWindow::executeSave(const QString &sql)
{
    // m_rowsSaved receives the count of matched rows; checkAndWrite treats 0 on a change as a
    // deleted record.
    return gDbExecute(sql, &m_rowsSaved);
}

EditWindow::RowCheck EditWindow::checkRow(const TableRow &row, bool compare)
{
    gRs.reset();
    // A query that could not run gives Failed, and the save stops without a message of its own.
    if (!gRsOpen(lockRowQuery(row.table, row.keyColumn, row.key)))
        return RowCheck::Failed;
    const std::shared_ptr<Recordset> held = rs();
    Recordset &r = *held;
    RowCheck result = RowCheck::Same;
    if (r.eof()) {
        result = RowCheck::Gone;
    } else if (compare) {
        // Every column the window loaded from its own table, the change
        // stamp among them, must read as it did.
        for (int i = 0; i < r.fieldCount() && result == RowCheck::Same; ++i) {
            const auto loaded = m_loadedRow.constFind(r.fieldName(i).toLower());
            if (loaded != m_loadedRow.constEnd() && *loaded != fieldValue(r, i))
                result = RowCheck::Changed;
        }
        // This test runs after the loop, so an empty m_loadedRow overrides Same.
        if (m_loadedRow.isEmpty())
            result = RowCheck::Changed; // loaded nothing: the row came later
    }
    r.close();
    gRs.reset();
    return result;
}

QString EditWindow::guardTurnQuery(const QString &guard)
{
    // Named after the register too: one server holds the registers of
    // several associations.
    return QStringLiteral("SELECT GET_LOCK(CONCAT(LEFT(DATABASE(), 40), '.") + guard + QStringLiteral("'), ")
        + QString::number(kGuardWaitSeconds) + QStringLiteral(") AS turno");
}

QString EditWindow::guardEndStatement(const QString &guard)
{
    return QStringLiteral("DO RELEASE_LOCK(CONCAT(LEFT(DATABASE(), 40), '.") + guard + QStringLiteral("'))");
}

bool EditWindow::takeGuardTurn(const QString &guard)
{
    gRs.reset();
    if (!gRsOpen(guardTurnQuery(guard)))
        return false;
    const std::shared_ptr<Recordset> held = rs();
    // Only "1" counts as a turn; 0, NULL or no row all give kBusy.
    const bool mine = !held->eof() && held->text(0) == QLatin1String("1");
    held->close();
    gRs.reset();
    if (!mine)
        m_refusal = kBusy;
    return mine;
}

bool EditWindow::checkAndWrite(const QString &sql)
{
    const bool added = gIsNewRecord;
    TableRow own = changedRow();
    if (!own.table.isEmpty())
        own.key = std::llround(list()->SelectedID);
    for (const TableRow &referred : referredRows()) {
        // Referred rows are only checked for presence: another desk changing one does not stop the
        // save.
        switch (checkRow(referred, false)) {
        case RowCheck::Gone:
            m_refusal = referredGone(referred.table);
            return false;
        case RowCheck::Failed:
            return false;
        case RowCheck::Same:
        case RowCheck::Changed:
            break;
        }
    }
    // An added record has no earlier state to compare, so only changes check their own row.
    if (!added && !own.table.isEmpty()) {
        switch (checkRow(own, true)) {
        case RowCheck::Gone:
            m_refusal = kDeleted;
            return false;
        case RowCheck::Changed:
            m_refusal = kChanged;
            return false;
        case RowCheck::Failed:
            return false;
        case RowCheck::Same:
            break;
        }
    }
    // Both Yes and CouldNotTell stop here, so nothing is written unless the checks answered No.
    if (checkDuplicates() != Exists::No)
        return false;
    // Reset to -1 so that a count from an earlier save cannot pass; an executeSave that sets no
    // count leaves -1, which is not 0.
    m_rowsSaved = -1;
    if (!executeSave(sql))
        return false;
    if (!added && m_rowsSaved == 0) {
        m_refusal = kDeleted; // a change that matched no row saved nothing
        return false;
    }
    return true;
}

bool EditWindow::saveChecked(const QString &sql)
{
    m_refusal.clear();
    // Only a MySQL server needs the named turn; elsewhere the guard stays empty and no turn is
    // taken.
    const QString guard = isMySql() ? duplicateGuard() : QString();
    bool saved = false;
    // When the turn is not granted, no transaction runs, saved stays false, and m_refusal holds
    // kBusy.
    if (guard.isEmpty() || takeGuardTurn(guard)) {
        // The turn ends with the transaction, whichever way it ends: the next
        // desk's check sees what this one wrote.
        const auto endTurn = qScopeGuard([&guard] {
            if (!guard.isEmpty())
                gDbExecuteQuiet(guardEndStatement(guard));
        });
        saved = inTransaction([&] { return checkAndWrite(sql); });
    }
    // Told once the transaction has ended: no other desk waits on this one
    // while the message is read.
    if (!m_refusal.isEmpty())
        MyMsgBox(std::exchange(m_refusal, QString()), MsgStyle::Exclamation, kTitle);
    return saved;
}

void EditWindow::cmdOK_Click()
{
    formProc(objectName(), QStringLiteral("cmdOK_Click"), [&] {
        if (!validate())
            return;
        OpenDb();
        // One clock reading feeds both stamps, so an added record's created and updated times are
        // equal.
        const QString now = QStringLiteral("'") + FormattaData(clockNow()) + QStringLiteral("'");
        m_stampCreated = now;
        m_stampUpdated = now;
        // The flag is read before the save, so refreshList gets the mode this statement was built
        // for.
        const bool added = gIsNewRecord;
        // A statement that did not take effect leaves the window open with
        // everything typed, and the list as it was.
        if (!saveChecked(added ? insertSql() : updateSql()))
            return;
        refreshList(added);
        afterSave();
        unload();
        releaseInstance();
    });
}

void EditWindow::refreshList(bool added)
{
    ListWindow *owner = list();
    // A changed record rereads its grid row. An added one appends a row, except when the grid has
    // a single row, which is filled again in full.
    if (!added)
        owner->UpdateGridRow();
    else if (owner->MSFlexGrid1->Rows() == 1)
        owner->FillGrid();
    else
        owner->AddGridRow();
}

void EditWindow::cmdCancel_Click()
{
    formProc(objectName(), QStringLiteral("cmdCancel_Click"), [&] {
        // Closes without writing anything and leaves the list unchanged.
        unload();
        releaseInstance();
    });
}
