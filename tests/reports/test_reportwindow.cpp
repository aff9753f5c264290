// The report result window: columns, amounts and their total, the empty
// result, printing, export, sorting, and that it only lists.
#include "PrintPreview.h"
#include "ReportFixture.h"

#include <QFile>
#include <QLabel>

namespace {
// The members query: the key comes twice, once under its own name and once under a lower-case
// alias, and the last three columns are the constants 1, 0 and NULL. This lets the tests check
// which key column is hidden and how each flag value is shown.
const QString kMembers = QStringLiteral(
    " a.ANAGRAFICAID, a.ANAGRAFICAID AS anagraficaid, a.Cognome, a.DataScadenzaIscrizione, 'nota' AS AssegnoNoteX,"
    " 5 AS Expr1001, 1 AS Sbarrato, 0 AS Trasferibile, NULL AS SuPiazza FROM Anagrafica a ORDER BY a.ANAGRAFICAID");
// Each payment gives its amount, the amount doubled and a NULL amount. The lower-case alias
// repeats the amount under a name the window must not treat as an amount, so the expected total is
// three times the sum of the amounts, not four.
const QString kAmounts = QStringLiteral(
    " PagamentiID, Causale, Importo, Importo * 2 AS TotaleImporti, Importo AS importo, NULL AS ImportoVuoto"
    " FROM Pagamenti ORDER BY PagamentiID");
} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void columnsHeadersFlagsAndHiddenKeys();
    void amountColumnsAndTheirTotal();
    void noAmountColumnNoTotal();
    void emptyResultOpensNothing();
    void printCarriesStoredTitleAndTotal();
    void exportKeepsKeyColumns();
    void onlyListsPrintsAndExports();
    void rejectedQueryIsReported();
    void dateHeadersSortByDate();
    void reopenedWindowRecomputesHiddenColumns();
};

// Nine columns come back. The first key column is hidden by a zero width, while its lower-case
// twin stays visible, and the flag constants read as True, False and an empty cell.
void ReportWindowTest::columnsHeadersFlagsAndHiddenKeys()
{
    ReportFixture fx;
    fx.addReport(1, kMembers, "Tutti i soci");
    // The lambda runs while the report window is open. The message check after it covers the whole
    // run, from the chooser to closing.
    fx.runReport(0, {}, [](frmReportistica &w) {
        FlexGrid &g = *w.MSFlexGrid1;
        QCOMPARE(w.windowTitle(), QStringLiteral("Report - All Members"));
        const QStringList headers = {"ANAGRAFICAID", "anagraficaid", "Cognome",    "Expiration Date", "Notes",
                                     "Count",        "Crossed",      "Negotiable", "Town Cheque"};
        QCOMPARE(g.Cols(), headers.size());
        QStringList shown;
        for (int c = 0; c < g.Cols(); ++c)
            shown << g.TextMatrix(0, c);
        QCOMPARE(shown, headers);
        // Only the column named exactly as the key is hidden: the same value under the alias
        // "anagraficaid" keeps a width.
        QCOMPARE(g.ColWidth(0), 0);
        QVERIFY(g.ColWidth(1) > 0);
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("O'Neil"));
        QCOMPARE(g.TextMatrix(1, 6), QStringLiteral("True"));
        QCOMPARE(g.TextMatrix(1, 7), QStringLiteral("False"));
        QCOMPARE(g.TextMatrix(1, 8), QString()); // a Null flag is an empty cell
        QVERIFY(!w.totalShown());
    });
    // No message box may appear anywhere in the run.
    QCOMPARE(fx.people.messages(), QStringList());
}

void ReportWindowTest::amountColumnsAndTheirTotal()
{
    ReportFixture fx;
    fx.addReport(1, kAmounts, "Importi");
    fx.runReport(0, {}, [](frmReportistica &w) {
        FlexGrid &g = *w.MSFlexGrid1;
        // Amounts use a dot for thousands, a comma for decimals and the euro sign. Row 2 is the
        // payment of 1234.5, and column 3 holds its double, 2469.
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("1.234,50 €"));
        QCOMPARE(g.TextMatrix(2, 3), QStringLiteral("2.469,00 €"));
        QCOMPARE(g.TextMatrix(2, 4), QStringLiteral("1234.5")); // "importo" is not an amount
        QCOMPARE(g.TextMatrix(2, 5), QString());                // Null adds nothing
        QCOMPARE(g.TextMatrix(0, 3), QStringLiteral("Total amount"));
        // (20 + 1234.5 + 3.75) * 3
        QCOMPARE(w.total(), 3774.75);
        QVERIFY(w.totalShown());
        QCOMPARE(w.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 3.774,75 €"));
        QVERIFY(w.lblTotaleImporti->font().bold());
        // The total stays at the foot of the window, below the grid.
        w.resize(700, 400);
        w.Form_Resize();
        QVERIFY(w.MSFlexGrid1->geometry().bottom() < w.lblTotaleImporti->geometry().top());
        QVERIFY(w.lblTotaleImporti->geometry().bottom() <= w.height());
    });
}

