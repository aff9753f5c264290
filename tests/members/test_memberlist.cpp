// The member list and its edit window, driven through the people seam.
#include "MemberFixture.h"
#include "SqliteComponent.h"
#include "frmEditTipologiaPersone.h"
#include "frmTipologiaPersone.h"
#ifdef SOCIVANT_TEST_ON_SERVER
#include "MariaDbConnection.h"
#endif

#include <QElapsedTimer>
#include <QHeaderView>
#include <atomic>
#include <sqlite3.h>
#include <thread>

// Drives the member list window and its edit window against a real database, with every modal
// window, message box and print preview routed through the fixture's people seam instead of the
// screen. Each test builds its own MemberFixture, seeds rows with addMember, queues one handler
// per expected modal window, then opens the list. Handlers are taken in the order the windows
// open, so the queue must follow the order of the clicks. Concurrency tests open a second
// connection with otherDesk and use the statement observer to slip its write in at one chosen
// statement, and SOCIVANT_TEST_ON_SERVER picks the server or SQLite variant.
class MemberListTest : public QObject {
    Q_OBJECT
private slots:
    void emptyListOpensTheEditWindowAtOnce();
    void fillShowsTranslatedHeadersAndHidesKeys();
    void filterIsAppendedInsideTheJoin();
    void addingStoresValuesExactlyAndAppendsTheRow();
    void firstMemberOfAnEmptyListRefillsTheGrid();
    void validationsStopInTheirOrder();
    void duplicateCardNumbers();
    void editingRefreshesTheRowAndStampsTheChange();
    void aRejectedSaveKeepsTheWindowOpen();
    void keysAbove16BitsAreChosenAndSaved();
    void deleteRulesAndFailures();
    void sortClicksAlternate();
    void printedListAndMemberSheet();
    void openPaymentsCommand();
    void injectionAndHugeTextsAreStoredAsTyped();
    void anotherDeskAddingAtOnce();
    void twoDesksChangingOneMember();
    void twoDesksSavingOneCardNumber();
    void aPaymentSavedWhileTheDeleteIsAsked();
    void aListCutOffPartWayDoesNotOpen();
    void firstClickAfterIdleAndHalfLoadedWindows();
    void aQueryInsideTheFillKeepsTheListsRows();
    // Feeds badInputIsStoredAndSearchedExactly once per row, and each row runs in a fresh fixture.
    void badInputIsStoredAndSearchedExactly_data();
    void badInputIsStoredAndSearchedExactly();
};

void MemberListTest::emptyListOpensTheEditWindowAtOnce()
{
    MemberFixture fx;
    bool editOpened = false;
    // The list's handler goes to the back of the modal queue and runs second: it expects a single
    // grid row reading "0 Records" in a first column 1000 wide, then closes the list.
    fx.people.modal.push_back([&](Form &f) {
        auto &list = static_cast<frmAnagrafica &>(f);
        QCOMPARE(list.MSFlexGrid1->Rows(), 1);
        QCOMPARE(list.MSFlexGrid1->TextMatrix(0, 0), QStringLiteral("0 Records"));
        QCOMPARE(list.MSFlexGrid1->ColWidth(0), 1000);
        list.cmdClose_Click();
    });
    // The edit window comes first: it opens from the list's load handler.
    fx.people.modal.push_front([&](Form &f) {
        editOpened = f.objectName() == QLatin1String("frmEditAnagrafica");
        // An empty list opens its edit window for a new record, so gIsNewRecord must be set;
        // cancelling lets the list finish loading.
        QVERIFY(static_cast<EditWindow &>(f).gIsNewRecord);
        static_cast<EditWindow &>(f).cmdCancel_Click();
    });
    // showModal returns only after both queued handlers have run, and editOpened confirms that the
    // first window taken from the queue was the edit window.
    Instance<frmAnagrafica>::get()->showModal();
    QVERIFY(editOpened);
}

void MemberListTest::fillShowsTranslatedHeadersAndHidesKeys()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    fx.addMember(2, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"));
    fx.addMember(3, 99, QStringLiteral("Orfano"), QStringLiteral("Senza tipo")); // no type row: not listed
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        // Three members are seeded but only two have a type row, so the grid holds the header plus
        // two rows, which makes 3.
        QCOMPARE(g.Rows(), 3);
        // The 23 columns are the two hidden key columns plus 21 visible fields, matching the
        // expected header list below.
        QCOMPARE(g.Cols(), 23);
        const QStringList expected = {"IDFIELD",
                                      "IDFIELD",
                                      "Type",
                                      "Surname / Business Name",
                                      "Name",
                                      "Address",
                                      "Zip Code",
                                      "City",
                                      "State / Province",
                                      "Home Phone",
                                      "Business Phone",
                                      "Fax",
                                      "Mobile Phone",
                                      "Fiscal / VAT Code",
                                      "E-mail",
                                      "Web Site",
                                      "Notes",
                                      "Card Number",
                                      "Birth Date",
                                      "Join Date",
                                      "Expiration Date",
                                      "Created",
                                      "Last Updated"};
        for (int c = 0; c < expected.size(); ++c)
            QCOMPARE(g.TextMatrix(0, c), expected.at(c));
        // Both key columns stay in the grid for lookups but get zero width, so they never show.
        QCOMPARE(g.ColWidth(0), 0);
        QCOMPARE(g.ColWidth(1), 0);
        QVERIFY(g.ColWidth(2) >= 600);
        QCOMPARE(g.Row(), 0); // after a fill no data row is current
        // findRow searches column 3, the surname, and returns -1 when nothing matches: the member
        // of type 99 was dropped by the join with the type table.
        QCOMPARE(MemberFixture::findRow(g, 3, QStringLiteral("Orfano")), -1);
        // Column 2 holds the type name read through the join, not the type key.
        QCOMPARE(g.TextMatrix(MemberFixture::findRow(g, 3, QStringLiteral("Rossi")), 2), QStringLiteral("Socio"));
        // a Null shows as an empty cell
        QCOMPARE(g.TextMatrix(1, 5), QString());
    });
}

