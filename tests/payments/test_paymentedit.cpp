// The payment edit window: loading, status line, validations, statements,
// the expiry move and its transaction.
#include "PaymentFixture.h"

#include <QLabel>

// Each slot builds its own PaymentFixture, so every test starts from the same seeded data. The
// edit window opens modally, so each test first registers its checks with nextModal and only then
// clicks what opens the window. The checks then run while the window is shown.
class PaymentEditTest : public QObject {
    Q_OBJECT
private slots:
    void statusLineFollowsTheChosenMember();
    void validationsStopInTheirOrder();
    void amountsTheDatabaseReadsAsNumbers();
    void addWritesTheExactInsertAndRefillsTheList();
    void editLoadsStoredValuesAndWritesTheExactUpdate();
    void expiryIsMovedWithItsStamp();
    void failedExpiryMoveUndoesThePayment();
    void savesAgainstRowsAnotherDeskDeleted();
    void twoDesksMovingOneExpiry();
    void todayIsProposedOnceOnly();
    void injectionTextsAreStoredAsTyped();
};

// A new payment starts with no member chosen. The status line is rebuilt from whatever member the
// combo selects.
void PaymentEditTest::statusLineFollowsTheChosenMember()
{
    PaymentFixture fx;
    // Payment 1 for member 1. Elsewhere in this file, the first argument is the payment id that
    // later WHERE clauses use, and the second is the member id that the edit window loads.
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        // The checks are queued here but run only when l.cmdAdd->click() below opens the window.
        // Reversing the two would block on the modal window with nothing to drive it.
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            // With no member selected, both the combo index and the status line are empty.
            QCOMPARE(e.cboSocio->currentIndex(), -1);
            QCOMPARE(e.txtStatoSocio->text(), QString());
            QVERIFY(!e.IsLoading); // activation ended the loading
            // members in surname order
            QCOMPARE(e.cboSocio->itemText(0), QStringLiteral("Bianchi Anna"));
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Rossi Mario")));
            // IdAnagrafica follows the combo. Choosing Rossi Mario gives member 1.
            QCOMPARE(e.IdAnagrafica, 1LL);
            // The status line is built from separate sentences, each ending in a space: member
            // type, member since, and expiry. A part is written only when that member has the
            // value.
            QCOMPARE(e.txtStatoSocio->text(),
                     QStringLiteral("Member type: Socio ordinario. Member since 2020-01-15 "
                                    "00:00:00. Expires on: 2026-12-31 00:00:00. "));
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Bianchi Anna")));
            // Bianchi Anna has a type but no since or expiry date, so only the first sentence
            // appears.
            QCOMPARE(e.txtStatoSocio->text(), QStringLiteral("Member type: Contatto. "));
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Senzatipo Ugo")));
            QCOMPARE(e.IdAnagrafica, 4LL);
            // A member is chosen and IdAnagrafica is set, yet the line stays empty when no type
            // row matches.
            QCOMPARE(e.txtStatoSocio->text(), QString()); // no matching type row
            e.cmdCancel_Click();
        });
        l.cmdAdd->click();
    });
    // Cancelling wrote nothing, so only the seeded payment remains.
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("1"));
}

// Each refusal below is reached by fixing the failure before it, which pins the order of the
// checks.
void PaymentEditTest::validationsStopInTheirOrder()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            // Each expect asserts that saving is refused with exactly that message.
            auto expect = [&](const QString &message) { fx.expectRefused(e, message); };
            // The date is cleared first, yet the first refusal is about the member. The member
            // check therefore runs before the date check.
            e.txtDataPagamento->clear();
            expect(QStringLiteral("Select the member"));
            e.cboSocio->setCurrentIndex(0);
            expect(QStringLiteral("Inserire la data del pagamento"));
            // The pattern fits, but 31 February does not exist. The date is checked against the
            // calendar, not just its shape.
            e.txtDataPagamento->setText(QStringLiteral("31/02/2026"));
            expect(QStringLiteral("Formato della data del pagamento non valido"));
            e.txtDataPagamento->setText(QStringLiteral("28/02/2026"));
            // Blanks count as a missing amount rather than a badly formatted one, so the amount is
            // trimmed before it is tested.
            e.txtImporto->setText(QStringLiteral("   "));
            expect(QStringLiteral("Insert the payment amount"));
            e.txtImporto->setText(QStringLiteral("dodici"));
            expect(QStringLiteral("Formato dell'importo del pagamento non valido"));
            e.txtImporto->setText(QStringLiteral("12"));
            // The new-expiry checks come last and apply only while the box is ticked.
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtNuovaDataScadenza->clear();
            expect(QStringLiteral("Inserire la nuova data di scadenza dell'iscrizione del socio"));
            e.txtNuovaDataScadenza->setText(QStringLiteral("32/12/2027"));
            expect(QStringLiteral("Formato della nuova data di scadenza dell'iscrizione del socio non valido"));
            e.cmdCancel_Click();
        });
        l.cmdAdd->click();
    });
    // None of the refusals reached the database: no INSERT or UPDATE matching these texts was
    // issued.
    QCOMPARE(fx.ran("INSERT"), QStringList());
    QCOMPARE(fx.ran("UPDATE"), QStringList());
}