void ReportWindowTest::noAmountColumnNoTotal()
{
    ReportFixture fx;
    fx.addReport(1, " Cognome FROM Anagrafica", "Nomi");
    fx.runReport(0, {}, [](frmReportistica &w) {
        QVERIFY(!w.totalShown());
        w.cmdPrintGrid_Click();
    });
    // Printing still produces exactly one preview document, and no total line is written when no
    // column holds amounts.
    QCOMPARE(fx.people.previews.size(), 1);
    QVERIFY(!fx.people.previews.at(0).contains(QLatin1String("Total amount")));
}

void ReportWindowTest::emptyResultOpensNothing()
{
    ReportFixture fx;
    // WHERE 0 matches no row, so the result is empty.
    fx.addReport(1, " PagamentiID, Importo FROM Pagamenti WHERE 0", "Vuoto");
    fx.runReport(0, {}, [](frmReportistica &w) {
        FlexGrid &g = *w.MSFlexGrid1;
        // An empty result leaves only the header row, whose first cell reads "0 Records" at a
        // fixed width of 1000.
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("0 Records"));
        QCOMPARE(g.ColWidth(0), 1000);
        QVERIFY(!w.totalShown());
    });
    // The chooser and the report window are both shown modally, unlike a rejected query, where
    // only the chooser appears.
    QCOMPARE(fx.people.modalShown, QStringList({"frmSplashReports", "frmReportistica"}));
    QCOMPARE(fx.people.messages(), QStringList());
}

void ReportWindowTest::printCarriesStoredTitleAndTotal()
{
    ReportFixture fx;
    // A join of payments to their members, limited to payment IDs below 3, so only the first two
    // payments are printed.
    fx.addReport(1,
                 " a.ANAGRAFICAID, b.Cognome, a.Importo FROM Pagamenti a, Anagrafica b"
                 " WHERE a.ANAGRAFICAID = b.ANAGRAFICAID AND a.PagamentiID < 3",
                 "Tutti i pagamenti");
    fx.runReport(0, {}, [](frmReportistica &w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Report - All payments"));
        w.cmdPrintGrid_Click();
    });
    // value(0) yields an empty string when no preview was made, so the checks below fail instead
    // of reading past the list.
    const QString doc = fx.people.previews.value(0);
    // The printed heading uses the stored report title, while the window title shows a translated
    // one.
    QVERIFY2(doc.contains(QStringLiteral(">Socivant - Tutti i pagamenti<")), qPrintable(doc));
    // The hidden key column is left out of the printout, header included.
    QVERIFY(!doc.contains(QLatin1String("ANAGRAFICAID")));
    // The apostrophe may be written raw or as an HTML entity.
    QVERIFY(doc.contains(QStringLiteral("O'Neil")) || doc.contains(QStringLiteral("O&#39;Neil")));
    // 1.254,50 is 20 + 1234.5, the two payments kept by the PagamentiID filter.
    QVERIFY(doc.contains(QStringLiteral("Total amount of displayed payments: 1.254,50 €")));
    // The total line comes after the rows it sums.
    QVERIFY(doc.indexOf(QLatin1String("Total amount of displayed")) > doc.indexOf(QLatin1String("1.234,50")));
    QCOMPARE(gPrintSkipColumns->at(1), short(-1));
}

void ReportWindowTest::exportKeepsKeyColumns()
{
    ReportFixture fx;
    fx.addReport(1, " ANAGRAFICAID, Cognome FROM Anagrafica ORDER BY ANAGRAFICAID", "Soci");
    // The queued answer stands in for the save dialog, so the export writes to this file inside
    // the test folder.
    const QString csv = fx.tf.file("soci.csv");
    fx.people.saveAnswers.push_back(csv);
    fx.runReport(0, {}, [](frmReportistica &w) { w.cmdEsportaDati->click(); });
    const QString text = QString::fromLatin1(readFile(csv));
    // Unlike the printout, the export keeps the key column, both its quoted header and its values.
    QVERIFY2(text.contains(QLatin1String("\"ANAGRAFICAID\"")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("\"2\"")));
    QVERIFY(text.contains(QLatin1String("\"O'Neil\"")));
}