void MemberListTest::filterIsAppendedInsideTheJoin()
{
    // withFilter looks for an existing WHERE and wraps the filter in parentheses after AND; with
    // no WHERE it appends " WHERE " and the bare filter. Trace: "SELECT x FROM t a " plus "a.n =
    // 1" gives "SELECT x FROM t a  WHERE a.n = 1", and the doubled space comes from the query's
    // own trailing blank.
    QCOMPARE(ListWindow::withFilter(QStringLiteral("SELECT x FROM t a WHERE a.k = 1 "),
                                    QStringLiteral("a.n = 1 OR a.n = 2")),
             QStringLiteral("SELECT x FROM t a WHERE a.k = 1  AND (a.n = 1 OR a.n = 2)"));
    QCOMPARE(ListWindow::withFilter(QStringLiteral("SELECT x FROM t a "), QStringLiteral("a.n = 1")),
             QStringLiteral("SELECT x FROM t a  WHERE a.n = 1"));
    // A lower-case "where" is still found, so the filter is ANDed on instead of being given a
    // second WHERE.
    QCOMPARE(ListWindow::withFilter(QStringLiteral("select x from t a where a.k=1"), QStringLiteral("f")),
             QStringLiteral("select x from t a where a.k=1 AND (f)"));
    // An empty filter returns the query unchanged.
    QCOMPARE(ListWindow::withFilter(QStringLiteral("q"), QString()), QStringLiteral("q"));

    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    fx.addMember(2, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"));
    fx.addMember(3, 2, QStringLiteral("Verdi"), QStringLiteral("Luca"));
    // An OR filter stays grouped: the join still holds for every row.
    frmAnagrafica::gWhereAnagrafica = QStringLiteral("a.Cognome = 'Rossi' OR a.Cognome = 'Verdi'");
    // Rossi and Verdi both match and both have a type row, so the header plus two rows gives 3,
    // while Bianchi is filtered out.
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) { QCOMPARE(l.MSFlexGrid1->Rows(), 3); });
}

void MemberListTest::addingStoresValuesExactlyAndAppendsTheRow()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    fx.nextModal<frmEditAnagrafica>([](frmEditAnagrafica &e) {
        // A new record starts with no type key chosen.
        QCOMPARE(e.SelectedTipologiaID, -1LL);
        // Three types are offered, sorted by name, so Benemerito comes first whatever its key.
        QCOMPARE(e.cboTipologia->count(), 3);
        QCOMPARE(e.cboTipologia->itemText(0), QStringLiteral("Benemerito")); // alphabetical
        e.cboTipologia->setCurrentIndex(e.cboTipologia->findText(QStringLiteral("Socio")));
        // Leading and trailing blanks are trimmed before saving, while quotes, commas, percent
        // signs and accented letters are kept, as the stored surname below shows.
        e.txtCognome->setText(QStringLiteral("  O'Neil, 50% \"Zoë Ñúñez\"  "));
        e.txtNome->setText(QStringLiteral("Łódź 日本"));
        e.txtCAP->setText(QStringLiteral("abc")); // any postal code in this edition
        // A note made only of blanks is stored as Null, which the count query at the end checks.
        e.txtNote->setText(QStringLiteral("   "));
        // Dates are typed as day/month/year and stored as year-month-day with a midnight time.
        e.txtDataNascita->setText(QStringLiteral("05/03/1971"));
        // The card number is trimmed but kept as text, so the leading zeros of 007 survive.
        e.txtNumeroTessera->setText(QStringLiteral(" 007 "));
        e.cmdOK_Click();
        // A successful OK closes the edit window.
        QVERIFY(!e.isLoaded());
    });
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) {
        QCOMPARE(l.MSFlexGrid1->Rows(), 2);
        // cmdAdd opens the edit window queued above. On success the list appends one row instead
        // of refilling, going from 2 rows to 3, and makes the new key 2 the selected one.
        l.cmdAdd->click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("O'Neil, 50% \"Zoë Ñúñez\""));
        QCOMPARE(l.SelectedID, 2.0);
    });
    QCOMPARE(fx.scalar("SELECT Cognome FROM Anagrafica WHERE ANAGRAFICAID = 2"),
             QStringLiteral("O'Neil, 50% \"Zoë Ñúñez\""));
    QCOMPARE(fx.scalar("SELECT Nome FROM Anagrafica WHERE ANAGRAFICAID = 2"), QStringLiteral("Łódź 日本"));
    QCOMPARE(fx.scalar("SELECT NumeroTessera FROM Anagrafica WHERE ANAGRAFICAID = 2"), QStringLiteral("007"));
    // Choosing "Socio" in the combo stores that type's key, 1.
    QCOMPARE(fx.scalar("SELECT TIPOLOGIAID FROM Anagrafica WHERE ANAGRAFICAID = 2"), QStringLiteral("1"));
    QCOMPARE(fx.scalar("SELECT DataNascita FROM Anagrafica WHERE ANAGRAFICAID = 2"),
             QStringLiteral("1971-03-05 00:00:00"));
    // DateTimeCreated gets the fixture's fixed clock value, so the stamp can be compared exactly.
    QCOMPARE(fx.scalar("SELECT DateTimeCreated FROM Anagrafica WHERE ANAGRAFICAID = 2"),
             QStringLiteral("2026-03-05 09:07:03"));
    // The fields left empty (notes, join date, e-mail) and the last-updated stamp of a fresh
    // record are all Null.
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica WHERE ANAGRAFICAID = 2 AND NoteAnagrafica IS NULL "
                       "AND DataIscrizione IS NULL AND DateTimeLastUpdated IS NULL AND Email IS NULL"),
             QStringLiteral("1"));
}

void MemberListTest::firstMemberOfAnEmptyListRefillsTheGrid()
{
    MemberFixture fx;
    fx.nextModal<frmEditAnagrafica>([](frmEditAnagrafica &e) {
        // With an empty list the edit window opens from the list's load, as in the first test, so
        // this handler runs before the list's own checks.
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Primo"));
        e.cmdOK_Click();
    });
    fx.withList<frmAnagrafica>(
        [](frmAnagrafica &l) {
            // Saving the first member refills the grid instead of appending to it, so the "0
            // Records" header is replaced by the real column titles: the header plus one member
            // gives 2 rows.
            QCOMPARE(l.MSFlexGrid1->Rows(), 2);
            QCOMPARE(l.MSFlexGrid1->TextMatrix(0, 3), QStringLiteral("Surname / Business Name"));
            QCOMPARE(l.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("Primo"));
        },
        1);
}

void MemberListTest::validationsStopInTheirOrder()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // Each cmdOK_Click stops at the first failing rule and records one message, and correcting
    // that field moves on to the next. The order traced below is type, surname, birth date, join
    // date, expiration date.
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // The birth date is already bad here, but the missing type is reported first.
        e.txtCognome->setText(QStringLiteral("Filled"));
        e.txtDataNascita->setText(QStringLiteral("not a date"));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Select the type"));
        // Style 48 and the title are checked here, on the first refusal only.
        QCOMPARE(fx.people.last().style, 48);
        QCOMPARE(fx.people.last().title, QStringLiteral("Socivant"));
        e.cboTipologia->setCurrentIndex(1);
        // A surname made only of blanks counts as missing, because it is trimmed before the check.
        e.txtCognome->setText(QStringLiteral("   "));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Enter the surname or the business name"));
        e.txtCognome->setText(QStringLiteral("Verdi"));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Data di nascita non valida"));
        e.txtDataNascita->setText(QStringLiteral("31/12/1980"));
        // The join date is refused as a day that does not exist, 31 February, even though it has
        // the right shape.
        e.txtDataIscrizione->setText(QStringLiteral("31/02/2020"));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Data di iscrizione non valida"));
        e.txtDataIscrizione->clear();
        // A year-first text with month 13 is refused as the expiration date.
        e.txtDataScadenzaIscrizione->setText(QStringLiteral("2020-13-01"));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Data di scadenza iscrizione non valida"));
        QVERIFY(e.isLoaded()); // nothing written, the window stays open
        // Only the seeded member is in the table.
        QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"), QStringLiteral("1"));
        e.cmdCancel_Click();
    });
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) {
        // Cancel leaves the list at the header plus the seeded member.
        l.cmdAdd->click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 2);
    });
}