void PaymentEditTest::amountsTheDatabaseReadsAsNumbers()
{
    // Accepted forms use a comma for decimals and dots between groups of three digits. An optional
    // sign is allowed, and surrounding spaces are tolerated: "1.234,56" reads as 1234.56.
    for (const char *ok : {"12,50", "1.234,56", "1.500", "-3", "1234", " 7 ", "+2,5"})
        QVERIFY2(frmEditPagamenti::isAmount(QString::fromUtf8(ok)), ok);
    // Refused forms include a dot followed by fewer than three digits, a second comma or dot group
    // out of place, an inner space, a currency suffix and the empty string.
    for (const char *bad :
         {"12.50", "1.50", "12.5.3", "1,2,3", "12,5,0", "abc", "", "1 234", "12,50 €", "x'); DROP TABLE Pagamenti; --"})
        QVERIFY2(!frmEditPagamenti::isAmount(QString::fromUtf8(bad)), bad);

    // The amount is read the way the list shows amounts: "1.500" is fifteen
    // hundred, and "1.50" is no amount at all (nothing is stored).
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            e.cboSocio->setCurrentIndex(0);
            // "1.50" fails isAmount, so OK shows the format message. The window stays loaded and
            // no row is added.
            e.txtImporto->setText(QStringLiteral("1.50"));
            e.cmdOK_Click();
            QVERIFY(e.isLoaded());
            QCOMPARE(fx.people.last().text, QStringLiteral("Formato dell'importo del pagamento non valido"));
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("1"));
            // "1.500" is a thousands group, so it is saved as 1500 in the new row, id 2 after the
            // seeded row 1.
            e.txtImporto->setText(QStringLiteral("1.500"));
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        l.cmdAdd->click();
    });
    QCOMPARE(fx.scalar("SELECT Importo FROM Pagamenti WHERE PagamentiID = 2"), QStringLiteral("1500"));
}

void PaymentEditTest::addWritesTheExactInsertAndRefillsTheList()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            // Bianchi Anna is member 2, as the INSERT's first value shows.
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Bianchi Anna")));
            // Both texts are trimmed before they are written: " 12,50 " becomes 12.50, and the
            // cause loses its spaces. The empty note is written as Null, and the untouched date is
            // the proposed today.
            e.txtImporto->setText(QStringLiteral(" 12,50 "));
            e.txtCausale->setText(QStringLiteral("  Quota 2026  "));
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        l.cmdAdd->click();
        // The list is reloaded after the save: one header row plus two payments. The new payment
        // is row 2, whose column 5 holds the formatted amount.
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // read again whole: the new amount is formatted and counted
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 5), QStringLiteral("12,50 €"));
        // The total covers both payments: 20 + 12,50 = 32,50.
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 32,50 €"));
    });
    // The statement text is pinned character for character, spacing included. Any change to how
    // the INSERT is assembled fails here.
    QCOMPARE(fx.ran("INSERT"),
             QStringList({"INSERT INTO Pagamenti ( ANAGRAFICAID,  Datapagamento, Importo, Causale, NotePagamento, "
                          "DateTimeCreated) VALUES (2,  '2026-03-05 00:00:00',  12.50,  'Quota 2026',  Null,  "
                          "'2026-03-05 09:07:03') "}));
    QCOMPARE(fx.tf.rows("SELECT Importo FROM Pagamenti WHERE PagamentiID = 2"), QStringList({"12.5"}));
    // On SQLite the amount must arrive as a number, so typeof reports real, not text.
    if (!TestFolder::onServer()) // SQLite stores what it is given: the amount must be a number
        QCOMPARE(fx.scalar("SELECT typeof(Importo) FROM Pagamenti WHERE PagamentiID = 2"), QStringLiteral("real"));
    // A new record gets only a creation stamp.
    QCOMPARE(fx.scalar("SELECT DateTimeLastUpdated IS NULL FROM Pagamenti WHERE PagamentiID = 2"), QStringLiteral("1"));
    // Without the tick, no update of the member is sent.
    QCOMPARE(fx.ran("update anagrafica"), QStringList());
}