void ReportWindowTest::onlyListsPrintsAndExports()
{
    ReportFixture fx;
    fx.addReport(1, " PagamentiID, Causale FROM Pagamenti", "Pagamenti");
    fx.runReport(0, {}, [](frmReportistica &w) {
        // The editing buttons are hidden: the window only lists, prints and exports.
        for (QPushButton *b : {w.cmdAdd, w.cmdDelete, w.cmdSelect})
            QVERIFY(b->isHidden());
        QCOMPARE(w.cmdPrintGrid->text(), QStringLiteral("&Print"));
        QCOMPARE(w.cmdEsportaDati->text(), QStringLiteral("CSV E&xport"));
        QCOMPARE(w.cmdClose->text(), QStringLiteral("&Exit"));
        FlexGrid &g = *w.MSFlexGrid1;
        g.setRow(2);
        emit g.gridKeyDown(46, 0); // Delete key: nothing
        ListWindow::gLastMouseY = 1000.0;
        emit g.gridDblClick(); // no edit window
        // The header plus three payment rows remain after the Delete key and the double click.
        QCOMPARE(g.Rows(), 4);
    });
    // The Delete key removed nothing from the table either.
    QCOMPARE(fx.tf.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("3"));
    QCOMPARE(fx.people.messages(), QStringList());
    QCOMPARE(fx.people.modalShown, QStringList({"frmSplashReports", "frmReportistica"}));
}

void ReportWindowTest::rejectedQueryIsReported()
{
    ReportFixture fx;
    // The query names a table that does not exist, so running it fails.
    fx.addReport(1, " Nessuna FROM TabellaCheNonEsiste", "Rotto");
    // The report window does not open on a query that was not read: an
    // open one would pass for an empty result.
    fx.withChooser([](frmSplashReports &c) { c.cmdShowReport.at(0)->click(); });
    // Only the chooser was shown: the report window never opened.
    QCOMPARE(fx.people.modalShown, QStringList({"frmSplashReports"}));
    const QStringList shown = fx.people.messages();
    // The match ignores case because the server reports table names in lower case.
    QVERIFY2(!shown.isEmpty() && shown.at(0).contains(QLatin1String("TabellaCheNonEsiste"), Qt::CaseInsensitive),
             qPrintable(shown.join('|')));
    // One failure, one message: no follow-on about a closed recordset.
    QCOMPARE(shown.size(), 1);
}

void ReportWindowTest::dateHeadersSortByDate()
{
    ReportFixture fx;
    // The rows are ordered by amount, so a sort by date visibly reorders them.
    fx.addReport(1, " PagamentiID, DataPagamento AS DataControllo FROM Pagamenti ORDER BY Importo", "Per data");
    fx.runReport(0, {}, [](frmReportistica &w) {
        FlexGrid &g = *w.MSFlexGrid1;
        // The alias DataControllo is shown split into two words at its capital letter.
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("Data Controllo"));
        g.setCol(1);
        // A click on the header cell of the date column sorts by date ascending, giving the IDs 1
        // to 3 in order; a second click reverses the order.
        w.MSFlexGrid1_MouseDown(1, 0, 0, 10);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.TextMatrix(3, 0), QStringLiteral("3"));
        // The current cell is set back to the header before the second click, as for the first
        // one.
        g.setRow(0);
        g.setCol(1);
        w.MSFlexGrid1_MouseDown(1, 0, 0, 10);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("3"));
    });
    QCOMPARE(fx.people.messages(), QStringList());
}

void ReportWindowTest::reopenedWindowRecomputesHiddenColumns()
{
    ReportFixture fx;
    fx.addReport(1, " ANAGRAFICAID, Cognome FROM Anagrafica", "Chiavi");
    // The two reports put the key column in different positions, so a hidden width carried over
    // from the first would hide the wrong column in the second.
    fx.addReport(2, " Cognome, ANAGRAFICAID FROM Anagrafica", "Nomi");
    // The close box keeps the window; the next report starts from its own columns.
    fx.withChooser(
        [](frmSplashReports &c) {
            // Both reports open from one chooser callback, and each opened window is handed to the
            // next lambda in the list, in order.
            c.cmdShowReport_Click(0);
            c.cmdShowReport_Click(1);
        },
        {[](frmReportistica &w) {
             QCOMPARE(w.MSFlexGrid1->ColWidth(0), 0);
             // Unloading only hides the window, so the second report reuses it and must work out
             // its hidden columns afresh.
             w.unload();
         },
         [](frmReportistica &w) {
             QCOMPARE(w.windowTitle(), QStringLiteral("Report - Nomi"));
             QVERIFY(w.MSFlexGrid1->ColWidth(0) > 0);
             QCOMPARE(w.MSFlexGrid1->ColWidth(1), 0);
         }});
}

QTEST_MAIN(ReportWindowTest)
#include "test_reportwindow.moc"
