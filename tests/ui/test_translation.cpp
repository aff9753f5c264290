// The English edition: the message box and the three ordered replacement
// tables that turn the Italian source texts into English.
#include "CalendarPerson.h"
#include "Controls.h"
#include "FlexGrid.h"
#include "Messages.h"
#include "RuntimeError.h"
#include "ScriptedPeople.h"
#include "TestFolder.h"
#include "Translation.h"
#include "TranslationTables.h"

#include <QtTest>

namespace {
// A themed box that cannot be shown.
class BrokenPeople : public ScriptedPeople {
public:
    // Instead of showing a box, this override calls raiseError with code 5 and the text that the
    // later test expects to find in the reported error line.
    int themedMsgBox(const QString &, int, const QString &) override
    {
        raiseError(5, QStringLiteral("Invalid procedure call or argument"));
    }
};
} // namespace

// Each slot checks one part of the English edition: the table contents, message and caption
// replacement, the message box, the controls of a window, the calendar and the grid headers.
class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    // The row counts are checked first, so an added or lost row fails before the spot checks. The
    // spot checks sit where two rows are easy to confuse, such as the two account prompts that
    // differ only in case.
    void tablesHoldEveryRowInOrder()
    {
        const auto &msg = messageTable();
        const auto &cap = captionTable();
        const auto &btn = buttonTable();
        QCOMPARE(msg.size(), 50); // 40, then the several desks' refusals
        QCOMPARE(cap.size(), 94);
        QCOMPARE(btn.size(), 24);
        // A few rows verbatim, by position, so that a dropped, doubled or
        // mistyped row shows.
        QCOMPARE(msg[0].italian, QStringLiteral("Impossibile eliminare il record. Esistono assegni collegati."));
        // msg[5] is "row 6" in the message data below, counted from one, and holds the lower-case
        // "conto corrente" key. msg[34] is row 35, the capitalised key. Only the case of the key
        // tells the two apart.
        QCOMPARE(msg[5].english, QStringLiteral("Select the account"));
        QCOMPARE(msg[34].italian, QStringLiteral("Selezionare il Conto Corrente"));
        QCOMPARE(msg[34].english, QStringLiteral("Select the acccount number"));
        QCOMPARE(msg[36].english, QStringLiteral("Unable to delete the record: related payments exist"));
        QCOMPARE(msg[39].italian, QStringLiteral("Inserire l'importo del pagamento"));
        QCOMPARE(cap[0].english, QStringLiteral("Incoming checques"));
        QCOMPARE(cap[3].italian, QStringLiteral("Tipologia Record Anagrafica"));
        QCOMPARE(cap[27].italian, QStringLiteral("Importo (€)"));
        // The product name appears twice, once lower case at row 57 and once capitalised at row
        // 75. The caption tests need both: "merivolo.example.org" and "Merivolo 1.0" must each
        // come out with "Socivant".
        QCOMPARE(cap[57].italian, QStringLiteral("merivolo"));
        QCOMPARE(cap[58].english, QStringLiteral("Also modify member's expiration date"));
        QCOMPARE(cap[75].italian, QStringLiteral("Merivolo"));
        // These keys already contain the English "Payments". For "Numero Pagamenti" to end as
        // "Payments number", an earlier row must first turn it into "Numero Payments", so the rows
        // must stay in this order.
        QCOMPARE(cap[87].italian, QStringLiteral("Payments di"));
        QCOMPARE(cap[93].italian, QStringLiteral("Numero Payments"));
        QCOMPARE(cap[93].english, QStringLiteral("Payments number"));
        // Button keys keep the & accelerator mark, and the English text may move it or drop it.
        // Row 23 turns "&Vai al sito web" into "&Go", and row 6 gives "Deposit" with no mark.
        QCOMPARE(btn[0].italian, QStringLiteral("S&tampa"));
        QCOMPARE(btn[6].english, QStringLiteral("Deposit"));
        QCOMPARE(btn[15].english, QStringLiteral("CSV E&xport"));
        QCOMPARE(btn[23].italian, QStringLiteral("&Vai al sito web"));
        QCOMPARE(btn[23].english, QStringLiteral("&Go"));
    }

    // Each row pairs an input with its expected output. Where the two are equal, the text has no
    // key, differs from a key only in case, or is missing from the table, and it must come back
    // unchanged.
    void messages_data()
    {
        QTest::addColumn<QString>("italian");
        QTest::addColumn<QString>("english");
        QTest::newRow("no key") << "Nessuna chiave qui"
                                << "Nessuna chiave qui";
        QTest::newRow("delete") << "Sei sicuro di voler eliminare il record?"
                                << "Are you sure to delete the record?";
        QTest::newRow("minimum") << "Formato dell'importo minimo non valido"
                                 << "Invalid minimum amount";
        // Only the opening phrase is a key. The phrase is replaced where it sits and the rest
        // stays Italian, so the lookup works on parts of the text, not on the whole string.
        QTest::newRow("leading part only") << "Selezionare il socio di cui si vogliono visualizzare i pagamenti."
                                           << "Select the member di cui si vogliono visualizzare i pagamenti.";
        QTest::newRow("row 6 lower case") << "Selezionare il conto corrente"
                                          << "Select the account";
        QTest::newRow("row 35 upper case") << "Selezionare il Conto Corrente"
                                           << "Select the acccount number";
        QTest::newRow("backup failed") << "Errore durante la copia del database"
                                       << "Error occurred during the database backup";
        QTest::newRow("case-sensitive") << "selezionare il socio"
                                        << "selezionare il socio";
        // Both copies of the key are replaced, not only the first.
        QTest::newRow("every occurrence") << "Operazione eliminata / Operazione eliminata"
                                          << "Operation deleted / Operation deleted";
        QTest::newRow("not in the table") << "Data di nascita non valida"
                                          << "Data di nascita non valida";
        QTest::newRow("connect") << "Impossibile connettersi al database"
                                 << "Impossibile connettersi al database";
    }
    // The whole message goes through translateMessage, and the result must equal the expected text
    // exactly.
    void messages()
    {
        QFETCH(QString, italian);
        QFETCH(QString, english);
        QCOMPARE(translateMessage(italian), english);
    }

    // Caption keys are case-sensitive: "Su piazza" and "Su Piazza" give different English and "su
    // piazza" is left alone. The short keys "da", "a" and "su" translate only when they are the
    // whole caption, because "da 1 a 2" stays unchanged. Longer keys still replace text inside a
    // caption, as "Cognome del Socio" shows.
    void captions_data()
    {
        QTest::addColumn<QString>("italian");
        QTest::addColumn<QString>("english");
        QTest::newRow("payment notes") << "Note Pagamento"
                                       << "Payment Notes";
        QTest::newRow("payments number") << "Numero Pagamenti"
                                         << "Payments number";
        QTest::newRow("contact type") << "Tipologia Record Anagrafica"
                                      << "Contact Type";
        QTest::newRow("payments by") << "Pagamenti di"
                                     << "Payments by";
        QTest::newRow("Su piazza") << "Su piazza"
                                   << "Town";
        QTest::newRow("Su Piazza") << "Su Piazza"
                                   << "Town Cheque";
        QTest::newRow("su piazza") << "su piazza"
                                   << "su piazza";
        QTest::newRow("da") << "da"
                            << "min";
        QTest::newRow("a") << "a"
                           << "to";
        QTest::newRow("su") << "su"
                            << "on";
        QTest::newRow("Data") << "Data"
                              << "Data";
        QTest::newRow("da inside") << "da 1 a 2"
                                   << "da 1 a 2";
        // The key must include the euro sign exactly, and the English drops the unit.
        QTest::newRow("amount euro") << "Importo (€)"
                                     << "Amount";
        QTest::newRow("about") << "Informazioni su Merivolo"
                               << "About Socivant";
        QTest::newRow("title") << "Merivolo 1.0"
                               << "Socivant 1.0";
        QTest::newRow("lower-case title") << "merivolo.example.org"
                                          << "socivant.example.org";
        QTest::newRow("part of a caption") << "Cognome del Socio"
                                           << "Cognome del Member";
        // "Versione" has no row, so it stays as it is, and "1.0" passes through untouched.
        QTest::newRow("version not in table") << "Versione 1.0"
                                              << "Versione 1.0";
        QTest::newRow("bank codes") << "ABI / CAB"
                                    << "Bank Code #1 / Bank Code #2";
        // An empty caption must come back empty, with no row matching it.
        QTest::newRow("empty") << ""
                               << "";
    }
    void captions()
    {
        QFETCH(QString, italian);
        QFETCH(QString, english);
        QCOMPARE(SostituisciCaptionEng(italian), english);
    }

    // Only the rows with style 4 carry a scripted answer, and that answer, 6 or 7, comes back as
    // the result. The other styles get no answer, and the expected result is 1.
    void messageBoxTranslatesAndUsesTheProductTitle_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("result");
        QTest::newRow("no key") << "Errore sconosciuto" << 48 << 0 << "Errore sconosciuto" << 1;
        QTest::newRow("yes") << "Sei sicuro di voler eliminare il record?" << 4 << 6
                             << "Are you sure to delete the record?" << 6;
        QTest::newRow("no") << "Sei sicuro di voler eliminare il record?" << 4 << 7
                            << "Are you sure to delete the record?" << 7;
        QTest::newRow("information") << "Intestazione aggiornata con successo" << 64 << 0
                                     << "Header successfully modified" << 1;
        QTest::newRow("critical") << "Impossibile connettersi al database" << 16 << 0
                                  << "Impossibile connettersi al database" << 1;
    }
    void messageBoxTranslatesAndUsesTheProductTitle()
    {
        QFETCH(QString, prompt);
        QFETCH(int, style);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(int, result);
        // The ScriptedPeople object records every prompt. The test expects exactly one recorded
        // prompt, of kind "msgbox".
        TestFolder folder(false);
        ScriptedPeople people;
        // No answer is queued for the other styles, so their result of 1 comes without any
        // scripted reply.
        if (style == 4)
            people.msgAnswers.push_back(answer);
        // The caller passes the Italian product name as the title, but the recorded title must be
        // "Socivant". The text and style must also arrive as the data row gives them.
        QCOMPARE(MyMsgBox(prompt, style, "Merivolo"), result);
        QCOMPARE(people.prompts.size(), 1);
        QCOMPARE(people.last().kind, QStringLiteral("msgbox"));
        QCOMPARE(people.last().text, shown);
        QCOMPARE(people.last().style, style);
        QCOMPARE(people.last().title, QStringLiteral("Socivant"));
    }

    // While the box raises error 5, MyMsgBox must report a single plain message naming error 5,
    // the procedure and its module, and then return 0.
    void messageBoxThatCannotShowGivesNoAnswer()
    {
        TestFolder folder(false);
        BrokenPeople people;
        const int r = MyMsgBox("Sei sicuro di voler eliminare il record?", 4, "Merivolo");
        QCOMPARE(r, 0);
        // A caller that checks for the yes answer 6 or the no answer 7 sees neither, so it takes
        // neither branch.
        QVERIFY(r != 6 && r != 7);
        QCOMPARE(people.messages(),
                 QStringList{
                     "Error 5 (Invalid procedure call or argument) in procedure MyMsgBox of Modulo basRegistering"});
        QCOMPARE(people.last().kind, QStringLiteral("plain"));
    }

    // One doEnglish call handles controls of every kind. Labels and check boxes use the captions.
    // Buttons use the button table only. Option buttons and text boxes keep their text. Date
    // fields and the picker get English wording.
    void controlsOfAWindow()
    {
        QWidget window;
        // The skin's caption is also the window title, so both must read "About Socivant" after
        // translation.
        auto *skin = new SkinForm(&window);
        skin->setCaption("Informazioni su Merivolo");
        auto *lblDa = makeLabel(&window, "lblDa", "da");
        auto *lblA = makeLabel(&window, "lblA", "a");
        auto *lblSu = makeLabel(&window, "lblSu", "su");
        auto *lblData = makeLabel(&window, "lblData", "Data");
        auto *lblNote = makeLabel(&window, "lblNote", "Note Pagamento");
        auto *chk = makeCheckBox(&window, "chkSbarrato", "Sbarrato");
        auto *opt = makeOptionButton(&window, "optSocio", "Socio");
        auto *txt = makeTextBox(&window, "txtNote");
        txt->setText("Note");
        auto *txtDate = makeTextBox(&window, "txtDataDa");
        // The hint set here must come out as "dd/mm/yyyy" after doEnglish, the same as the
        // picker's own field.
        txtDate->setPlaceholderText(dateHint());
        auto *picker = new DatePicker(&window, "dtpData");
        // The two exit buttons put the accelerator on different letters, and each maps to its own
        // English form: "Es&ci" becomes "E&xit" and "E&sci" becomes "&Exit".
        auto *exit1 = makeButton(&window, "cmdEsci", "Es&ci");
        auto *exit2 = makeButton(&window, "cmdEsci2", "E&sci");
        auto *ok = makeButton(&window, "cmdOK", "&Ok");
        // This button keeps "Note" because its text matches no row of the button table.
        auto *plain = makeButton(&window, "cmdNote", "Note");
        auto *versa = makeButton(&window, "cmdVersa", "&Versa");
        doEnglish({skin, lblDa, lblA, lblSu, lblData, lblNote, chk, opt, txt, txtDate, picker, exit1, exit2, ok, plain,
                   versa});
        QCOMPARE(skin->Caption(), QStringLiteral("About Socivant"));
        QCOMPARE(window.windowTitle(), QStringLiteral("About Socivant"));
        QCOMPARE(lblDa->text(), QStringLiteral("min"));
        QCOMPARE(lblA->text(), QStringLiteral("to"));
        QCOMPARE(lblSu->text(), QStringLiteral("on"));
        QCOMPARE(lblData->text(), QStringLiteral("Data"));
        QCOMPARE(lblNote->text(), QStringLiteral("Payment Notes"));
        QCOMPARE(chk->text(), QStringLiteral("Crossed"));
        QCOMPARE(opt->text(), QStringLiteral("Socio")); // option buttons are left alone
        QCOMPARE(txt->text(), QStringLiteral("Note"));  // so are text boxes
        QCOMPARE(picker->TextForToday(), QStringLiteral("Today"));
        QCOMPARE(picker->edit()->placeholderText(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(txtDate->placeholderText(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(exit1->text(), QStringLiteral("E&xit"));
        QCOMPARE(exit2->text(), QStringLiteral("&Exit"));
        QCOMPARE(ok->text(), QStringLiteral("&Ok"));
        QCOMPARE(plain->text(), QStringLiteral("Note")); // buttons use the button table only
        QCOMPARE(versa->text(), QStringLiteral("Deposit"));
    }

    // The calendar names months and days as the edition does whatever the
    // machine's language; a day clicked in it, and Today, fill the field.
    void datePickerSpeaksTheEdition()
    {
        // The machine's language is set to Italian so the test can show that the calendar's names
        // do not follow it.
        PickerOnMachine on(QLocale(QLocale::Italian, QLocale::Italy));
        DatePicker *picker = on.picker;
        QVERIFY(QTest::qWaitForWindowExposed(&on.window));
        // Picking day 20 writes the date into the field day first, then month, then year, with
        // slashes between.
        const CalendarSeen seen = pickDayInCalendar(*picker, 20);
        QCOMPARE(seen.month, QStringLiteral("December"));
        QCOMPARE(seen.monday, QStringLiteral("Mon"));
        QCOMPARE(picker->text(), QStringLiteral("20/12/2026"));
        // The picker's push button is Today, and clicking it writes the current date in the same
        // dd/MM/yyyy format.
        QTest::mouseClick(picker->findChild<QPushButton *>(), Qt::LeftButton);
        QCOMPARE(picker->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Only row 0 of the grid is translated. The body row holds a caption key yet must stay
    // Italian. "IDFIELD" has no row and stays as it is.
    void gridHeaderRow()
    {
        FlexGrid grid;
        grid.setCols(4);
        grid.setRows(2);
        const QStringList heads{"IDFIELD", "Note Pagamento", "Numero Pagamenti", "Tipologia Record Anagrafica"};
        for (int c = 0; c < 4; ++c) {
            grid.setTextMatrix(0, c, heads[c]);
            grid.setTextMatrix(1, c, "Note Pagamento");
        }
        doEnglishGrid(grid);
        QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("IDFIELD"));
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Payment Notes"));
        QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Payments number"));
        QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Contact Type"));
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid.TextMatrix(1, c), QStringLiteral("Note Pagamento"));

        // This grid is built without setRows, and its only cell still counts as the header:
        // "Socio" becomes "Member".
        FlexGrid one;
        one.setCols(1);
        one.setTextMatrix(0, 0, "Socio");
        doEnglishGrid(one);
        QCOMPARE(one.TextMatrix(0, 0), QStringLiteral("Member"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots. The moc include supplies
// the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