void PaymentEditTest::editLoadsStoredValuesAndWritesTheExactUpdate()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20", "Quota");
    // Payment 2 belongs to member 70000, with amount "7.5" and cause "Dono", and no note.
    fx.addPayment(2, 70000, "2025-12-24 00:00:00", "7.5", "Dono");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            // Double-clicking a row opens the window in edit mode with the stored values.
            QVERIFY(!e.gIsNewRecord);
            QCOMPARE(e.IdAnagrafica, 70000LL);
            // The name, with quotes and non-ASCII letters, is shown unchanged.
            QCOMPARE(e.cboSocio->currentText(), QStringLiteral("D'Amico \"Zoë\" Łukasz 日本"));
            QVERIFY(e.cboSocio->isEnabled());
            // The stored date is shown as dd/MM/yyyy instead of today's proposal.
            QCOMPARE(e.txtDataPagamento->text(), QStringLiteral("24/12/2025")); // not today
            // The stored 7.5 is shown with a decimal comma.
            QCOMPARE(e.txtImporto->text(), QStringLiteral("7,5"));
            QCOMPARE(e.txtCausale->text(), QStringLiteral("Dono"));
            QCOMPARE(e.txtNote->text(), QString());
            // Member 70000 has a type and an expiry but no since date.
            QCOMPARE(e.txtStatoSocio->text(),
                     QStringLiteral("Member type: Socio ordinario. Expires on: 2025-06-30 00:00:00. "));
            e.txtNote->setText(QStringLiteral("l'ultimo"));
            e.cmdOK_Click();
        });
        // Row 2 holds payment 2 here, as the UPDATE's WHERE clause confirms.
        l.MSFlexGrid1->setRow(2);
        // A static shared through ListWindow, set before every double-click in this file. The
        // handler is called directly, not through a mouse event.
        ListWindow::gLastMouseY = 1000;
        l.MSFlexGrid1_DblClick();
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // Column 6 shows the new note and column 8 the last-updated stamp, both read back after
        // the save.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 6), QStringLiteral("l'ultimo"));
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 8), QStringLiteral("2026-03-05 09:07:03"));
    });
    // Every field is rewritten, even unchanged ones. The apostrophe in the note is doubled inside
    // the SQL literal.
    QCOMPARE(fx.ran("UPDATE"),
             QStringList({"UPDATE Pagamenti SET ANAGRAFICAID = 70000,  DataPagamento = '2025-12-24 00:00:00',  "
                          "Importo = 7.5,  Causale = 'Dono',  notepagamento = 'l''ultimo',  DateTimeLastUpdated = "
                          "'2026-03-05 09:07:03' WHERE PagamentiID = 2 "}));
    // An update leaves the creation stamp as it was.
    QCOMPARE(fx.scalar("SELECT DateTimeCreated FROM Pagamenti WHERE PagamentiID = 2"),
             QStringLiteral("2026-01-01 08:00:00"));
}