void MemberListTest::duplicateCardNumbers()
{
    MemberFixture fx;
    // The card numbers carry a quote, so the duplicate lookup has to escape it.
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("A'1"));
    fx.addMember(2, 1, QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("B2"));
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Nuovo"));
        // The blanks are trimmed first, so " A'1 " collides with member 1's A'1: the insert is
        // refused and the window stays open.
        e.txtNumeroTessera->setText(QStringLiteral(" A'1 "));
        e.cmdOK_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Impossibile inserire il record: numero di tessera duplicato."));
        // differs in letter case only: another number, on every back-end
        e.txtNumeroTessera->setText(QStringLiteral("a'1"));
        // This one is accepted because the duplicate check tells letter case apart.
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    // Editing member 1: its own number is accepted, member 2's is refused.
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // The edit window opened on Rossi shows its stored card number.
        QCOMPARE(e.txtNumeroTessera->text(), QStringLiteral("A'1"));
        e.txtNumeroTessera->setText(QStringLiteral("B2"));
        e.cmdOK_Click();
        // The duplicate check leaves out the record being edited, so saving A'1 back onto member 1
        // below passes.
        QCOMPARE(fx.people.last().text,
                 QStringLiteral("Impossibile modificare il record: numero di tessera duplicato."));
        e.txtNumeroTessera->setText(QStringLiteral("A'1"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    // Several members may have no card number at all.
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Senza tessera"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Anche senza"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    // These clicks use up the four queued handlers in order: add, double click on Rossi to edit,
    // add, add.
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        l.cmdAdd->click();
        MemberFixture::clickRow(l, MemberFixture::findRow(*l.MSFlexGrid1, 3, QStringLiteral("Rossi")));
        l.MSFlexGrid1_DblClick();
        l.cmdAdd->click();
        l.cmdAdd->click();
    });
    // The two members saved without a card number hold Null rather than an empty string.
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica WHERE NumeroTessera IS NULL"), QStringLiteral("2"));
    // On the server, BINARY makes the comparison byte-exact, so the lower-case a'1 is not counted;
    // the doubled quote is SQL's escape for a single quote.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM Anagrafica WHERE NumeroTessera = %1'A''1'")
                           .arg(TestFolder::onServer() ? "BINARY " : "")),
             QStringLiteral("1"));
}

void MemberListTest::editingRefreshesTheRowAndStampsTheChange()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    fx.addMember(2, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"));
    // Member 2 gets an expiration date, so the edit window has a date to show and later clear.
    fx.tf.exec("UPDATE Anagrafica SET DataScadenzaIscrizione = '2026-12-31 00:00:00' WHERE ANAGRAFICAID = 2");
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // A double click on an existing row opens the window in edit mode, filled with the stored
        // values.
        QVERIFY(!e.gIsNewRecord);
        QCOMPARE(e.txtCognome->text(), QStringLiteral("Bianchi"));
        QCOMPARE(e.cboTipologia->currentText(), QStringLiteral("Contatto"));
        QCOMPARE(e.SelectedTipologiaID, 2LL);
        // The stored date comes back in day/month/year form.
        QCOMPARE(e.txtDataScadenzaIscrizione->text(), QStringLiteral("31/12/2026"));
        QCOMPARE(e.txtDataNascita->text(), QString()); // a Null date leaves the picker empty
        e.txtCognome->setText(QStringLiteral("Bianchi-Neri"));
        e.cboTipologia->setCurrentIndex(e.cboTipologia->findText(QStringLiteral("Socio")));
        // Clearing the date makes the save write Null, which is checked at the end.
        e.txtDataScadenzaIscrizione->clear();
        e.cmdOK_Click();
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        const int row = MemberFixture::findRow(*l.MSFlexGrid1, 3, QStringLiteral("Bianchi"));
        // A double click on the header row is ignored.
        l.MSFlexGrid1->setRow(1);
        // The mouse handler records where the click landed. With gLastMouseY at 1.0 the double
        // click falls on the header even though row 1 is current, so no edit window opens and the
        // count of shown modal windows stays at one.
        l.MSFlexGrid1_MouseDown(1, 0, 0, 1);
        ListWindow::gLastMouseY = 1.0;
        l.MSFlexGrid1_DblClick();
        QVERIFY(fx.people.modalShown.count() == 1);
        // clickRow makes Bianchi's row current with a click inside it, so the next double click
        // opens the queued handler.
        MemberFixture::clickRow(l, row);
        l.MSFlexGrid1_DblClick();
        // After the save the list rewrites only this row: the new surname, the new type name, and
        // an empty expiration cell in column 20.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(row, 3), QStringLiteral("Bianchi-Neri"));
        QCOMPARE(l.MSFlexGrid1->TextMatrix(row, 2), QStringLiteral("Socio"));
        QCOMPARE(l.MSFlexGrid1->TextMatrix(row, 20), QString());
    });
    // An edit stamps DateTimeLastUpdated with the fixture's clock and leaves DateTimeCreated as
    // seeded.
    QCOMPARE(fx.scalar("SELECT DateTimeLastUpdated FROM Anagrafica WHERE ANAGRAFICAID = 2"),
             QStringLiteral("2026-03-05 09:07:03"));
    QCOMPARE(fx.scalar("SELECT DateTimeCreated FROM Anagrafica WHERE ANAGRAFICAID = 2"),
             QStringLiteral("2026-01-02 10:00:00"));
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica WHERE ANAGRAFICAID = 2 AND DataScadenzaIscrizione IS NULL"),
             QStringLiteral("1"));
}

void MemberListTest::aRejectedSaveKeepsTheWindowOpen()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // The trigger makes every insert into Anagrafica fail with the text "disk full", so the save
    // fails inside the database and not in validation.
    fx.tf.exec(TestFolder::failingTrigger("no_insert", "BEFORE INSERT", "Anagrafica", "disk full"));
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Verdi"));
        e.cmdOK_Click();
        // The error message puts the database text between "Error " and the name of the routine
        // that ran the statement.
        QVERIFY(fx.people.last().text.startsWith(QLatin1String("Error ")));
        QVERIFY(fx.people.last().text.contains(QLatin1String("disk full")));
        QVERIFY(fx.people.last().text.endsWith(QLatin1String("in procedure gDbExecute of Modulo basGeneral")));
        // A failed write keeps the window open with what was typed, so the user can try again or
        // cancel.
        QVERIFY(e.isLoaded());
        QCOMPARE(e.txtCognome->text(), QStringLiteral("Verdi"));
        e.cmdCancel_Click();
    });
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) {
        l.cmdAdd->click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 2); // the list did not grow
    });
}

