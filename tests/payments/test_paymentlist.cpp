// The payments list: scopes, total, delete, print and export.
#include "PaymentFixture.h"
#include "frmSelectPagamenti.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

// Qt Test slots for the payments list; each one builds its own PaymentFixture, so payments, queued
// dialog answers and recorded messages never carry over from one test to the next.
class PaymentListTest : public QObject {
    Q_OBJECT
private slots:
    void emptyListShowsZeroAndOpensTheEditWindow();
    void allMembersScope();
    void oneMemberScopeFromTheMemberList();
    void titleIsTranslatedWithTheName();
    void totalKeepsCentsOfLargeAmountsInGridAndCsv();
    void deleteTakesEndorsementsAndDepositsAndRefills();
    void failedDeleteLeavesEverything();
    void printedListCarriesHeadingScopeAndTotal();
    void resizeKeepsTheTotalBelowTheGrid();
    void aListNotReadNeverPassesForAnEmptyOne();
};

void PaymentListTest::emptyListShowsZeroAndOpensTheEditWindow()
{
    PaymentFixture fx;
    // The edit window opens from the list's load handler, before the list runs.
    fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
        // With no payments, the window opens on a new record with no member chosen: index -1,
        // IdAnagrafica -1, the member box open for a choice and no status line.
        QVERIFY(e.gIsNewRecord);
        QCOMPARE(e.cboSocio->currentIndex(), -1);
        QCOMPARE(e.IdAnagrafica, -1LL);
        QVERIFY(e.cboSocio->isEnabled());
        QCOMPARE(e.txtStatoSocio->text(), QString());
        // Cancelling adds nothing, so the list that follows still reads empty.
        e.cmdCancel_Click();
    });
    fx.withPayments([](frmPagamenti &l) {
        // Only the header row is left, and its first cell carries the record count instead of a
        // heading.
        QCOMPARE(l.MSFlexGrid1->Rows(), 1);
        QCOMPARE(l.MSFlexGrid1->TextMatrix(0, 0), QStringLiteral("0 Records"));
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 0,00 €"));
    });
    // Both windows ran modally, the edit window first.
    QCOMPARE(fx.people.modalShown, QStringList({"frmEditPagamenti", "frmPagamenti"}));
}

void PaymentListTest::allMembersScope()
{
    PaymentFixture fx;
    // Keys go in as 3, 1, 2, 5, so grid rows reading 1, 2, ..., 5 show that the list is ordered by
    // key and not by insertion or date.
    fx.addPayment(3, 2, "2026-02-01 00:00:00", "1234.5", "Quota");
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20", "Quota");
    fx.addPayment(2, 70000, "2026-01-20 00:00:00", "-3.25");
    // The amount 7 still counts in the total below, although it belongs to a member without a
    // type.
    fx.addPayment(5, 4, "2026-01-20 00:00:00", "7"); // member without type: still listed
    fx.withPayments([](frmPagamenti &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        QCOMPARE(l.OsenXPForm1->Caption(), QStringLiteral("Payments"));
        QVERIFY(l.cmdSelect->isEnabled());
        // Four payments plus the header row give 5 rows.
        QCOMPARE(g.Rows(), 5);
        // Both IDFIELD columns, 0 and 2, are in the grid but hidden by a width of 0 (checked just
        // below).
        const QStringList headers = {"IDFIELD", "Member",        "IDFIELD", "Payment Date", "Reason",
                                     "Amount",  "Payment Notes", "Created", "Last Updated"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(g.TextMatrix(0, c), headers.at(c));
        QCOMPARE(g.ColWidth(0), 0);
        QCOMPARE(g.ColWidth(2), 0);
        // key order
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(g.TextMatrix(4, 0), QStringLiteral("5"));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("Rossi Mario"));
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("D'Amico \"Zoë\" Łukasz 日本"));
        // Amounts use a dot between thousands, a comma for the decimals and a trailing euro sign,
        // and a negative keeps its minus.
        QCOMPARE(g.TextMatrix(2, 5), QStringLiteral("-3,25 €"));
        QCOMPARE(g.TextMatrix(3, 5), QStringLiteral("1.234,50 €"));
        // Payment 2 was added without a reason, so its cell is empty.
        QCOMPARE(g.TextMatrix(2, 4), QString()); // Null reason
        // 1234,50 + 20,00 - 3,25 + 7,00 = 1258,25, shown as 1.258,25 €.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 1.258,25 €"));
    });
}