void PaymentEditTest::expiryIsMovedWithItsStamp()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    // The list is limited to member 1. The add opened from it comes with member 1 chosen: no combo
    // is set below, yet the save succeeds and only member 1's expiry moves.
    fx.withMemberPayments(1, [&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            // The new-expiry field and its label stay hidden until the box is ticked, and toggling
            // shows or hides them.
            QVERIFY(e.txtNuovaDataScadenza->isHidden());
            QVERIFY(e.lblNuovaDataScadenza->isHidden());
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            QVERIFY(!e.txtNuovaDataScadenza->isHidden());
            QVERIFY(!e.lblNuovaDataScadenza->isHidden());
            e.chkModificaDataScadenzaIscrizione->setChecked(false);
            QVERIFY(e.txtNuovaDataScadenza->isHidden());
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtImporto->setText(QStringLiteral("25"));
            e.txtNuovaDataScadenza->setText(QStringLiteral("31/12/2027"));
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        l.cmdAdd->click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // a later opening starts unticked and shows the new expiry
        fx.nextModal<frmEditPagamenti>([](frmEditPagamenti &e) {
            // The tick is not carried into a later opening.
            QCOMPARE(e.chkModificaDataScadenzaIscrizione->isChecked(), false);
            QVERIFY(e.txtNuovaDataScadenza->isHidden());
            QVERIFY(e.txtStatoSocio->text().contains(QLatin1String("Expires on: 2027-12-31 00:00:00. ")));
            e.cmdCancel_Click();
        });
        l.cmdAdd->click();
    });
    // Moving the expiry also stamps the member's DateTimeLastUpdated.
    QCOMPARE(fx.ran("update anagrafica"),
             QStringList({"update anagrafica set datascadenzaiscrizione='2027-12-31 00:00:00', DateTimeLastUpdated = "
                          "'2026-03-05 09:07:03'  where anagraficaid = 1"}));
    QCOMPARE(fx.scalar("SELECT DateTimeLastUpdated FROM Anagrafica WHERE ANAGRAFICAID = 1"),
             QStringLiteral("2026-03-05 09:07:03"));
    // The payment's creation stamp and the member's update stamp share the same time.
    QCOMPARE(fx.scalar("SELECT DateTimeCreated FROM Pagamenti WHERE PagamentiID = 2"),
             QStringLiteral("2026-03-05 09:07:03"));
    // Member 2 is untouched.
    QCOMPARE(fx.scalar("SELECT DataScadenzaIscrizione FROM Anagrafica WHERE ANAGRAFICAID = 2"), QString());
}

void PaymentEditTest::failedExpiryMoveUndoesThePayment()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.addPayment(2, 2, "2026-01-11 00:00:00", "30");
    // The trigger makes every update of Anagrafica fail with "member frozen", so the expiry move
    // always fails in this test.
    fx.tf.exec(TestFolder::failingTrigger("frozen", "BEFORE UPDATE", "Anagrafica", "member frozen"));
    fx.withPayments([&](frmPagamenti &l) {
        // Shared by the new and the edited payment: tick the move, change the amount, and try OK.
        auto tryToSave = [&](frmEditPagamenti &e) {
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtNuovaDataScadenza->setText(QStringLiteral("31/12/2027"));
            e.txtImporto->setText(QStringLiteral("99"));
            e.cmdOK_Click();
            // The database's error text reaches the user's message.
            QVERIFY(fx.people.last().text.contains(QLatin1String("member frozen")));
            // the window keeps what the user typed
            QVERIFY(e.isLoaded());
            QCOMPARE(e.txtImporto->text(), QStringLiteral("99"));
            QVERIFY(e.chkModificaDataScadenzaIscrizione->isChecked());
            e.cmdCancel_Click();
        };
        // a new payment
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Rossi Mario")));
            tryToSave(e);
        });
        l.cmdAdd->click();
        // Still the header plus two payments. The insert made before the failing move was undone
        // with it.
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // an edited one
        fx.nextModal<frmEditPagamenti>(tryToSave);
        l.MSFlexGrid1->setRow(2);
        ListWindow::gLastMouseY = 1000;
        l.MSFlexGrid1_DblClick();
        // Payment 2 keeps its old amount, and the total is 20 + 30 = 50.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 5), QStringLiteral("30,00 €"));
        QCOMPARE(l.lblTotaleImporti->text(), QStringLiteral("Total amount of displayed payments: 50,00 €"));
    });
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("2"));
    QCOMPARE(fx.scalar("SELECT Importo FROM Pagamenti WHERE PagamentiID = 2"), QStringLiteral("30"));
    // The failed edit did not even stamp the payment.
    QCOMPARE(fx.scalar("SELECT DateTimeLastUpdated IS NULL FROM Pagamenti WHERE PagamentiID = 2"), QStringLiteral("1"));
}