void MemberListTest::keysAbove16BitsAreChosenAndSaved()
{
    MemberFixture fx;
    // Both keys are above 32767 and the member key is also above 65535, so neither fits in 16
    // bits; they must survive the trip through the combo and the grid.
    fx.addMember(70000, 40000, QStringLiteral("Grande"), QStringLiteral("Chiave"));
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        QCOMPARE(e.cboTipologia->currentText(), QStringLiteral("Benemerito"));
        // The type combo is set on the member's type key, 40000.
        QCOMPARE(e.SelectedTipologiaID, 40000LL);
        e.txtNome->setText(QStringLiteral("Chiave lunga"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        MemberFixture::clickRow(l, 1);
        l.MSFlexGrid1_DblClick();
        // SelectedID is a double and holds the whole key.
        QCOMPARE(l.SelectedID, 70000.0);
        QCOMPARE(l.MSFlexGrid1->TextMatrix(1, 4), QStringLiteral("Chiave lunga"));
    });
    // The save writes the type key back unchanged.
    QCOMPARE(fx.scalar("SELECT TIPOLOGIAID FROM Anagrafica WHERE ANAGRAFICAID = 70000"), QStringLiteral("40000"));
}

void MemberListTest::deleteRulesAndFailures()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Pagante"), QStringLiteral("Mario"));
    fx.addMember(2, 1, QStringLiteral("Libero"), QStringLiteral("Anna"));
    fx.addMember(3, 1, QStringLiteral("Terzo"), QStringLiteral("Luca"));
    // The payment's own number is the free member's key, so a look for
    // payments by the wrong column refuses the wrong member.
    fx.tf.exec("INSERT INTO Pagamenti (PagamentiID, ANAGRAFICAID, Importo) VALUES (2, 1, 10)");
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        // Right after a fill no data row is current, so delete does nothing and asks nothing.
        l.cmdDelete_Click(); // no row current: nothing
        QVERIFY(fx.people.prompts.isEmpty());

        MemberFixture::clickRow(l, MemberFixture::findRow(g, 3, QStringLiteral("Pagante")));
        // Key code 46 on the grid reaches the same delete path. Member 1 is refused because a
        // payment refers to it, and the grid keeps its header plus three members.
        l.MSFlexGrid1_KeyDown(46, 0);
        QCOMPARE(fx.people.last().text, QStringLiteral("Unable to delete the record: related payments exist"));
        QCOMPARE(g.Rows(), 4);

        MemberFixture::clickRow(l, MemberFixture::findRow(g, 3, QStringLiteral("Libero")));
        // msgAnswers gives the answer to the next question box; answer 7 leaves the row, as the
        // unchanged count of 4 shows.
        fx.people.msgAnswers.push_back(7);
        l.cmdDelete_Click();
        QCOMPARE(fx.people.last().text, QStringLiteral("Are you sure to delete the record?"));
        // The question uses style 4, which the last block below relies on to tell whether a
        // question was asked.
        QCOMPARE(fx.people.last().style, 4);
        QCOMPARE(g.Rows(), 4);

        // Answer 6 goes ahead: the row leaves the grid without a refill, and the count drops to 3.
        fx.people.msgAnswers.push_back(6);
        l.cmdDelete_Click();
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(MemberFixture::findRow(g, 3, QStringLiteral("Libero")), -1);

        // The database refuses the DELETE: the row stays in the grid.
        fx.tf.exec(TestFolder::failingTrigger("keep", "BEFORE DELETE", "Anagrafica", "locked"));
        // Terzo is selected after the failing delete trigger is in place.
        MemberFixture::clickRow(l, MemberFixture::findRow(g, 3, QStringLiteral("Terzo")));
        fx.people.msgAnswers.push_back(6);
        l.cmdDelete_Click();
        // The database error reaches the user, and the grid row is kept when the DELETE fails.
        QVERIFY(fx.people.last().text.contains(QLatin1String("locked")));
        QCOMPARE(g.Rows(), 3);
        QVERIFY(MemberFixture::findRow(g, 3, QStringLiteral("Terzo")) > 0);

        // The payments check cannot run: no question, nothing deleted.
        fx.tf.exec("DROP TRIGGER keep; ALTER TABLE Pagamenti RENAME TO PagamentiAltrove;");
        // Terzo is still current, and with the payments table renamed its lookup fails.
        const int before = fx.people.prompts.size();
        l.cmdDelete_Click();
        // The failure shows at least one message and none of them uses the question style, so the
        // delete never reaches the confirmation.
        QVERIFY(fx.people.prompts.size() > before);
        for (int i = before; i < fx.people.prompts.size(); ++i)
            QVERIFY(fx.people.prompts.at(i).style != 4);
        QCOMPARE(g.Rows(), 3);
    });
    // Of the three members, only Libero was deleted.
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"), QStringLiteral("2"));
}

void MemberListTest::sortClicksAlternate()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Bianchi"), QStringLiteral("B"));
    fx.addMember(2, 1, QStringLiteral("Anelli"), QStringLiteral("A"));
    fx.addMember(3, 1, QStringLiteral("Conti"), QStringLiteral("C"));
    fx.withList<frmAnagrafica>([](frmAnagrafica &l) {
        FlexGrid &g = *l.MSFlexGrid1;
        // Clicks the middle of a header section through the real header view, so the grid's own
        // click handling decides the sort.
        auto headerClick = [&](int col) {
            QHeaderView *h = g.horizontalHeader();
            const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        // The first click on the surname column sorts ascending.
        headerClick(3);
        QCOMPARE(g.TextMatrix(1, 3), QStringLiteral("Anelli"));
        QCOMPARE(g.TextMatrix(3, 3), QStringLiteral("Conti"));
        headerClick(4); // another column: the second click still sorts descending
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("C"));
        // After two clicks the flag is false again: one flag is shared by every column and flips
        // on each click, whichever column it is.
        QVERIFY(!l.sortFlag());
        // With the flag false, the next click sorts ascending, just as the first one did.
        headerClick(3);
        QCOMPARE(g.TextMatrix(1, 3), QStringLiteral("Anelli"));
    });
}