void PaymentListTest::oneMemberScopeFromTheMemberList()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.addPayment(2, 70000, "2026-01-20 00:00:00", "15.5");
    fx.addPayment(3, 70000, "2026-02-20 00:00:00", "4.5");
    fx.withMemberPayments(70000, [&](frmPagamenti &l) {
        // In member scope, the member id and the filter text are left in the list's shared
        // statics.
        QCOMPARE(*frmPagamenti::gCurrentAnagraficaID, 70000.0);
        QCOMPARE(*frmPagamenti::gWherePagamenti, QStringLiteral(" a.anagraficaid=70000"));
        QCOMPARE(l.OsenXPForm1->Caption(), QStringLiteral("Payments by D'Amico \"Zoë\""));
        // Searching is disabled while the list is limited to one member.
        QVERIFY(!l.cmdSelect->isEnabled());
        // Only payments 2 and 3 belong to member 70000, so there are 2 rows plus the header;
        // payment 1, also 20, is left out.
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // 15,50 + 4,50 = 20,00; the equal amount of payment 1 is not in the total.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 20,00 €"));

        // Adding here proposes the member, fixed, with its status line.
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            QCOMPARE(e.IdAnagrafica, 70000LL);
            QCOMPARE(e.cboSocio->currentText(), QStringLiteral("D'Amico \"Zoë\" Łukasz 日本"));
            // The member is proposed and locked, so the new payment cannot move to someone else.
            QVERIFY(!e.cboSocio->isEnabled());
            QCOMPARE(e.txtStatoSocio->text(),
                     QStringLiteral("Member type: Socio ordinario. Expires on: 2025-06-30 00:00:00. "));
            QCOMPARE(e.txtDataPagamento->text(), QStringLiteral("05/03/2026"));
            e.txtImporto->setText(QStringLiteral("10"));
            // OK saves the payment with amount 10 for the proposed member.
            e.cmdOK_Click();
        });
        l.cmdAdd->click();
        // After the save the list refills from the database, so the new row appears without
        // reopening.
        QCOMPARE(l.MSFlexGrid1->Rows(), 4);
        // 20,00 + 10,00 = 30,00.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 30,00 €"));
    });
    // The saved record took the next key, 4, and the member fixed by the list.
    QCOMPARE(fx.scalar("SELECT ANAGRAFICAID FROM Pagamenti WHERE PagamentiID = 4"), QStringLiteral("70000"));
}

void PaymentListTest::titleIsTranslatedWithTheName()
{
    PaymentFixture fx;
    fx.tf.exec("UPDATE Anagrafica SET Cognome = 'Banca' WHERE ANAGRAFICAID = 2");
    fx.addPayment(1, 2, "2026-01-10 00:00:00", "20");
    // The caption table runs over the whole title, the name included.
    fx.withMemberPayments(2, [&](frmPagamenti &l) {
        QCOMPARE(l.OsenXPForm1->Caption(), QStringLiteral("Payments by Bank"));
        // The grid cell is not translated; only the caption is.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("Banca Anna"));
    });
}