void PaymentEditTest::todayIsProposedOnceOnly()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            // A new payment proposes today's date from the fixture's clock.
            QCOMPARE(e.txtDataPagamento->text(), QStringLiteral("05/03/2026"));
            e.txtDataPagamento->setText(QStringLiteral("01/03/2026"));
            // No member is chosen, so OK is refused. Activation then runs again, as it does after
            // a message box.
            e.cmdOK_Click(); // no member: a message, then the window is active again
            e.Form_Activate();
            // The second activation does not overwrite the date the user typed.
            QCOMPARE(e.txtDataPagamento->text(), QStringLiteral("01/03/2026"));
            e.cboSocio->setCurrentIndex(0);
            e.txtImporto->setText(QStringLiteral("5"));
            e.cmdOK_Click();
        });
        l.cmdAdd->click();
    });
    // The stored date is the typed one, not the proposal.
    QCOMPARE(fx.scalar("SELECT DataPagamento FROM Pagamenti WHERE PagamentiID = 2"),
             QStringLiteral("2026-03-01 00:00:00"));
}

void PaymentEditTest::injectionTextsAreStoredAsTyped()
{
    PaymentFixture fx;
    // The text holds a quote, a parenthesis, a semicolon and a comment marker.
    const QString evil = QStringLiteral("x'); DROP TABLE Pagamenti; --");
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            e.cboSocio->setCurrentIndex(0);
            e.txtImporto->setText(QStringLiteral("1"));
            e.txtCausale->setText(evil);
            // The note adds non-ASCII characters to the same text.
            e.txtNote->setText(evil + QStringLiteral(" «ñ»"));
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        l.cmdAdd->click();
        // Column 4 shows the cause exactly as typed.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 4), evil);
    });
    QCOMPARE(fx.scalar("SELECT Causale FROM Pagamenti WHERE PagamentiID = 2"), evil);
    QCOMPARE(fx.scalar("SELECT NotePagamento FROM Pagamenti WHERE PagamentiID = 2"), evil + QStringLiteral(" «ñ»"));
    // The table still exists and holds both payments.
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("2"));
}

// Another desk deletes what this one is saving against: the payment being
// changed, or the member a new payment (with its expiry move) is for. The
// save is refused with a message that says so, and nothing is written.
void PaymentEditTest::savesAgainstRowsAnotherDeskDeleted()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    // Both payments belong to member 1.
    fx.addPayment(2, 1, "2026-01-11 00:00:00", "21");
    // A second connection to the same database, standing for another desk.
    const auto deskA = fx.tf.otherDesk();
    fx.withMemberPayments(1, [&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            // Payment 1 is deleted after the window opened on it but before OK. Execute returns
            // the affected row count.
            QCOMPARE(deskA->execute(QStringLiteral("DELETE FROM Pagamenti WHERE PagamentiID = 1")), 1);
            e.txtImporto->setText(QStringLiteral("25"));
            fx.expectRefused(e,
                             QStringLiteral("Another desk deleted this record since you opened it: nothing was "
                                            "saved."));
            e.cmdCancel_Click();
        });
        // Row 1 opens payment 1, the one deleted above.
        l.MSFlexGrid1->setRow(1);
        ListWindow::gLastMouseY = 1000;
        l.MSFlexGrid1_DblClick();
    });
    fx.withPayments([&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            e.cboSocio->setCurrentIndex(e.cboSocio->findText(QStringLiteral("Bianchi Anna")));
            e.txtImporto->setText(QStringLiteral("30"));
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtNuovaDataScadenza->setText(QStringLiteral("31/12/2027"));
            // The member is deleted after every field has passed its checks, so only the missing
            // member can refuse the save.
            QCOMPARE(deskA->execute(QStringLiteral("DELETE FROM Anagrafica WHERE ANAGRAFICAID = 2")), 1);
            fx.expectRefused(e,
                             QStringLiteral("Another desk deleted the member this record refers to: nothing was "
                                            "saved."));
            e.cmdCancel_Click();
        });
        l.cmdAdd_Click();
    });
    // Payment 1 is gone and payment 2 keeps 21. Neither the edit nor the new payment wrote
    // anything.
    QCOMPARE(fx.tf.rows("SELECT PagamentiID, Importo FROM Pagamenti"), QStringList{"2 21"});
    // Exactly one message was shown per refused save.
    QCOMPARE(fx.people.messages().size(), 2);
}