void MemberListTest::printedListAndMemberSheet()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi <Jr>"), QStringLiteral("Mario"), QStringLiteral("T-1"));
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // Printing the member sheet sends its HTML to the preview and leaves the edit window open.
        e.cmdPrint_Click();
        QVERIFY(e.isLoaded());
        e.cmdCancel_Click();
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        // Previews are recorded in order: the list first, then the sheet printed from the edit
        // window that the double click opens.
        l.cmdPrintGrid_Click();
        MemberFixture::clickRow(l, 1);
        l.MSFlexGrid1_DblClick();
    });
    QCOMPARE(fx.people.previews.size(), 2);
    const QString list = fx.people.previews.at(0);
    QVERIFY(list.contains(QLatin1String("Socivant - Members Book</p>")));
    const QString headerRow = list.section(QStringLiteral("<tr>"), 1, 1);
    // The 23 grid columns, minus the two keys, Card Number and Birth Date, leave 19 header cells.
    QCOMPARE(headerRow.count(QLatin1String("<th>")), 19);
    QVERIFY(!headerRow.contains(QLatin1String("Card Number")));
    QVERIFY(!headerRow.contains(QLatin1String("Birth Date")));
    QVERIFY(headerRow.contains(QLatin1String("<th>Created</th>")));
    // Cell text is HTML-escaped, so the angle brackets arrive as entities.
    QVERIFY(list.contains(QLatin1String("<td>Rossi &lt;Jr&gt;</td>")));
    const QString sheet = fx.people.previews.at(1);
    // The sheet lays out each field as a <th> label followed by a <td> value.
    QVERIFY(sheet.contains(QLatin1String(
        ">Socivant</p><font style=\"font-family: arial ; font-size: 22pt;\">Scheda del socio</p><table>")));
    QVERIFY(sheet.contains(QLatin1String("<th>Surname / Business Name</th><td>Rossi &lt;Jr&gt;</td>")));
    QVERIFY(sheet.contains(QLatin1String("<th>Type</th><td>Socio</td>")));
    QVERIFY(sheet.contains(QLatin1String("<th>Card Number</th><td>T-1</td>")));
}

void MemberListTest::openPaymentsCommand()
{
    MemberFixture fx;
    fx.addMember(12, 1, QStringLiteral("Banca Rossi"), QStringLiteral("Mario"));
    fx.addMember(13, 1, QStringLiteral("Senza"), QStringLiteral("Pagamenti"));
    fx.tf.exec("INSERT INTO Pagamenti (ANAGRAFICAID, Importo) VALUES (12, 10)");
    int opened = 0;
    QString name, filter;
    double key = 0;
    // openPayments() returns a callback that can be replaced, and the command calls it with the
    // member's name, key and filter; the capture records those arguments.
    frmAnagrafica::openPayments() = [&](const QString &n, double k, const QString &f) {
        ++opened;
        name = n;
        key = k;
        filter = f;
    };
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        // With no row current, the command asks the user to pick a member and opens nothing.
        l.cmdApriPagamenti->click();
        QCOMPARE(fx.people.last().text,
                 QStringLiteral("Select the member di cui si vogliono visualizzare i pagamenti."));
        MemberFixture::clickRow(l, MemberFixture::findRow(*l.MSFlexGrid1, 3, QStringLiteral("Senza")));
        // A member without payments gets a message, and the callback is not called.
        l.cmdApriPagamenti->click();
        QCOMPARE(fx.people.last().text, QStringLiteral("There aren't payments for this member."));
        QCOMPARE(opened, 0);
        MemberFixture::clickRow(l, MemberFixture::findRow(*l.MSFlexGrid1, 3, QStringLiteral("Banca Rossi")));
        // A member with payments calls the callback once, with the surname, the key as a double,
        // and a filter on the key with a leading space: key 12 gives " a.anagraficaid=12".
        l.cmdApriPagamenti->click();
    });
    QCOMPARE(opened, 1);
    QCOMPARE(name, QStringLiteral("Banca Rossi"));
    QCOMPARE(filter, QStringLiteral(" a.anagraficaid=12"));
    QCOMPARE(key, 12.0);
}

void MemberListTest::injectionAndHugeTextsAreStoredAsTyped()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // The text closes a quote and a parenthesis and then starts a new statement, so storing it as
    // typed shows that it was never run as SQL.
    const QString injection = QStringLiteral("x'); DROP TABLE Anagrafica; --");
    // 10000 characters followed by a quote check that long values are neither cut short nor broken
    // at the quote.
    const QString huge = QString(10000, QLatin1Char('z')) + QStringLiteral("'end");
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        // Every line edit whose name starts with txt gets the text, and that includes the three
        // date pickers.
        const QList<QLineEdit *> boxes = e.findChildren<QLineEdit *>();
        for (QLineEdit *t : boxes) {
            if (t->objectName().startsWith(QLatin1String("txt")))
                t->setText(injection);
        }
        e.txtNote->setText(huge);
        e.txtNumeroTessera->setText(injection);
        // This first OK is refused because the date pickers hold the text instead of a date.
        e.cmdOK_Click();
        // the pickers hold no date: the window refuses, then takes empty dates
        e.txtDataNascita->clear();
        e.txtDataIscrizione->clear();
        e.txtDataScadenzaIscrizione->clear();
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        l.cmdAdd->click();
        // Column 16 is Notes, and it shows all 10004 characters.
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 16), huge);
    });
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"), QStringLiteral("2"));
    QCOMPARE(fx.scalar("SELECT Cognome FROM Anagrafica WHERE ANAGRAFICAID = 2"), injection);
    QCOMPARE(fx.scalar("SELECT NoteAnagrafica FROM Anagrafica WHERE ANAGRAFICAID = 2"), huge);
    // The type table still has its three rows.
    QCOMPARE(fx.scalar("SELECT count(*) FROM TipologiaPersone"), QStringLiteral("3"));
}

// Another desk adds a member right after this one's INSERT: the list
// appends the member this desk saved, and its next fill shows both.
void MemberListTest::anotherDeskAddingAtOnce()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // other is a second connection, acting as another desk.
    const auto other = fx.tf.otherDesk();
    bool inserted = false;
    bool theirsDone = false;
    // Theirs lands as soon as this desk's save has committed.
    dbConnection()->setObserver([&](const QString &sql) {
        if (inserted && !theirsDone && !sql.startsWith(QLatin1String("COMMIT"))) {
            theirsDone = true;
            other->execute(
                QStringLiteral("INSERT INTO Anagrafica (TIPOLOGIAID, Cognome, Nome) VALUES (2, 'Altra', 'Scrivania')"));
        }
        inserted = inserted || sql.startsWith(QLatin1String("INSERT INTO Anagrafica"));
    });
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        e.txtCognome->setText(QStringLiteral("Questa"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        // cmdAdd saves, and the list appends only the row it saved itself: header, Rossi and
        // Questa.
        l.cmdAdd->click();
        QVERIFY(theirsDone);
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("Questa"));
        // SelectedID must be this desk's member, not the one the other desk added right after it.
        QCOMPARE(l.SelectedID, fx.scalar("SELECT ANAGRAFICAID FROM Anagrafica WHERE Cognome = 'Questa'").toDouble());
        // A full refill reads both new members, giving 4 rows.
        l.FillGrid();
        QCOMPARE(l.MSFlexGrid1->Rows(), 4);
        QVERIFY(MemberFixture::findRow(*l.MSFlexGrid1, 3, QStringLiteral("Altra")) > 0);
    });
    dbConnection()->setObserver({});
    // No message of any kind was shown.
    QCOMPARE(fx.people.messages(), QStringList());
}

