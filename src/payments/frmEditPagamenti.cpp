/*
 * Records or changes a payment and can move the paying member's membership expiry date in the same
 * save. Loading fills the member combo, which is locked to one member when the list was opened for
 * that member, and builds a status line from the member and type tables. That status line also
 * records the expiry it showed in m_shownExpiry. When the box is ticked, executeSave compares
 * m_shownExpiry with the stored expiry and refuses the save if another desk changed it. Otherwise
 * it runs the payment statement and then the expiry update.
 */
#include "frmEditPagamenti.h"
#include "Clock.h"
#include "Controls.h"
#include "Database.h"
#include "Globals.h"
#include "Messages.h"
#include "Procedure.h"
#include "Regional.h"
#include "SqlText.h"
#include "Translation.h"
#include "frmPagamenti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
// Used both as the window name and as the form name each runProc call reports.
const QString kForm = QStringLiteral("frmEditPagamenti");
const QString kTitle = QStringLiteral("Merivolo");

// The expiry of the member the query's row holds, Null told from any text.
QString expiryState(const Recordset &r)
{
    // An absent column gives an empty result, which expiryStillAsShown treats as nothing shown. A
    // Null gives "N", and a stored text T gives "V" followed by T, so a removed expiry and an
    // empty text never compare equal.
    const int i = r.fieldIndex(QStringLiteral("DataScadenzaIscrizione"));
    if (i < 0)
        return QString();
    return r.isNull(i) ? QStringLiteral("N") : QStringLiteral("V") + r.text(i);
}

QString expiryMovedElsewhere(const QString &now)
{
    // A size of 0 or 1 covers both "N" and an empty state: the expiry is reported as removed.
    if (now.size() <= 1)
        return QStringLiteral("Un'altra postazione ha tolto la scadenza dell'iscrizione di questo socio: "
                              "nulla è stato salvato.");
    // Drops the leading "V". The date is shown in short regional form when it parses, and as the
    // raw stored text when it does not.
    const QString stored = now.mid(1);
    const auto date = Regional::parseDate(stored);
    return QStringLiteral("Un'altra postazione ha modificato la scadenza dell'iscrizione di questo socio, che ora è ")
        + (date ? Regional::shortDate(*date) : stored) + QStringLiteral(": nulla è stato salvato.");
}
} // namespace

frmEditPagamenti::frmEditPagamenti() : EditWindow(kForm, QStringLiteral("Pagamenti"))
{
    cboSocio = rows.combo(QStringLiteral("cboSocio"), QStringLiteral("Socio"));
    txtDataPagamento = rows.date(QStringLiteral("txtDataPagamento"), QStringLiteral("Data Pagamento"));
    txtImporto = rows.text(QStringLiteral("txtImporto"), QStringLiteral("Importo (€)"));
    txtCausale = rows.text(QStringLiteral("txtCausale"), QStringLiteral("Causale"));
    txtNote = rows.text(QStringLiteral("txtNote"), QStringLiteral("Note"));
    chkModificaDataScadenzaIscrizione =
        rows.check(QStringLiteral("chkModificaDataScadenzaIscrizione"),
                   QStringLiteral("Modifica contestualmente la data di scadenza dell'iscrizione del socio"));
    txtNuovaDataScadenza = rows.date(QStringLiteral("txtNuovaDataScadenza"), QStringLiteral("Nuova data di scadenza"));
    // Found by name rather than returned by rows.date, so it may be null; the checkbox handler
    // tests it before use.
    lblNuovaDataScadenza = findChild<QLabel *>(QStringLiteral("lblNuovaDataScadenza"));
    txtStatoSocio = makeLabel(this, QStringLiteral("txtStatoSocio"), QString(), true);
    txtStatoSocio->setWordWrap(true);
    // Room for a wrapped line, so the dates are never cut off.
    txtStatoSocio->setMinimumHeight(2 * txtStatoSocio->fontMetrics().lineSpacing() + 4);
    rows.grid()->addWidget(txtStatoSocio, rows.nextRow(), 0, 1, 5);
    setCaption(cmdPrint, QStringLiteral("S&tampa ricevuta"));

    bindCombo(cboSocio, &IdAnagrafica);
    // While loading, fillCombos rebuilds the status line once itself, so selection changes made
    // during the fill do not each rerun the query.
    connect(cboSocio, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsLoading)
            aggiornaStatoSocio();
    });
    connect(chkModificaDataScadenzaIscrizione, &QCheckBox::stateChanged, this,
            &frmEditPagamenti::chkModificaDataScadenzaIscrizione_Click);
    // Lets eventFilter see focus leaving the payment date's edit box.
    txtDataPagamento->edit()->installEventFilter(this);
}