// Desk A moves member 1's expiry while this desk's payment window still
// shows the old one. This desk's move is refused, saying what the expiry is
// now; neither its payment nor its move is written, and the window keeps
// what was typed, its status line showing the expiry as it is now. OK again,
// once told, moves it on purpose.
void PaymentEditTest::twoDesksMovingOneExpiry()
{
    PaymentFixture fx;
    fx.addPayment(1, 1, "2026-01-10 00:00:00", "20");
    const auto deskA = fx.tf.otherDesk();
    // desk A's own save of a payment with a move, as this program sends it
    auto deskAMoves = [&](const QString &expiry) {
        // One row is affected: member 1.
        QCOMPARE(deskA->execute(
                     QStringLiteral("update anagrafica set datascadenzaiscrizione=") + expiry
                     + QStringLiteral(", DateTimeLastUpdated = '2026-03-05 09:00:00'  where anagraficaid = 1")),
                 1);
    };
    fx.withMemberPayments(1, [&](frmPagamenti &l) {
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            // The expiry shown at opening is the one this desk's move is compared against.
            QVERIFY(e.txtStatoSocio->text().endsWith(QLatin1String("Expires on: 2026-12-31 00:00:00. ")));
            e.txtImporto->setText(QStringLiteral("25"));
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtNuovaDataScadenza->setText(QStringLiteral("31/12/2027"));
            deskAMoves(QStringLiteral("'2028-12-31 00:00:00'"));
            // The message gives the expiry as it is now, in dd/MM/yyyy.
            fx.expectRefused(e,
                             QStringLiteral("Another desk changed this member's expiration date, which is now "
                                            "31/12/2028: nothing was saved."));
            // After the refusal, the typed amount, the tick and the new date are all kept.
            QCOMPARE(e.txtImporto->text(), QStringLiteral("25"));
            QVERIFY(e.chkModificaDataScadenzaIscrizione->isChecked());
            QCOMPARE(e.txtNuovaDataScadenza->text(), QStringLiteral("31/12/2027"));
            // The status line is refreshed to the expiry as it is now.
            QVERIFY(e.txtStatoSocio->text().endsWith(QLatin1String("Expires on: 2028-12-31 00:00:00. ")));
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("1"));
            // Removing the expiry is a different change, and it gets its own message.
            deskAMoves(QStringLiteral("Null"));
            fx.expectRefused(e,
                             QStringLiteral("Another desk removed this member's expiration date: nothing was "
                                            "saved."));
            // Nothing changed since the last refusal, so the refreshed expiry matches and this OK
            // saves.
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        l.cmdAdd->click();
        // The header plus the seeded payment and the new one.
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        // the same for a payment being changed
        fx.nextModal<frmEditPagamenti>([&](frmEditPagamenti &e) {
            e.txtImporto->setText(QStringLiteral("99"));
            e.chkModificaDataScadenzaIscrizione->setChecked(true);
            e.txtNuovaDataScadenza->setText(QStringLiteral("31/12/2029"));
            deskAMoves(QStringLiteral("'2030-06-30 00:00:00'"));
            fx.expectRefused(e,
                             QStringLiteral("Another desk changed this member's expiration date, which is now "
                                            "30/06/2030: nothing was saved."));
            e.cmdCancel_Click();
        });
        // Row 1 is payment 1, which the final check shows still at 20.
        l.MSFlexGrid1->setRow(1);
        ListWindow::gLastMouseY = 1000;
        l.MSFlexGrid1_DblClick();
    });
    QCOMPARE(fx.tf.rows("SELECT PagamentiID, Importo FROM Pagamenti ORDER BY PagamentiID"),
             QStringList({"1 20", "2 25"}));
    // Desk A's last value stands, because this desk's move on the edit was refused.
    QCOMPARE(fx.scalar("SELECT DataScadenzaIscrizione FROM Anagrafica WHERE ANAGRAFICAID = 1"),
             QStringLiteral("2030-06-30 00:00:00"));
    // Only this desk's statements are counted. Desk A's three updates are not, and the single
    // entry is the save at the third OK.
    QCOMPARE(fx.ran("update anagrafica").size(), 1);
}

// QTEST_MAIN supplies main, which runs every private slot in declaration order.
QTEST_MAIN(PaymentEditTest)
#include "test_paymentedit.moc"
