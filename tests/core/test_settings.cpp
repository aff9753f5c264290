// Settings, the statements run at every start, the replayed statement file
// and the procedure trace log.
#include "AppFolder.h"
#include "Clock.h"
#include "Database.h"
#include "Globals.h"
#include "Settings.h"
#include "TestFolder.h"
#include "Trace.h"

#include <QFile>
#include <QtTest>

namespace {
// What a start of the program does before its windows: the data part of the
// main window's load sequence.
void start()
{
    // Both resets come first so that a test can call start() twice in one process and have each
    // call stand for a separate run of the program over the same folder.
    resetDatabase();
    resetStartupList();
    gDbType = QStringLiteral(SOCIVANT_DB_TYPE);
    aggiornaFaseUpdate(0);
    OpenDb();
    AggiornaDatabase();
    AggiornaReportistica();
}

// The clock is fixed at 10:00 on the given day, so the start dates kept in the settings can be
// compared as exact day/month/year texts.
void setToday(const QDate &d)
{
    setClock([d] { return QDateTime(d, QTime(10, 0, 0)); });
}

// The message box traces its own entry, as the real one does: a log that
// cannot be written must not be tried again from inside its own report.
class TracingSink : public RecordingSink {
public:
    // The depth is counted around the base call. If a failing log write reported itself again from
    // inside this box, depth would reach 2, and the tests require maxDepth to stay at 1.
    int myMsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Tracing from inside the box means that a log that cannot be written is tried again while
        // its own report is still open. This is the re-entry the guarded log must survive.
        traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("MyMsgBox"));
        const int r = RecordingSink::myMsgBox(prompt, buttons, title);
        --depth;
        return r;
    }
    // depth is the current nesting of message boxes; maxDepth is the highest nesting seen during
    // the test.
    int depth = 0;
    int maxDepth = 0;
};
} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void firstAndSecondStart()
    {
        TestFolder folder;
        RecordingSink sink;
        setToday(QDate(2026, 1, 10));
        start();
        // The first start creates exactly six settings rows. Both start dates are today's date,
        // and the start counter already reads 2.
        QCOMPARE(folder.scalar("select count(*) from settings"), QStringLiteral("6"));
        QCOMPARE(getSetting("PRIMOLAN"), QStringLiteral("10/01/2026"));
        QCOMPARE(getSetting("INTESTAZ"), QStringLiteral("Associazione"));
        QCOMPARE(getSetting("PRTCSIZE"), QStringLiteral("7"));
        QCOMPARE(getSetting("ULTIMLAN"), QStringLiteral("10/01/2026"));
        QCOMPARE(getSetting("NUMERLAN"), QStringLiteral("2"));
        QCOMPARE(getSetting("LOGSTATUS"), QStringLiteral("OFF"));
        QCOMPARE(gUpdatePhase, short(0));
        AggiornaDatabase(); // once per run
        // A second AggiornaDatabase call in the same run leaves the counter at 2, so the count
        // moves once per start and not once per call.
        QCOMPARE(getSetting("NUMERLAN"), QStringLiteral("2"));

        // The doubled quote is SQL's escape for the apostrophe. These edits stand for a user's
        // changes, which the next start must keep.
        folder.exec("update settings set value = 'Circolo dell''Arte' where mnemocode = 'INTESTAZ';"
                    "update settings set value = '9' where mnemocode = 'PRTCSIZE'");
        setToday(QDate(2026, 2, 20));
        start();
        // The later start moves the counter from 2 to 3 and the last-start date to the new day.
        // The first-start date and the edited values stay as they were, and the row count stays at
        // six.
        QCOMPARE(getSetting("NUMERLAN"), QStringLiteral("3"));
        QCOMPARE(getSetting("PRIMOLAN"), QStringLiteral("10/01/2026"));
        QCOMPARE(getSetting("ULTIMLAN"), QStringLiteral("20/02/2026"));
        QCOMPARE(getSetting("INTESTAZ"), QStringLiteral("Circolo dell'Arte"));
        QCOMPARE(getSetting("PRTCSIZE"), QStringLiteral("9"));
        QCOMPARE(folder.scalar("select count(*) from settings"), QStringLiteral("6"));
        // The rejected CREATE and INSERTs of the later start are expected.
        QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.prompts().join('\n')));
    }

    void startupListHoldsThirtyStatements()
    {
        TestFolder folder;
        RecordingSink sink;
        // Each "select i" lands at index i. The initializer's entries are therefore followed by
        // statements 10 to 30, which bring the count to 30. The 22nd call, "select 31", finds no
        // slot left and is the only one reported.
        inizializzaAggiornamentiDatabase();
        for (int i = 10; i <= 31; ++i)
            aggiungiAggiornamentoDatabase(QStringLiteral("select %1").arg(i));
        QCOMPARE(gUpgradeCount, short(30));
        QCOMPARE(gUpgradeStatements.at(30), QStringLiteral("select 30"));
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.shown[0].prompt,
                 QStringLiteral("Error 9 (Subscript out of range) in procedure aggiungiAggiornamentoDatabase of Modulo "
                                "basAggiornamentiDatabase"));
    }

    // A register made before the schema had its indexes gets every one of
    // them at its next start, and the same set as a new register.
    void anOlderRegisterGetsTheIndexesOfTheSchema()
    {
        // Registers that predate the indexes exist only as SQLite files, so there is nothing to
        // rebuild when the register is on a server.
        if (TestFolder::onServer())
            QSKIP("registers made before the indexes are SQLite files");
        TestFolder folder;
        RecordingSink sink;
        // Only indexes with SQL text are listed, which leaves out the ones SQLite makes by itself.
        // Sorting by name lets the joined list be compared as a single string.
        const QString names = QStringLiteral("select group_concat(name, ',') from (select name from sqlite_master "
                                             "where type = 'index' and sql is not null order by name)");
        const QString shipped = folder.scalar(names);
        QVERIFY(shipped.contains(QLatin1String("PagamentiAnagrafica")));
        const QStringList dropped = shipped.split(QLatin1Char(','));
        // Dropping every shipped index turns the new register into one made before the schema had
        // them.
        for (const QString &index : dropped)
            folder.exec(QStringLiteral("drop index ") + index);
        QCOMPARE(folder.scalar(names), QString());
        start();
        QCOMPARE(folder.scalar(names), shipped);
        // The second start must leave the same set and show no message, so rebuilding an index
        // that already exists is not an error.
        start();
        QCOMPARE(folder.scalar(names), shipped);
        QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.prompts().join('\n')));
    }

    void getSettingEdgeCases()
    {
        TestFolder folder;
        RecordingSink sink;
        start();
        // A key with no row gives an empty text and shows nothing. A row whose value is NULL also
        // gives an empty text, but it reports Error 94.
        QCOMPARE(getSetting("NOSUCHKEY"), QString());
        writeFile(folder.file("probe.txt"), "");
        QVERIFY(FileExists(folder.file("probe.txt")));
        // FileExists is true for a file, even an empty one, and false for a folder.
        QVERIFY(!FileExists(folder.path()));
        QVERIFY(sink.shown.isEmpty());
        folder.exec("insert into settings values ('NULLKEY', null)");
        QCOMPARE(getSetting("NULLKEY"), QString());
        QCOMPARE(sink.prompts(),
                 QStringList{"Error 94 (Invalid use of Null) in procedure getSetting of Modulo basGeneralCustom"});
        // After the Null error the shared recordset has been closed and is not left open.
        QVERIFY(!gRs->isOpen());
    }

    void statementFileIsReplayedAtEveryStart()
    {
        TestFolder folder;
        RecordingSink sink;
        // Both CRLF and LF line ends are read. The bad second line must not stop the third from
        // running.
        writeFile(folder.file("nuovireport.sql"),
                  "insert into reportistica (ordine, titolo) values (1, 'Primo')\r\n"
                  "insert into NoSuchTable values (1)\n"
                  "insert into reportistica (ordine, titolo) values (2, 'Dopo l''errore')\n"
                  "\n");
        start();
        QCOMPARE(folder.scalar("select count(*) from reportistica"), QStringLiteral("2"));
        QCOMPARE(folder.scalar("select titolo from reportistica where ordine = 2"), QStringLiteral("Dopo l'errore"));
        // The failing line is reported; the empty last line is an empty statement.
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY(sink.shown[0].prompt.endsWith(TestFolder::noSuchTable("NoSuchTable")
                                              + " in procedure gDbExecute of Modulo basGeneral"));
        // The file is not deleted after use, so every start replays it. The rows double to 4, and
        // the failing line is reported once more.
        start();
        QCOMPARE(folder.scalar("select count(*) from reportistica"), QStringLiteral("4"));
        QCOMPARE(sink.shown.size(), 2);
        QVERIFY(QFile::exists(folder.file("nuovireport.sql")));
    }

    void traceLogLines()
    {
        TestFolder folder;
        // A fixed clock makes the whole log line predictable: "[dd/MM/yyyy - HH:mm:ss]
        // module::procedure" followed by CRLF.
        setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(21, 7, 3)); });
        gLogStatus = QStringLiteral("ON");
        traceProcedure("frmMain", "cmdBackup_Click");
        traceProcedure("basGeneral", "OpenDb");
        // gCurrentProc holds the last traced "module::procedure" pair.
        QCOMPARE(gCurrentProc, QStringLiteral("basGeneral::OpenDb"));
        QCOMPARE(readFile(folder.file("merivolo3.log")),
                 QByteArray("[05/03/2026 - 21:07:03] frmMain::cmdBackup_Click\r\n"
                            "[05/03/2026 - 21:07:03] basGeneral::OpenDb\r\n"));
        // Appended to, never truncated.
        traceProcedure("frmAbout", "Form_Load");
        QVERIFY(readFile(folder.file("merivolo3.log")).endsWith("] frmAbout::Form_Load\r\n"));
        // Three traces give exactly three lines, so each call adds one line and earlier lines are
        // kept.
        QCOMPARE(readFile(folder.file("merivolo3.log")).count('\n'), 3);
    }

    void traceLogNeedsOnExactly_data()
    {
        // Only the exact text "ON" turns the log on. Lowercase, mixed case, a trailing blank,
        // "OFF" and the empty text all leave it off.
        QTest::addColumn<QString>("status");
        QTest::newRow("on") << "on";
        QTest::newRow("On") << "On";
        QTest::newRow("ON with blank") << "ON ";
        QTest::newRow("OFF") << "OFF";
        QTest::newRow("empty") << "";
    }
    void traceLogNeedsOnExactly()
    {
        QFETCH(QString, status);
        TestFolder folder;
        gLogStatus = status;
        traceProcedure("frmMain", "cmdBackup_Click");
        // addToLog obeys the same switch as traceProcedure. The current procedure is recorded even
        // while the log is off.
        addToLog("direct");
        QCOMPARE(gCurrentProc, QStringLiteral("frmMain::cmdBackup_Click"));
        QVERIFY(!QFile::exists(folder.file("merivolo3.log")));
    }

    void unwritableLogIsReportedOnceWithoutRecursion()
    {
        TestFolder folder;
        TracingSink sink;
        // A folder where the log file should be: no user, root included, can
        // open it for appending.
        QVERIFY(QDir().mkdir(folder.file("merivolo3.log")));
        gLogStatus = QStringLiteral("ON");
        traceProcedure("frmMain", "Form_Activate");
        traceProcedure("frmMain", "cmdBackup_Click");
        traceProcedure("basGeneral", "OpenDb");
        // Three traces fail, but only one message is shown. After the first failure, later traces
        // do not report again.
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.maxDepth, 1);
        QVERIFY(sink.shown[0].prompt.startsWith("Error 75 ("));
        QVERIFY(sink.shown[0].prompt.endsWith(") in procedure addToLog of Modulo basGeneralCustom"));
        // The message box is shown with style 48.
        QCOMPARE(sink.shown[0].style, 48);
        // The program goes on: the procedure is still recorded.
        QCOMPARE(gCurrentProc, QStringLiteral("basGeneral::OpenDb"));
    }

    void logFolderLostWhileRunning()
    {
        TestFolder folder;
        TracingSink sink;
        gLogStatus = QStringLiteral("ON");
        traceProcedure("frmMain", "Form_Load");
        QVERIFY(QFile::exists(folder.file("merivolo3.log")));
        // The folder is then reached through a plain file: no user, root
        // included, can make the log there.
        writeFile(folder.file("plain"), "not a folder");
        // The path runs through a regular file, so the folder can never be created. Moving the
        // application folder there mid-run stands for a log folder that is lost while the program
        // runs.
        const QString dir = folder.file("plain") + "/log";
        setAppFolder(dir);
        traceProcedure("frmMain", "Form_Activate");
        traceProcedure("frmMain", "cmdInfo_Click");
        // As with the unwritable file, two failing traces give a single Error 75, with no nested
        // report.
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.maxDepth, 1);
        QVERIFY(sink.shown[0].prompt.startsWith("Error 75 ("));
        QVERIFY(!QFile::exists(dir + "/merivolo3.log"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