ListWindow *frmEditPagamenti::list() const
{
    return Instance<frmPagamenti>::get();
}

bool frmEditPagamenti::isAmount(const QString &text)
{
    return ::isAmount(text);
}

void frmEditPagamenti::Form_Load()
{
    // IsLoading stays true until Form_Activate, so combo changes during the fill do not query the
    // member.
    IsLoading = true;
    IdAnagrafica = -1;
    m_haveKey = false;
    m_activated = false;
    // setChecked(false) emits no stateChanged on a box that is already unchecked, so the handler
    // is called directly to hide the new-date row on every opening.
    chkModificaDataScadenzaIscrizione->setChecked(false);
    chkModificaDataScadenzaIscrizione_Click();
    EditWindow::Form_Load();
}

QString frmEditPagamenti::recordQuery() const
{
    return QStringLiteral("SELECT a.pagamentiid, a.anagraficaid, a.datapagamento, b.Nome, b.cognome,   ")
        + QStringLiteral("a.NotePagamento, a.importo, a.causale, a.DateTimeCreated, a.DateTimeLastUpdated ")
        + QStringLiteral("FROM Pagamenti a, Anagrafica b ") + QStringLiteral("WHERE PagamentiID = ") + listKeyText()
        + QStringLiteral(" AND ") + QStringLiteral("a.ANAGRAFICAID = b.ANAGRAFICAID ");
}

void frmEditPagamenti::loadRecord(const Recordset &r)
{
    const int key = r.fieldIndex(QStringLiteral("anagraficaid"));
    // A key counts only when the column exists and is not empty; fillCombos then keeps it instead
    // of the list's member.
    m_haveKey = key >= 0 && !r.text(key).isEmpty();
    if (m_haveKey)
        m_loadedKey = r.value(key).toLongLong();
    copyDate(r, QStringLiteral("datapagamento"), txtDataPagamento);
    copyAmount(r, QStringLiteral("importo"), txtImporto);
    copyText(r, QStringLiteral("causale"), txtCausale);
    copyText(r, QStringLiteral("NotePagamento"), txtNote);
}

void frmEditPagamenti::fillCombos()
{
    // A new payment of a one-member list belongs to that member.
    if (!frmPagamenti::gCurrentName->isEmpty() && !m_haveKey) {
        // The list's member key is held as a double and rounded to the nearest whole number, so
        // 42.0 becomes 42.
        m_loadedKey = std::llround(*frmPagamenti::gCurrentAnagraficaID);
        m_haveKey = true;
    }
    fillCombo(cboSocio, QStringLiteral("SELECT anagraficaid, cognome, nome  FROM anagrafica order by cognome, nome "),
              &IdAnagrafica, m_loadedKey);
    // For a new payment, the list's member is looked up by key and selected, and IdAnagrafica
    // follows. A key missing from the combo leaves both as fillCombo set them.
    if (gIsNewRecord && !frmPagamenti::gCurrentName->isEmpty()) {
        for (int i = 0; i < cboSocio->count(); ++i) {
            if (comboItemKey(cboSocio, i) == m_loadedKey) {
                cboSocio->setCurrentIndex(i);
                IdAnagrafica = m_loadedKey;
                break;
            }
        }
    }
    // The member cannot be changed in a list opened for one member.
    cboSocio->setEnabled(frmPagamenti::gCurrentName->isEmpty());
    // Built here once, because IsLoading blocks the combo's signal during loading.
    aggiornaStatoSocio();
}

void frmEditPagamenti::Form_Activate()
{
    // Today's date is proposed once per opening: an activation after a
    // message box must not overwrite what the user typed.
    if (!m_activated) {
        m_activated = true;
        if (gIsNewRecord)
            txtDataPagamento->setDate(clockNow().date());
    }
    // Cleared on every activation, so from here on each member change rebuilds the status line.
    IsLoading = false;
}

void frmEditPagamenti::chkModificaDataScadenzaIscrizione_Click()
{
    const bool on = checkValue(chkModificaDataScadenzaIscrizione) != 0;
    if (lblNuovaDataScadenza)
        lblNuovaDataScadenza->setVisible(on);
    txtNuovaDataScadenza->setVisible(on);
}