void PaymentListTest::totalKeepsCentsOfLargeAmountsInGridAndCsv()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "999999999.99");
    fx.addPayment(2, 2, "2026-01-11 00:00:00", "999999999.99");
    fx.addPayment(3, 2, "2026-01-12 00:00:00", "0.01");
    // The queued file name is what the save dialog returns to cmdEsportaDati_Click.
    const QString csv = fx.tf.file("pagamenti.csv");
    fx.people.saveAnswers.push_back(csv);
    fx.withPayments([](frmPagamenti &l) {
        QCOMPARE(l.MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("999.999.999,99 €"));
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 1.999.999.999,99 €"));
        l.cmdEsportaDati_Click();
    });
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exported file holds the euro sign as byte 0x80, so it is mapped back to € before any
    // text is compared.
    const QString text = QString::fromLatin1(f.readAll()).replace(QChar(0x80), QStringLiteral("€"));
    // Hidden key columns are left out of the export.
    QVERIFY(!text.contains(QLatin1String("IDFIELD")));
    // Matching only up to the space after the amount keeps the check apart from how the currency
    // mark is written.
    QVERIFY2(text.contains(QStringLiteral("999.999.999,99 ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("0,01 ")));
}

void PaymentListTest::deleteTakesEndorsementsAndDepositsAndRefills()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.addPayment(2, 2, "2026-01-11 00:00:00", "30");
    fx.addPayment(3, 1, "2026-01-12 00:00:00", "40");
    // Payment 2 has two Girate rows and one Versamenti row; payments 3 and 1 have one each, and
    // these must outlive the delete.
    fx.tf.exec("INSERT INTO Girate (PagamentiID) VALUES (2); INSERT INTO Girate (PagamentiID) VALUES (2);"
               "INSERT INTO Girate (PagamentiID) VALUES (3); INSERT INTO Versamenti (PagamentiID) VALUES (2);"
               "INSERT INTO Versamenti (PagamentiID) VALUES (1);");
    fx.withPayments([&](frmPagamenti &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        // Row 2 holds payment 2, since rows follow key order.
        g.setRow(2);
        fx.people.msgAnswers.push_back(7); // No
        l.cmdDelete_Click();
        // Answering No leaves all 3 payments plus the header.
        QCOMPARE(g.Rows(), 4);
        fx.people.msgAnswers.push_back(6); // Yes, through the Delete key
        g.setRow(2);
        // Key code 46 with no shift state goes through the same confirmation and delete as the
        // button.
        l.MSFlexGrid1_KeyDown(46, 0);
        QCOMPARE(fx.people.last().text, QStringLiteral("Are you sure to delete the record?"));
        QCOMPARE(g.Rows(), 3);
        // The refill leaves no current row, so a second Delete cannot hit another payment by
        // accident.
        QCOMPARE(g.Row(), 0); // refilled: no row is current
        // Payment 3 moves up into row 2 once payment 2 is gone.
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("3"));
        // 20,00 + 40,00 = 60,00.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 60,00 €"));
    });
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("2"));
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Girate WHERE PagamentiID = 2"), QStringLiteral("0"));
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Versamenti WHERE PagamentiID = 2"), QStringLiteral("0"));
    // 3 Girate rows less the 2 of payment 2 leaves 1; 2 Versamenti less 1 leaves 1.
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Girate"), QStringLiteral("1"));
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Versamenti"), QStringLiteral("1"));
    // Only the chosen key is deleted, and the dependent tables come first, before the payment
    // itself.
    QCOMPARE(fx.ran("DELETE"),
             QStringList({"DELETE From girate WHERE PagamentiID = 2", "DELETE From versamenti WHERE PagamentiID = 2",
                          "DELETE From Pagamenti WHERE PagamentiID = 2"}));
}

void PaymentListTest::failedDeleteLeavesEverything()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.addPayment(2, 2, "2026-01-11 00:00:00", "30");
    fx.tf.exec("INSERT INTO Girate (PagamentiID) VALUES (2); INSERT INTO Versamenti (PagamentiID) VALUES (2);"
               + TestFolder::failingTrigger("keep", "BEFORE DELETE", "Pagamenti", "payment locked"));
    fx.withPayments([&](frmPagamenti &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        g.setRow(2);
        fx.people.msgAnswers.push_back(6);
        l.cmdDelete_Click();
        // The database error text reaches the user's message.
        QVERIFY(fx.people.last().text.contains(QLatin1String("payment locked")));
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("2"));
        // The grid and total stay as before: 20,00 + 30,00 = 50,00.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 50,00 €"));
    });
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("2"));
    // The Girate and Versamenti deletes run before the payment's, so these unchanged counts show
    // they were undone together with the failed delete.
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Girate"), QStringLiteral("1"));
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Versamenti"), QStringLiteral("1"));
}

void PaymentListTest::printedListCarriesHeadingScopeAndTotal()
{
    PaymentFixture fx;
    // Angle brackets in the reason test that the printed markup does not take them for tags.
    fx.addPayment(1, 70000, "2026-01-10 00:00:00", "20", "Quota <2026>");
    fx.withMemberPayments(70000, [](frmPagamenti &l) { l.cmdPrintGrid_Click(); });
    fx.withPayments([](frmPagamenti &l) { l.cmdPrintGrid_Click(); });
    // One preview is printed in member scope and one for all members, in that order.
    QCOMPARE(fx.people.previews.size(), 2);
    const QString one = fx.people.previews.at(0);
    QVERIFY2(one.contains(QStringLiteral("Circolo Aurora - Payments by D'Amico")), qPrintable(one));
    // The hidden key columns are left out of the printout.
    QVERIFY(!one.contains(QLatin1String("IDFIELD")));
    for (const char *h : {"Member", "Payment Date", "Reason", "Amount", "Payment Notes", "Created", "Last Updated"})
        QVERIFY2(one.contains(QLatin1String(h)), h);
    QVERIFY(one.contains(QStringLiteral("Total amount of displayed payments: 20,00 €")));
    // The total is printed after the last heading, that is, below the grid.
    QVERIFY(one.indexOf(QStringLiteral("Total amount")) > one.indexOf(QStringLiteral("Last Updated")));
    const QString all = fx.people.previews.at(1);
    // For all members the title ends right after "Payments", with no name.
    QVERIFY(all.contains(QStringLiteral(">Circolo Aurora - Payments</")));
}