namespace {
// A list whose cell hook runs a query of its own, as a window's hook may.
class CountingTypes : public frmTipologiaPersone {
protected:
    // Takes the base text of column i first; for column 0, the type key, it then runs esisteRecord
    // against Anagrafica, a query that replaces the program's shared result set in the middle of
    // the fill.
    QString cellText(const Recordset &rs, int i) override
    {
        const QString own = ListWindow::cellText(rs, i);
        if (i == 0) // the type's key: are there members of this type?
            esisteRecord(QStringLiteral("Anagrafica"), QStringLiteral("TIPOLOGIAID"), own, QStringLiteral("N"),
                         QString(), QString());
        return own;
    }
};
} // namespace

// The fill loop reads its own rows to the end although the hook's query
// replaced the shared result set.
void MemberListTest::aQueryInsideTheFillKeepsTheListsRows()
{
    MemberFixture fx;
    // The list is built directly and filled without being shown, so no modal handler is needed.
    CountingTypes list;
    list.FillGrid();
    // Three types plus the header: the fill did not stop after the first row, even though each
    // row's hook ran a query.
    QCOMPARE(list.MSFlexGrid1->Rows(), 4);
    QStringList names;
    for (int r = 1; r < 4; ++r)
        names << list.MSFlexGrid1->TextMatrix(r, 1);
    // Column 1 holds the type names in the order the fill read them.
    QCOMPARE(names, QStringList({"Socio", "Contatto", "Benemerito"}));
    QCOMPARE(fx.people.messages(), QStringList());
}

void MemberListTest::badInputIsStoredAndSearchedExactly_data()
{
    // Each row's value goes into every text box of the edit and search windows.
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"Zoë\" ''");
    QTest::newRow("backslash at the end") << QStringLiteral("C:\\dati\\");
    // A backslash before a quote matters on back-ends that treat backslash as an escape inside
    // string literals.
    QTest::newRow("backslash before a quote") << QStringLiteral("a\\'b\\''c");
    // % and _ are the wildcards of SQL LIKE patterns.
    QTest::newRow("wildcards") << QStringLiteral("100% sconto_x");
    QTest::newRow("unicode") << QStringLiteral("Zoë Łódź 日本 € \U0001F600");
    QTest::newRow("injection") << QStringLiteral("x'); DROP TABLE Anagrafica; --");
    // 10000 copies of è, then a quote.
    QTest::newRow("10,000 characters") << QString(10000, QChar(0x00E8)) + QStringLiteral("'fine");
}

// Every text field of a member, and every text field of its search, takes
// the value as typed: stored exactly, found, no table changed.
void MemberListTest::badInputIsStoredAndSearchedExactly()
{
    QFETCH(QString, value);
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // The table list before any save, compared at the end to show that no table was added or
    // dropped.
    const QStringList tables = fx.tf.tables();
    // Picks the txt line edits but skips the txtData ones, so the dates stay empty and valid.
    const auto textBoxes = [](QWidget &w) {
        QList<QLineEdit *> out;
        for (QLineEdit *t : w.findChildren<QLineEdit *>())
            if (t->objectName().startsWith(QLatin1String("txt"))
                && !t->objectName().startsWith(QLatin1String("txtData")))
                out << t;
        return out;
    };
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        e.cboTipologia->setCurrentIndex(0);
        for (QLineEdit *t : textBoxes(e))
            t->setText(value);
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    // The search window opens from cmdSelect below: every text box gets the value, and OR joins
    // the conditions.
    fx.nextModal<frmSelectAnagrafica>([&](frmSelectAnagrafica &s) {
        for (QLineEdit *t : textBoxes(s))
            t->setText(value);
        s.optOR->setChecked(true);
        s.cmdOK_Click();
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        l.cmdAdd->click();
        QCOMPARE(l.MSFlexGrid1->TextMatrix(2, 3), value);
        l.cmdSelect_Click();
        // Rossi matches none of the fields, so the search finds only the new member.
        QCOMPARE(l.MSFlexGrid1->Rows(), 2); // the new member, found by its own values
        QCOMPARE(l.MSFlexGrid1->TextMatrix(1, 3), value);
    });
    QCOMPARE(fx.people.messages(), QStringList());
    // All 15 text columns of the new member hold the value exactly; rows joins each row's columns
    // with a space, so 15 copies joined with spaces form the single expected row.
    QCOMPARE(
        fx.tf.rows(
            "SELECT Nome, Cognome, Indirizzo, CAP, Comune, Provincia, TelefonoCasa, TelefonoUfficio, Fax, "
            "Cellulare, CFIva, Email, SitoWeb, NoteAnagrafica, NumeroTessera FROM Anagrafica WHERE ANAGRAFICAID <> 1"),
        QStringList(QStringList(15, value).join(QLatin1Char(' '))));
    QCOMPARE(fx.tf.tables(), tables);
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"), QStringLiteral("2"));
    QCOMPARE(fx.scalar("SELECT count(*) FROM TipologiaPersone"), QStringLiteral("3"));
}

// Two desks open the same member; one saves a new business phone, then the
// other saves a new e-mail from its older copy. The second save is refused
// and says why; nothing of the first is lost, and reopening shows it.
void MemberListTest::twoDesksChangingOneMember()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // deskA is a second connection that changes the member while this desk's edit window still
    // holds the older copy.
    const auto deskA = fx.tf.otherDesk();
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // desk A saves while this window is open, in the same second
        QCOMPARE(deskA->execute(QStringLiteral("UPDATE Anagrafica SET TelefonoUfficio = '06 1234', "
                                               "DateTimeLastUpdated = '2026-03-05 09:07:03' WHERE ANAGRAFICAID = 1")),
                 1);
        // Desk A's update changed exactly one row, and this desk now edits the e-mail on the copy
        // it loaded earlier.
        e.txtEmail->setText(QStringLiteral("mario@example.org"));
        fx.expectRefused(e,
                         QStringLiteral("Another desk changed this record since you opened it: nothing was "
                                        "saved. To see its current data, close the window and open the record "
                                        "again."));
        QCOMPARE(e.txtEmail->text(), QStringLiteral("mario@example.org")); // what was typed stays
        // The window is not reloaded after the refusal, so desk A's phone number does not appear
        // in it.
        QCOMPARE(e.txtTelefonoUfficio->text(), QString());
        e.cmdCancel_Click();
    });
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        // Opened again, the window reads the current row, including desk A's phone number, and the
        // same e-mail change now saves.
        QCOMPARE(e.txtTelefonoUfficio->text(), QStringLiteral("06 1234"));
        e.txtEmail->setText(QStringLiteral("mario@example.org"));
        e.cmdOK_Click();
        QVERIFY(!e.isLoaded());
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        // The two double clicks on row 1 use up the two handlers above, in order.
        MemberFixture::clickRow(l, 1);
        l.MSFlexGrid1_DblClick();
        MemberFixture::clickRow(l, 1);
        l.MSFlexGrid1_DblClick();
    });
    // Both changes are in the row.
    QCOMPARE(fx.tf.rows("SELECT TelefonoUfficio, Email FROM Anagrafica"), QStringList{"06 1234 mario@example.org"});
    // The only message shown was the refusal.
    QCOMPARE(fx.people.messages().size(), 1);
}