void frmEditPagamenti::aggiornaStatoSocio()
{
    // Clearing m_shownExpiry first means a member without a matching row leaves it empty, so the
    // later expiry check lets the save through.
    runProc(Proc{kForm, QStringLiteral("aggiornaStatoSocio"), Proc::Form, Proc::Plain}, [&] {
        QString t;
        m_shownExpiry.clear();
        OpenDb();
        gRs.reset();
        // The inner join returns nothing for a member whose type is missing from tipologiapersone,
        // or for IdAnagrafica -1. The line is then set to empty text.
        if (gRsOpen(QStringLiteral("select * from  anagrafica a, tipologiapersone b ")
                    + QStringLiteral(" where a.tipologiaid = b.tipologiaid and a.anagraficaid=")
                    + QString::number(IdAnagrafica))) {
            const std::shared_ptr<Recordset> held = rs();
            Recordset &r = *held;
            if (!r.eof()) {
                const bool en = isEnglish();
                // A column the join does not return reads as empty, so its part of the line is
                // left out rather than failing.
                const auto field = [&r](const char *name) {
                    const int i = r.fieldIndex(QLatin1String(name));
                    return i < 0 ? QString() : r.text(i);
                };
                t = (en ? QStringLiteral("Member type: ") : QStringLiteral("Tipologia socio: ")) + field("Tipologia")
                    + QStringLiteral(". ");
                // For example, a member with a type and a start date but no expiry gets "Tipologia
                // socio: X. Socio dal D. ", with no expiry part.
                if (const QString since = field("DataIscrizione"); !since.isEmpty())
                    t += (en ? QStringLiteral("Member since ") : QStringLiteral("Socio dal ")) + since
                        + QStringLiteral(". ");
                if (const QString expiry = field("DataScadenzaIscrizione"); !expiry.isEmpty())
                    t += (en ? QStringLiteral("Expires on: ") : QStringLiteral("Scadenza iscrizione: ")) + expiry
                        + QStringLiteral(". ");
                m_shownExpiry = expiryState(r);
            }
        }
        CloseDb();
        gRs.reset();
        // Set even when empty, so a previous member's line never stays on screen.
        txtStatoSocio->setText(t);
    });
}

bool frmEditPagamenti::eventFilter(QObject *watched, QEvent *event)
{
    // The payment date is checked when the user leaves it for another field.
    if (watched == txtDataPagamento->edit() && event->type() == QEvent::FocusOut && !m_validating) {
        // Only Tab, Shift+Tab and mouse clicks count as leaving for another field. Focus lost to a
        // window switch or a popup goes unchecked here and is caught by validate.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const QString t = txtDataPagamento->text().trimmed();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            && !t.isEmpty() && !Regional::isDate(t)) {
            // The message box takes focus from the edit and raises another FocusOut; this flag
            // keeps that event from showing a second box.
            m_validating = true;
            runProc(Proc{kForm, QStringLiteral("txtDataPagamento_Validate")}, [&] {
                MyMsgBox(QStringLiteral("Formato della data del pagamento non valido"), MsgStyle::Exclamation, kTitle);
                txtDataPagamento->edit()->setFocus();
            });
            m_validating = false;
        }
    }
    // The event is always passed on, so the edit box still loses focus normally.
    return EditWindow::eventFilter(watched, event);
}

bool frmEditPagamenti::expiryTicked() const
{
    return checkValue(chkModificaDataScadenzaIscrizione) == 1;
}

bool frmEditPagamenti::validate()
{
    // Checks run in order and stop at the first failure, so the user sees one message at a time.
    if (cboSocio->currentIndex() == -1 || IdAnagrafica == -1)
        return fail(QStringLiteral("Selezionare il socio"));
    // The member shown is the member saved.
    if (comboItemKey(cboSocio, cboSocio->currentIndex()) != IdAnagrafica)
        return fail(QStringLiteral("Selezionare il socio"));
    const QString date = txtDataPagamento->text().trimmed();
    if (date.isEmpty())
        return fail(QStringLiteral("Inserire la data del pagamento"));
    if (!Regional::isDate(date))
        return fail(QStringLiteral("Formato della data del pagamento non valido"));
    const QString amount = txtImporto->text().trimmed();
    if (amount.isEmpty())
        return fail(QStringLiteral("Inserire l'importo del pagamento"));
    if (!isStorableAmount(amount))
        return fail(QStringLiteral("Formato dell'importo del pagamento non valido"));
    // The new expiry is checked only when the box is ticked, so a hidden field with leftover text
    // does not block the save.
    if (expiryTicked()) {
        const QString expiry = txtNuovaDataScadenza->text().trimmed();
        if (expiry.isEmpty())
            return fail(QStringLiteral("Inserire la nuova data di scadenza dell'iscrizione del socio"));
        if (!Regional::isDate(expiry))
            return fail(QStringLiteral("Formato della nuova data di scadenza dell'iscrizione del socio non valido"));
    }
    return true;
}

QString frmEditPagamenti::memberKeyText() const
{
    return QString::number(IdAnagrafica);
}

