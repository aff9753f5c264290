/*
 * Lists payments joined with their members, optionally limited to one member chosen by the caller.
 * It sums the amounts of the rows shown into a footer total. Filling resets the total, cellText
 * adds to it while formatting each amount, and afterFill writes it to the label; printing reuses
 * that label. Deleting a payment removes its girate and versamenti rows first, then reloads the
 * whole list.
 */
#include "frmPagamenti.h"
#include "Controls.h"
#include "Database.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "Regional.h"
#include "Settings.h"
#include "SqlText.h"
#include "Translation.h"
#include "frmEditPagamenti.h"
#include "frmSelectPagamenti.h"

#include <QLabel>

frmPagamenti::frmPagamenti()
    : ListWindow(QStringLiteral("frmPagamenti"), QStringLiteral("Pagamenti"), true, &gWherePagamenti)
{
    lblTotaleImporti = makeLabel(this, QStringLiteral("lblTotaleImporti"), QStringLiteral("Importo Totale"), true);
    lblTotaleImporti->setGeometry(MSFlexGrid1->x(), height() - 30, 700, 22);
    setFooter(lblTotaleImporti);
}

void frmPagamenti::beforeLoad()
{
    // Set before the window is prepared, so the caption table translates the
    // whole title, the member's name included.
    OsenXPForm1->setCaption(gCurrentName->isEmpty() ? QStringLiteral("Pagamenti")
                                                    : QStringLiteral("Pagamenti di ") + *gCurrentName);
    // A list opened for one member cannot be searched: its filter is the member.
    cmdSelect->setEnabled(gCurrentName->isEmpty());
}

QString frmPagamenti::baseQuery() const
{
    // Ends with the join condition, so every further condition is added with AND, as
    // oneRecordQuery does.
    return QStringLiteral("SELECT ") + QStringLiteral(" a.pagamentiID, ")
        + concatSql(QStringLiteral("b.cognome"), QStringLiteral("' '"), QStringLiteral("b.nome"))
        + QStringLiteral(" as Socio, a.ANAGRAFICAID,  ") + QStringLiteral("a.DataPagamento, a.Causale, a.Importo,  ")
        + QStringLiteral(
               "a.NotePagamento, a.DateTimeCreated as DataCreazione, a.DateTimeLastUpdated as DataUltimaModifica ")
        + QStringLiteral("FROM pagamenti a, Anagrafica b ") + QStringLiteral("WHERE a.ANAGRAFICAID = b.ANAGRAFICAID  ");
}

QString frmPagamenti::fillQuery() const
{
    return baseQuery();
}

QString frmPagamenti::queryTail() const
{
    return QStringLiteral(" order by a.PagamentiID ");
}

QString frmPagamenti::oneRecordQuery(bool) const
{
    return baseQuery() + QStringLiteral("AND a.PagamentiID = ") + keyText() + QStringLiteral(" ");
}

void frmPagamenti::beforeFillRows()
{
    m_total = 0;
}

QString frmPagamenti::cellText(const Recordset &r, int i)
{
    // Any column whose name starts with "Importo" is summed while its cell is formatted; other
    // columns use the base formatting.
    if (!r.fieldName(i).startsWith(QLatin1String("Importo")))
        return ListWindow::cellText(r, i);
    // A Null amount shows as blank and adds nothing to the total.
    if (r.isNull(i))
        return QString();
    const double amount = r.value(i).toDouble();
    m_total += amount;
    return Regional::currency(amount);
}

void frmPagamenti::afterFill()
{
    // The total always matches the rows the grid holds now: none after an
    // empty query, and no total at all beside a list that was not read.
    if (MSFlexGrid1->Rows() <= 1)
        m_total = 0;
    // The total is hidden when the fill failed, since there are no rows it could describe.
    lblTotaleImporti->setVisible(!fillFailed());
    if (isEnglish())
        lblTotaleImporti->setText(QStringLiteral("Total amount of displayed payments: ") + Regional::currency(m_total));
    else
        lblTotaleImporti->setText(QStringLiteral("Importo complessivo dei pagamenti visualizzati: ")
                                  + Regional::number2(m_total) + QStringLiteral(" €"));
}

QVector<short> frmPagamenti::printSkipList() const
{
    // Skips columns 0 and 2 of baseQuery, the payment id and ANAGRAFICAID.
    return {0, 2};
}

QString frmPagamenti::printSubtitle() const
{
    const QString heading = getSetting(QStringLiteral("INTESTAZ"));
    QString suffix;
    if (!gCurrentName->isEmpty())
        suffix = (isEnglish() ? QStringLiteral(" by ") : QStringLiteral(" di ")) + *gCurrentName;
    // For example, a heading H and member M give "H - Pagamenti di M" in Italian.
    return heading + (isEnglish() ? QStringLiteral(" - Payments") : QStringLiteral(" - Pagamenti")) + suffix;
}

QString frmPagamenti::printTotalLine() const
{
    return lblTotaleImporti->text();
}

QString frmPagamenti::deleteStatement() const
{
    return QStringLiteral("DELETE From Pagamenti WHERE PagamentiID = ");
}

bool frmPagamenti::executeDelete()
{
    // A payment goes with its endorsement and deposit rows, or not at all:
    // the list runs a delete in one transaction.
    const QString id = keyText();
    // Dependent rows go first; && stops at the first failing statement, so later deletes are not
    // sent.
    return gDbExecute(QStringLiteral("DELETE From girate WHERE PagamentiID = ") + id)
        && gDbExecute(QStringLiteral("DELETE From versamenti WHERE PagamentiID = ") + id)
        && gDbExecute(deleteStatement() + id);
}

void frmPagamenti::afterDelete()
{
    ClearGrid();
    FillGrid();
}

RecordEditor *frmPagamenti::editWindow() const
{
    return Instance<frmEditPagamenti>::get();
}

void frmPagamenti::showSearchWindow()
{
    Instance<frmSelectPagamenti>::get()->showModal();
}

void frmPagamenti::openFor(const QString &name, double key, const QString &filter)
{
    gCurrentName = name;
    gCurrentAnagraficaID = key;
    // With an empty name the previous filter is left in place, and the key is still stored.
    if (!name.isEmpty())
        gWherePagamenti = filter;
    Instance<frmPagamenti>::get()->showModal();
}

void frmPagamenti::releaseInstance()
{
    Instance<frmPagamenti>::release();
}