// Desk A saves a member with card "T-7" and holds the register while its
// save is under way (the write lock on SQLite; on a server its turn at the
// card check), as every save does; this desk saves another member with the
// same card meanwhile. When A's save is in, this desk's check sees it: the
// save is refused and the register holds one "T-7". The same for the name
// of a member type. A register that already holds a duplicate from before
// still opens and saves its other members.
void MemberListTest::twoDesksSavingOneCardNumber()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("D-1"));
    // Two members already share D-1, and the list still opens with both of them.
    fx.addMember(2, 1, QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("D-1"));
    const auto deskA = fx.tf.otherDesk();
    // Desk A's save, as this program sends it, left open; it ends from
    // another thread while this desk waits.
    auto deskASaves = [&](const QString &guard, const QString &insert) -> std::jthread {
        // On the server, desk A takes its turn with the same guard query the program uses and must
        // get "1" back; on SQLite, BEGIN IMMEDIATE takes the write lock at once.
        if (TestFolder::onServer()) {
            if (deskA->query(EditWindow::guardTurnQuery(guard))->text(0) != QLatin1String("1"))
                QTest::qFail("desk A did not get its turn", __FILE__, __LINE__);
            deskA->execute(QStringLiteral("BEGIN"));
        } else {
            deskA->execute(QStringLiteral("BEGIN IMMEDIATE"));
        }
        // The insert goes out inside the open transaction and stays uncommitted until the thread
        // runs.
        deskA->execute(insert);
        // The thread captures deskA by reference, and deskA lives until the test ends; on the
        // server the thread also ends the turn after the commit.
        return std::jthread([&deskA, guard] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            deskA->execute(QStringLiteral("COMMIT"));
            if (TestFolder::onServer())
                deskA->execute(EditWindow::guardEndStatement(guard));
        });
    };
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        QCOMPARE(l.MSFlexGrid1->Rows(), 3);
        fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
            e.cboTipologia->setCurrentIndex(0);
            e.txtCognome->setText(QStringLiteral("Neri"));
            e.txtNumeroTessera->setText(QStringLiteral("T-7"));
            {
                const std::jthread ends = deskASaves(
                    QStringLiteral("numerotessera"),
                    QStringLiteral("INSERT INTO Anagrafica (TIPOLOGIAID, Cognome, NumeroTessera, DateTimeCreated) "
                                   "VALUES (1, 'Verdi', 'T-7', '2026-03-05 09:07:00')"));
                // This desk's save waits on desk A's lock or turn, then sees the committed T-7 and
                // is refused.
                fx.expectRefused(e, QStringLiteral("Impossibile inserire il record: numero di tessera duplicato."));
            }
            // With a different number, the save goes through once desk A is done.
            e.txtNumeroTessera->setText(QStringLiteral("T-8"));
            e.cmdOK_Click();
            QVERIFY(!e.isLoaded());
        });
        // 4 rows: the two D-1 members plus Neri appended, while desk A's Verdi stays out until a
        // refill.
        l.cmdAdd_Click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 4);
    });
    // One T-7 only, desk A's.
    QCOMPARE(fx.tf.rows("SELECT Cognome FROM Anagrafica WHERE NumeroTessera = 'T-7'"), QStringList{"Verdi"});
    QCOMPARE(fx.tf.rows("SELECT Cognome FROM Anagrafica WHERE NumeroTessera = 'T-8'"), QStringList{"Neri"});

    fx.withList<frmTipologiaPersone>([&](frmTipologiaPersone &l) {
        // The same race, this time on a type name in the type list.
        fx.nextModal<frmEditTipologiaPersone>([&](frmEditTipologiaPersone &e) {
            e.txtTipologia->setText(QStringLiteral("Sostenitore"));
            {
                const std::jthread ends =
                    deskASaves(QStringLiteral("tipologia"),
                               QStringLiteral("INSERT INTO TipologiaPersone (Tipologia, DateTimeCreated) "
                                              "VALUES ('Sostenitore', '2026-03-05 09:07:00')"));
                fx.expectRefused(e, QStringLiteral("The record already exists"));
            }
            e.cmdCancel_Click();
        });
        l.cmdAdd_Click();
    });
    // Only desk A's type exists.
    QCOMPARE(fx.scalar("SELECT COUNT(*) FROM TipologiaPersone WHERE Tipologia = 'Sostenitore'"), QStringLiteral("1"));
}

// Another desk saves a payment for the member while this desk's delete
// question is up: the delete finds it and is undone, so no payment is left
// without its member.
void MemberListTest::aPaymentSavedWhileTheDeleteIsAsked()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // other is a second connection, acting as another desk.
    const auto other = fx.tf.otherDesk();
    // Theirs lands with the first statement after this desk's look for
    // payments, while the question is answered.
    bool looked = false;
    bool theirsDone = false;
    dbConnection()->setObserver([&](const QString &sql) {
        // Fires on the first statement after the one containing "conteggio", the payments lookup,
        // which is the point where the question is answered.
        if (looked && !theirsDone) {
            theirsDone = true;
            other->execute(
                QStringLiteral("INSERT INTO Pagamenti (PagamentiID, ANAGRAFICAID, Importo) VALUES (7, 1, 10)"));
        }
        looked = looked || sql.contains(QLatin1String("conteggio"), Qt::CaseInsensitive);
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        MemberFixture::clickRow(l, 1);
        fx.people.msgAnswers.push_back(6);
        // Answer 6 confirms, but the grid keeps its 2 rows because the delete was undone.
        l.cmdDelete->click();
        QCOMPARE(l.MSFlexGrid1->Rows(), 2);
    });
    dbConnection()->setObserver({});
    QVERIFY(theirsDone);
    QCOMPARE(fx.people.messages().last(), QStringLiteral("Unable to delete the record: related payments exist"));
    // The member is kept, and the new payment still joins to it.
    QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"), QStringLiteral("1"));
    QCOMPARE(fx.scalar("SELECT count(*) FROM Pagamenti p JOIN Anagrafica a ON a.ANAGRAFICAID = p.ANAGRAFICAID"),
             QStringLiteral("1"));
}