QString frmEditPagamenti::dateText() const
{
    // The typed date is converted by FormattaData and wrapped in quotes as an SQL literal.
    return QStringLiteral("'") + FormattaData(txtDataPagamento->text().trimmed()) + QStringLiteral("'");
}

QString frmEditPagamenti::insertSql() const
{
    // The value list follows the order of the column list, starting with the member key.
    return insertStatement(QStringLiteral("INSERT INTO Pagamenti ( ANAGRAFICAID,  ") + QStringLiteral("Datapagamento, ")
                               + QStringLiteral("Importo, Causale, NotePagamento, DateTimeCreated) "),
                           {memberKeyText(), dateText(), amountValue(txtImporto), textValue(txtCausale),
                            textValue(txtNote)});
}

QString frmEditPagamenti::updateSql() const
{
    // Every editable column is rewritten on the row keyed by PagamentiID.
    return updateStatement(QStringLiteral("Pagamenti"),
                           {{QStringLiteral("ANAGRAFICAID = "), memberKeyText()},
                            {QStringLiteral("DataPagamento = "), dateText()},
                            {QStringLiteral("Importo = "), amountValue(txtImporto)},
                            {QStringLiteral("Causale = "), textValue(txtCausale)},
                            {QStringLiteral("notepagamento = "), textValue(txtNote)}},
                           QStringLiteral("PagamentiID"));
}

bool frmEditPagamenti::expiryStillAsShown()
{
    // A member whose status line shows nothing (no type row) showed no
    // expiry to hold on to.
    if (m_shownExpiry.isEmpty())
        return true;
    // Runs inside the save's transaction, after validate, so the key read by memberKeyText is the
    // member checked there.
    gRs.reset();
    if (!gRsOpen(QStringLiteral("SELECT DataScadenzaIscrizione FROM Anagrafica WHERE ANAGRAFICAID = ")
                 + memberKeyText()))
        return false;
    const std::shared_ptr<Recordset> held = rs();
    // A member row that is no longer found is treated as unchanged. For example, shown "N" and now
    // "N" passes, while shown "N" and now "V" followed by text T is refused with a message naming
    // T.
    const QString now = held->eof() ? m_shownExpiry : expiryState(*held);
    held->close();
    gRs.reset();
    if (now == m_shownExpiry)
        return true;
    refuse(expiryMovedElsewhere(now));
    // The status line shows the expiry as it is now, beside what was typed:
    // OK again moves it on purpose.
    aggiornaStatoSocio();
    return false;
}

bool frmEditPagamenti::executeSave(const QString &sql)
{
    // An unticked box saves the payment alone, through the base class.
    if (!expiryTicked())
        return EditWindow::executeSave(sql);
    // Another desk may have moved this member's expiry since the window
    // showed it; the save's transaction holds the member's row, so what is
    // read here stays until the move is written.
    if (!expiryStillAsShown())
        return false;
    // The payment and the member's new expiry date take effect together or
    // not at all: the save's one transaction holds both.
    const QString expiry = QStringLiteral("'") + FormattaData(txtNuovaDataScadenza->text().trimmed())
        + QStringLiteral("'");
    // The member row gets its own update stamp, m_stampUpdated, alongside the new expiry.
    const QString moveExpiry = QStringLiteral("update anagrafica set datascadenzaiscrizione=") + expiry
        + QStringLiteral(", DateTimeLastUpdated = ") + m_stampUpdated + QStringLiteral("  where anagraficaid = ")
        + memberKeyText();
    // The payment goes first; if it fails, the member's expiry is not touched.
    if (!EditWindow::executeSave(sql))
        return false;
    const int saved = m_rowsSaved;
    const bool moved = gDbExecute(moveExpiry);
    // The count of saved rows is put back after the member update, so it reflects the payment
    // statement alone.
    m_rowsSaved = saved;
    return moved;
}

void frmEditPagamenti::afterSave()
{
    // The list is read again whole, so its order, filter and total hold.
    frmPagamenti *owner = Instance<frmPagamenti>::get();
    owner->ClearGrid();
    owner->FillGrid();
}

void frmEditPagamenti::releaseInstance()
{
    Instance<frmEditPagamenti>::release();
}

TableRow frmEditPagamenti::changedRow() const
{
    return {QStringLiteral("Pagamenti"), QStringLiteral("PagamentiID")};
}

QVector<TableRow> frmEditPagamenti::referredRows() const
{
    // The member the payment points to, as chosen in the combo.
    return {{QStringLiteral("Anagrafica"), QStringLiteral("ANAGRAFICAID"), IdAnagrafica}};
}