void PaymentListTest::resizeKeepsTheTotalBelowTheGrid()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([](frmPagamenti &l) {
        // The window first grows and then shrinks, so the layout is checked both ways.
        for (const QSize s : {QSize(1000, 700), QSize(500, 300)}) {
            l.resize(s);
            l.Form_Resize();
            const QRect grid = l.MSFlexGrid1->geometry();
            const QRect total = l.lblTotaleImporti->geometry();
            // The label's top sits 500 twips above the window's bottom edge.
            QCOMPARE(total.top(), l.height() - twipsToPixels(500));
            // The grid ends above the label, so the two never overlap.
            QVERIFY(grid.bottom() < total.top());
            QVERIFY(total.bottom() <= l.height());
        }
    });
}

// Another program holds the register when the list opens, or when a search
// refills it; or the search itself cannot run (a reason of 100,000
// characters is too long a pattern for SQLite). Each failure is one message,
// and what the window shows never reads as a real, empty result: the list
// does not open, and a refill leaves no count, no headings of the last list,
// no total, and nothing to print or export.
void PaymentListTest::aListNotReadNeverPassesForAnEmptyOne()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20", "Quota");
    fx.addPayment(2, 2, "2026-01-11 00:00:00", "30", "Dono");
    {
        // The lock lasts until the end of this block, so only the opening attempt meets it.
        const auto holder = fx.tf.holdRegister(QStringLiteral("Pagamenti"));
        // With empty arguments, a list that did open would have no queued handler and the test
        // would hang, so reaching the next line already shows it did not open.
        frmPagamenti::openFor(QString(), 0, QString()); // a list that opened would find no script
    }
    QCOMPARE(fx.people.modalShown, QStringList());
    QCOMPARE(fx.people.messages().size(), 1);
    // The single message ends with the location of the failed open.
    QVERIFY2(fx.people.messages().at(0).endsWith(QLatin1String(") in procedure gRsOpen of Modulo basGeneral")),
             qPrintable(fx.people.messages().at(0)));
    // No half-built list window is left behind.
    QVERIFY(!Instance<frmPagamenti>::exists());

    // The state of a list that could not be read: one cell with the notice in place of the old
    // headings, no total, and neither print nor export.
    auto notRead = [](frmPagamenti &l) {
        const FlexGrid &g = *l.MSFlexGrid1;
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.Cols(), 1);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("The list could not be read"));
        QVERIFY(l.lblTotaleImporti->isHidden());
        QVERIFY(!l.cmdPrintGrid->isEnabled());
        QVERIFY(!l.cmdEsportaDati->isEnabled());
    };
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmSelectPagamenti>([&](frmSelectPagamenti &s) {
            s.txtCausale->setText(QStringLiteral("Quota"));
            // The lock is taken inside the search dialog, just before OK, so the list is already
            // open when its refill fails; it is released as the handler returns.
            const auto holder = fx.tf.holdRegister(QStringLiteral("Pagamenti"));
            s.cmdOK_Click();
        });
        l.cmdSelect_Click();
        QCOMPARE(fx.people.messages().size(), 2);
        notRead(l);
        // The pattern limit is SQLite's, so this step is skipped when the tests run against a
        // server.
        if (!TestFolder::onServer()) {
            fx.nextModal<frmSelectPagamenti>([&](frmSelectPagamenti &s) {
                s.txtCausale->setText(QString(100000, QLatin1Char('q')));
                s.cmdOK_Click();
            });
            l.cmdSelect_Click();
            // The failed search adds exactly one message.
            QCOMPARE(fx.people.messages().size(), 3);
            QVERIFY(fx.people.last().text.contains(QLatin1String("LIKE or GLOB pattern too complex")));
            notRead(l);
        }
        // The next search that reads brings back headings, rows and total.
        fx.nextModal<frmSelectPagamenti>([&](frmSelectPagamenti &s) {
            s.txtCausale->setText(QStringLiteral("Dono"));
            s.cmdOK_Click();
        });
        l.cmdSelect_Click();
        // Only payment 2 has the reason Dono: 1 row plus the header.
        QCOMPARE(l.MSFlexGrid1->Rows(), 2);
        QCOMPARE(l.MSFlexGrid1->TextMatrix(0, 3), QStringLiteral("Payment Date"));
        QVERIFY(!l.lblTotaleImporti->isHidden());
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 30,00 €"));
        QVERIFY(l.cmdPrintGrid->isEnabled());
    });
    // The successful search adds no message, so the count stays at 2, or 3 with the long-pattern
    // step.
    QCOMPARE(fx.people.messages().size(), TestFolder::onServer() ? 2 : 3);
}

QTEST_MAIN(PaymentListTest)
#include "test_paymentlist.moc"