// The member list's read fails part-way (the server ends the session; a
// damaged page of the file): the error is shown once and the list does not
// open, never showing the part read as if it were the list.
void MemberListTest::aListCutOffPartWayDoesNotOpen()
{
    MemberFixture fx;
    // Builds one INSERT of 20000 rows, each with a 40-character note, so reading the list takes
    // long enough to be cut off part-way.
    QString rows = QStringLiteral("INSERT INTO Anagrafica (TIPOLOGIAID, Cognome, Nome, NoteAnagrafica) VALUES ");
    for (int i = 0; i < 20000; ++i)
        rows += QStringLiteral("%1(1, 'Socio %2', 'Nome', '%3')")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .arg(QString(40, QLatin1Char('n')));
    fx.tf.exec(rows);
    int shownRows = -1;
#ifdef SOCIVANT_TEST_ON_SERVER
    // Ended from outside while its rows stream in (an administrator, a
    // restart); tried again in the rare run where the list was read whole
    // before the end reached it.
    auto *program = dynamic_cast<MariaDbConnection *>(dbConnection());
    QVERIFY(program);
    // Up to 5 tries, stopping as soon as a message has been shown.
    for (int attempt = 0; attempt < 5 && fx.people.messages().isEmpty(); ++attempt) {
        const unsigned long session = program->sessionId();
        shownRows = -1;
        fx.people.modalShown.clear();
        // started is atomic because the killer thread reads it while the observer on this thread
        // sets it.
        std::atomic<bool> started{false};
        dbConnection()->setObserver([&](const QString &sql) {
            if (sql.contains(QLatin1String("FROM Anagrafica a"), Qt::CaseInsensitive))
                started = true;
        });
        // Waits until the list's query has gone out, gives its rows 20 ms to start arriving, then
        // ends the program's session from the other connection.
        std::thread killer([&] {
            while (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            fx.tf.exec(QStringLiteral("KILL %1").arg(session));
        });
        // If the list does open, this records its row count and closes it, so shownRows stays -1
        // only when the list never opened.
        fx.people.expect<frmAnagrafica>([&](frmAnagrafica &l) {
            shownRows = l.MSFlexGrid1->Rows();
            l.cmdClose_Click();
        });
        Instance<frmAnagrafica>::get()->showModal();
        fx.people.modal.clear(); // left when the list did not open
        // Joined before the next try, so the thread's captured references stay valid.
        killer.join();
    }
#else
    // Another program's write makes this one read the file again; then a
    // page in the middle of the members is damaged on disk.
    fx.tf.otherDesk()->execute(QStringLiteral("UPDATE TipologiaPersone SET Tipologia = 'Socio' WHERE TIPOLOGIAID = 1"));
    // dbstat lists the table's pages; the 61st leaf page of Anagrafica lies well inside the member
    // rows.
    const int page = fx.scalar("select pageno from dbstat where name = 'Anagrafica' and pagetype = 'leaf' "
                               "order by pageno limit 1 offset 60")
                         .toInt();
    // Page 1 holds the database header, so the damaged page must lie past it.
    QVERIFY(page > 1);
    QByteArray file = readFile(fx.tf.dbPath());
    // Fills the whole page with one byte value; the offset assumes 4096-byte pages numbered from
    // 1.
    for (int i = 0; i < 4096; ++i)
        file[qsizetype(page - 1) * 4096 + i] = char(0xA5);
    writeFile(fx.tf.dbPath(), file);
    Instance<frmAnagrafica>::get()->showModal(); // a list that opened would find no script
#endif
    // One error message naming FillGrid, the list never shown, and no instance left behind.
    QCOMPARE(fx.people.messages().size(), 1);
    QVERIFY(fx.people.messages().at(0).contains(QLatin1String("in procedure FillGrid of Form frmAnagrafica")));
    QCOMPARE(shownRows, -1);
    QCOMPARE(fx.people.modalShown, QStringList());
    QVERIFY(!Instance<frmAnagrafica>::exists());
}

// A desk left idle while the server closed its session: the first click
// works. And a window whose loading query fails does not stay open with
// half its data.
void MemberListTest::firstClickAfterIdleAndHalfLoadedWindows()
{
    MemberFixture fx;
    fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
#ifdef SOCIVANT_TEST_ON_SERVER
    // The idle check is shortened to 500 ms, and the guard restores the default when the scope
    // ends.
    MariaDbConnection::setIdleCheck(500);
    const auto restore = qScopeGuard([] { MariaDbConnection::setIdleCheck(MariaDbConnection::kIdleCheckMs); });
    // the server's own idle limit, shortened for this session
    QVERIFY(gDbExecute(QStringLiteral("SET SESSION wait_timeout = 1")));
    // Waits 2.5 s, well past the 1 s limit, so the session is gone before the next statement.
    QTest::qWait(2500);
    // sent marks where the statements sent after the wait begin, so only those are checked for
    // repeats.
    const int sent = int(fx.statements.size());
    fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
        QCOMPARE(e.cboTipologia->count(), 3);
        e.cmdCancel_Click();
    });
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        QCOMPARE(l.MSFlexGrid1->Rows(), 2);
        l.cmdAdd->click();
    });
    QCOMPARE(fx.people.messages(), QStringList());
    // nothing was sent twice
    const QStringList after = fx.statements.mid(sent);
    // A set of those statements is as large as the list, so no statement was sent twice around the
    // reconnect.
    QCOMPARE(QSet<QString>(after.begin(), after.end()).size(), after.size());
#endif
    // The member types cannot be read any more: Add shows why, once, and
    // no window with an empty Type list.
    fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
        // The list has already been filled, so only the edit window's type lookup fails now.
        fx.tf.exec(QStringLiteral("ALTER TABLE TipologiaPersone RENAME TO TipologieAltrove"));
        const qsizetype shown = fx.people.modalShown.size();
        l.cmdAdd->click();
        // No new modal window was shown.
        QCOMPARE(fx.people.modalShown.size(), shown);
        // Either no edit window exists or it is not loaded.
        QVERIFY(!Instance<frmEditAnagrafica>::exists() || !Instance<frmEditAnagrafica>::get()->isLoaded());
    });
    // Exactly one message, and it names the type table.
    QCOMPARE(fx.people.messages().size(), 1);
    QVERIFY(fx.people.messages().at(0).contains(QLatin1String("TipologiaPersone"), Qt::CaseInsensitive));
}

// QTEST_MAIN provides main: it creates the application object and runs each private slot of
// MemberListTest in declaration order.
QTEST_MAIN(MemberListTest)
#include "test_memberlist.moc"
