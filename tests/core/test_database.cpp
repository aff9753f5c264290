// The connection of the build's back-end (the SQLite component, or the
// MariaDB connection on the test server) and the data-access layer over it:
// one connection per run, one shared result set, statements that report
// their own failures.
#include "AppFolder.h"
#include "ConnectionString.h"
#include "Database.h"
#include "Globals.h"
#include "RuntimeError.h"
#include "Settings.h"
#include "SqliteComponent.h"
#include "TestFolder.h"
#ifdef SOCIVANT_TEST_ON_SERVER
#include "MariaDbConnection.h"
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <sqlite3.h>
#include <thread>

// A start that refuses the register says so once, with the reason in the
// same box.
void refusedStart(const RecordingSink &sink, const QString &reason)
{
    QCOMPARE(sink.shown.size(), 1);
    const QString shown = sink.shown[0].prompt;
    QVERIFY2(shown.startsWith(QLatin1String("Impossibile connettersi al database\n\n")), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
}

#ifdef SOCIVANT_TEST_ON_SERVER
// Passes the bytes of every desk that connects to its port on 127.0.0.1 on
// to the server and back; while it holds, what the server sends is kept
// back (the network between them lost it, as far as the desk can tell).
class Relay {
public:
    explicit Relay(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || listen(m_listen, 8) != 0
            || getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            qFatal("the relay has no port");
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
        for (const auto &[desk, server] : m_pairs) {
            close(desk);
            close(server);
        }
        close(m_listen);
    }
    int port() const { return m_port; }
    std::atomic<bool> holding{false};
    std::atomic<int> connections{0};

private:
    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto &[desk, server] : m_pairs) {
                fds.push_back({desk, POLLIN, 0});
                fds.push_back({server, short(holding ? 0 : POLLIN), 0});
            }
            if (poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                accepted();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                const size_t pair = (i - 1) / 2;
                if (std::find(m_closed.begin(), m_closed.end(), pair) != m_closed.end())
                    continue;
                const bool fromDesk = (i - 1) % 2 == 0;
                const int from = fromDesk ? m_pairs[pair].first : m_pairs[pair].second;
                const int to = fromDesk ? m_pairs[pair].second : m_pairs[pair].first;
                char buf[16384];
                const ssize_t n = read(from, buf, sizeof buf);
                if (n <= 0 || write(to, buf, size_t(n)) != n) {
                    // one side closed: so does the other, and the pair goes
                    shutdown(m_pairs[pair].first, SHUT_RDWR);
                    shutdown(m_pairs[pair].second, SHUT_RDWR);
                    m_closed.push_back(pair);
                }
            }
            for (auto it = m_closed.rbegin(); it != m_closed.rend(); ++it) {
                close(m_pairs[*it].first);
                close(m_pairs[*it].second);
                m_pairs.erase(m_pairs.begin() + qsizetype(*it));
            }
            m_closed.clear();
        }
    }
    void accepted()
    {
        const int desk = accept(m_listen, nullptr, nullptr);
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(m_serverPort));
        if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            qFatal("the relay cannot reach the server");
        m_pairs.emplace_back(desk, server);
        ++connections;
    }
    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<size_t> m_closed;
    std::thread m_thread;
};

// The desks' connection string to a server at a port on 127.0.0.1, over
// TLS checked against the test run's authority.
QString tlsConnection(int port, const QString &database)
{
    return QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;Uid=scrivania;Pwd=una password;"
                          "SSLMODE=VERIFY_IDENTITY;SSLCA=%3;")
        .arg(port)
        .arg(database, TestFolder::serverFile(QStringLiteral("ca.pem")));
}

// Every message shown says nothing was undone.
bool noneSaysUndone(const RecordingSink &sink)
{
    for (const auto &s : sink.shown)
        if (s.prompt.contains(QLatin1String("undone")))
            return false;
    return true;
}
#endif

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void backEndNameIsCaseSensitive_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected"); // which test says yes: "S", "A", "M" or ""
        QTest::newRow("SqlLite") << "SqlLite"
                                 << "S";
        QTest::newRow("sqllite") << "sqllite"
                                 << "";
        QTest::newRow("Access") << "Access"
                                << "A";
        QTest::newRow("MySql") << "MySql"
                               << "M";
        QTest::newRow("MYSQL") << "MYSQL"
                               << "";
    }
    void backEndNameIsCaseSensitive()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        gDbType = type;
        QCOMPARE(QString(isSqlLite() ? "S" : "") + (isAccess() ? "A" : "") + (isMySql() ? "M" : ""), expected);
    }

    void connectionReadsRows()
    {
        TestFolder folder;
        folder.exec(
            "create table t (Id integer, Name text); insert into t values (1, 'Rossi'), (2, null);"
            "INSERT INTO Pagamenti (PagamentiID, Importo, DataPagamento) VALUES (7, 12.5, '2026-03-05 09:07:03');"
            "INSERT INTO Pagamenti (PagamentiID, Importo, DataPagamento) VALUES (8, 10, NULL);");
        const auto db = folder.otherDesk();
        auto rs = db->query("select Id as Chiave, Name from t order by Id");
        QCOMPARE(rs->fieldName(0), QStringLiteral("Chiave"));
        QCOMPARE(rs->value("chiave").toLongLong(), 1LL); // names compared without case
        QCOMPARE(rs->value("NAME").toString(), QStringLiteral("Rossi"));
        rs->moveNext();
        QVERIFY(rs->isNull(1));
        QVERIFY(!rs->value("Name").isValid());
        QCOMPARE(rs->text(1), QString());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs->value("Nothing"));
        rs->moveNext();
        QVERIFY(rs->eof());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs->value(0));

        auto none = db->query("select * from Anagrafica where 1 = 0");
        QVERIFY(none->isOpen());
        QVERIFY(none->eof());

        // Amounts and dates read alike on every back-end: numbers as numbers,
        // the date as its text, an amount without trailing zeros.
        auto pay = db->query("select PagamentiID, Importo, DataPagamento from Pagamenti order by PagamentiID");
        QCOMPARE(pay->value(0).typeId(), QMetaType::LongLong);
        QCOMPARE(pay->value(1).toDouble(), 12.5);
        QCOMPARE(pay->text(1), QStringLiteral("12.5"));
        QCOMPARE(pay->text(2), QStringLiteral("2026-03-05 09:07:03"));
        pay->moveNext();
        QCOMPARE(pay->text(1), QStringLiteral("10"));
        QVERIFY(pay->isNull(2));
    }

    void connectionRefusesASecondStatement()
    {
        TestFolder folder;
        folder.exec("create table t (x text); insert into t values ('keep');");
        const auto db = folder.otherDesk();
        QVERIFY_THROWS_EXCEPTION(RuntimeError, db->execute("update t set x = 'a'; drop table t"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, db->query("select x from t; delete from t"));
        QCOMPARE(folder.scalar("select x from t"), QStringLiteral("keep")); // neither half ran
        QCOMPARE(db->execute("update t set x = 'b';  "), 1);
        QCOMPARE(db->execute("update t set x = 'b'"), 1); // matched, though unchanged, as on SQLite
        QCOMPARE(db->execute(""), 0);
    }

    void openDbOncePerRun()
    {
        TestFolder folder;
        RecordingSink sink;
        setAppFolder(folder.path() + QLatin1Char('/')); // no second separator
        folder.open();
        QVERIFY(isDbOpen());
        if (!TestFolder::onServer()) { // a server has no file name or path
            QCOMPARE(gDbFileName, QStringLiteral("socivant.db3"));
            QCOMPARE(gDbPath, folder.dbPath());
        }
        DbConnection *first = dbConnection();
        gDbPath = QStringLiteral("changed");
        QVERIFY(OpenDb());
        QCOMPARE(dbConnection(), first);
        QCOMPARE(gDbPath, QStringLiteral("changed"));
        QVERIFY(sink.shown.isEmpty());
    }

    void failedOpenIsReportedAndCreatesNothing()
    {
        TestFolder folder(false);
        RecordingSink sink;
        folder.open();
        QVERIFY(!isDbOpen());
        refusedStart(sink, TestFolder::onServer() ? "Unknown database" : "unable to open database file");
        QCOMPARE(sink.shown[0].style, 16);
        QVERIFY(!OpenDb()); // not tried again
        QVERIFY(!gDbExecute("create table x (a)"));
        QCOMPARE(sink.shown.size(), 2);
        QVERIFY(!folder.registerExists());
    }

    void emptyOrForeignFileIsNotARegister_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text file") << QByteArray("name;surname\r\nRossi;Mario\r\n");
    }

    void emptyOrForeignFileIsNotARegister()
    {
        QFETCH(QByteArray, content);
        if (TestFolder::onServer())
            QSKIP("a register file of SQLite");
        TestFolder folder(false);
        RecordingSink sink;
        QFile f(folder.dbPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        folder.open();
        QVERIFY(!isDbOpen());
        refusedStart(sink, "file is not a database");
        QFile back(folder.dbPath());
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), content); // left exactly as it was
    }

    // Garbage in one page of a register, wherever it lies (the members fill
    // hundreds of pages, so one deep inside their table is read only by a
    // check of every page): the open refuses it before any statement runs,
    // so the file stays exactly as it was and no journal is left beside it.
    void damagedRegisterIsRefusedUntouched_data()
    {
        QTest::addColumn<QString>("page"); // which page gets the garbage
        QTest::addColumn<int>("bytes");    // how many bytes of it, from its middle
        QTest::newRow("member leaf page")
            << "select pageno from dbstat where name = 'Anagrafica' and pagetype = 'leaf' limit 1 offset 3" << 4096;
        QTest::newRow("member leaf page deep inside the register")
            << "select pageno from dbstat where name = 'Anagrafica' and pagetype = 'leaf' limit 1 offset "
               "(select count(*) / 2 from dbstat where name = 'Anagrafica' and pagetype = 'leaf')"
            << 4096;
        QTest::newRow("member interior page")
            << "select pageno from dbstat where name = 'Anagrafica' and pagetype = 'internal'" << 4096;
        QTest::newRow("overflow page of a long note")
            << "select pageno from dbstat where name = 'Anagrafica' and pagetype = 'overflow' limit 1" << 4096;
        QTest::newRow("64 bytes inside a payment page")
            << "select pageno from dbstat where name = 'Pagamenti' and pagetype = 'leaf' limit 1 offset 1" << 64;
    }
    void damagedRegisterIsRefusedUntouched()
    {
        QFETCH(QString, page);
        QFETCH(int, bytes);
        if (TestFolder::onServer())
            QSKIP("a register file of SQLite");
        TestFolder folder;
        QString rows = QStringLiteral("BEGIN;");
        for (int i = 0; i < 20000; ++i)
            rows += QStringLiteral(
                        "INSERT INTO Anagrafica (Cognome, Nome, NoteAnagrafica) VALUES ('Rossi %1', 'Anna', '%2');"
                        "INSERT INTO Pagamenti (ANAGRAFICAID, Importo, Causale) VALUES (%1, 12.5, 'Quota');")
                        .arg(i)
                        .arg(QString(i == 7 ? 10000 : 100, QLatin1Char('n')));
        folder.exec(rows + QStringLiteral("COMMIT;"));
        QVERIFY(folder.scalar("select count(*) from dbstat where name = 'Anagrafica'").toInt() > 600);
        const int pageNo = folder.scalar(page).toInt();
        QVERIFY(pageNo > 1);
        QByteArray file = readFile(folder.dbPath());
        QRandomGenerator garbage(pageNo);
        for (int i = 0; i < bytes; ++i)
            file[qsizetype(pageNo - 1) * 4096 + (4096 - bytes) / 2 + i] = char(garbage.bounded(256));
        writeFile(folder.dbPath(), file);

        RecordingSink sink;
        folder.open();
        QVERIFY(!isDbOpen());
        refusedStart(sink, "database disk image is malformed");
        QCOMPARE(sink.shown[0].style, 16);
        QCOMPARE(readFile(folder.dbPath()), file);
        for (const char *beside : {"-journal", "-wal", "-shm"})
            QVERIFY(!QFile::exists(folder.dbPath() + QLatin1String(beside)));
    }

    // Another program holding the register: the open waits for it once and
    // then gives up without writing; a lock released during the wait lets the
    // start go on as usual, start-up statements included.
    void lockedRegisterIsWaitedForOnce()
    {
        if (TestFolder::onServer())
            QSKIP("a register file of SQLite");
        const int wait = 400;
        SqliteComponent::setOpenWait(wait);
        auto restore = qScopeGuard([] { SqliteComponent::setOpenWait(SqliteComponent::kOpenWaitMs); });
        TestFolder folder;
        const QByteArray before = readFile(folder.dbPath());
        const auto holder = [&](const char *begin) {
            sqlite3 *db = nullptr;
            sqlite3_open(folder.dbPath().toUtf8().constData(), &db);
            if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
                qFatal("cannot lock the register");
            return db;
        };
        for (const char *lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
            sqlite3 *other = holder(lock);
            RecordingSink sink;
            QElapsedTimer t;
            t.start();
            folder.open();
            const qint64 waited = t.elapsed();
            QVERIFY(!isDbOpen());
            refusedStart(sink, "database is locked");
            QVERIFY2(waited >= wait - 50 && waited < 4 * wait, qPrintable(QString::number(waited)));
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            QCOMPARE(readFile(folder.dbPath()), before);
            resetDatabase();
        }

        SqliteComponent::setOpenWait(5000);
        sqlite3 *other = holder("BEGIN EXCLUSIVE");
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        RecordingSink sink;
        QElapsedTimer t;
        t.start();
        folder.open();
        AggiornaDatabase();
        release.join();
        sqlite3_close(other);
        QVERIFY(isDbOpen());
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(sink.shown.isEmpty());
        QCOMPARE(folder.scalar("select value from settings where mnemocode = 'NUMERLAN'"), QStringLiteral("2"));
    }

    void mySqlWithoutConfigurationFile()
    {
        TestFolder folder;
        RecordingSink sink;
        QFile::remove(folder.file("mysqlconf.ini"));
        gDbType = QStringLiteral("MySql");
        QVERIFY(!OpenDb());
        refusedStart(sink, QStringLiteral("mysqlconf.ini not found in ") + folder.path());
        QCOMPARE(sink.shown[0].style, 16);
    }

    void executeTellsWhetherTheStatementTookEffect()
    {
        TestFolder folder;
        RecordingSink sink;
        folder.open();
        int rows = -1;
        QVERIFY(gDbExecute("insert into TipologiaPersone (Tipologia) values ('Socio')", &rows));
        QCOMPARE(rows, 1);
        QVERIFY(!gDbExecute("insert into NoSuchTable values (1)"));
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY(sink.shown[0].prompt.startsWith("Error "));
        QVERIFY(sink.shown[0].prompt.endsWith(TestFolder::noSuchTable("NoSuchTable")
                                              + " in procedure gDbExecute of Modulo basGeneral"));
        QCOMPARE(sink.shown[0].style, 48);
        QCOMPARE(sink.shown[0].title, QStringLiteral("Merivolo"));
        // The caller's next statement still runs; identifiers ignore case.
        QVERIFY(gDbExecute("update tipologiapersone set TIPOLOGIA = 'X'"));
        QCOMPARE(folder.scalar("select Tipologia from TipologiaPersone"), QStringLiteral("X"));
        QCOMPARE(sink.shown.size(), 1);
    }

    void quietExecuteShowsNothing()
    {
        TestFolder folder;
        RecordingSink sink;
        folder.open();
        QVERIFY(gDbExecuteQuiet("create table q (a varchar(20) primary key)"));
        QVERIFY(gDbExecuteQuiet("insert into q values ('k')"));
        QVERIFY(!gDbExecuteQuiet("insert into q values ('k')"));
        QVERIFY(!gDbExecuteQuiet("create table q (a varchar(20) primary key)"));
        QVERIFY(sink.shown.isEmpty());
        QCOMPARE(folder.scalar("select count(*) from q"), QStringLiteral("1"));
    }

    void sharedResultSet()
    {
        TestFolder folder;
        RecordingSink sink;
        folder.open();
        CloseDb(); // nothing run yet: nothing to say
        QVERIFY(gRsOpen("select 'Socio' as Tipologia"));
        QCOMPARE(rs()->value("tipologia").toString(), QStringLiteral("Socio"));
        CloseDb();
        CloseDb();
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs());
        QVERIFY(gRsOpen("select * from TipologiaPersone"));
        QVERIFY(rs()->eof());
        CloseDb();
        QVERIFY(sink.shown.isEmpty());
        // A failed query leaves the result set as it was and is reported once.
        const auto before = gRs;
        QVERIFY(!gRsOpen("select nothing from nowhere"));
        QCOMPARE(gRs, before);
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY(sink.shown[0].prompt.endsWith(") in procedure gRsOpen of Modulo basGeneral"));
        // A set held by a loop keeps its rows when a setting read inside the
        // loop runs its own query into gRs and closes it.
        gDbExecuteQuiet("create table settings (mnemocode varchar(64) primary key, value text)");
        QVERIFY(gDbExecuteQuiet("insert into settings (mnemocode, value) values ('HELD', 'x')"));
        QVERIFY(gRsOpen("select 1 union all select 2 union all select 3"));
        const std::shared_ptr<Recordset> held = rs();
        QStringList seen;
        while (!held->eof()) {
            seen << held->text(0) + getSetting("HELD");
            held->moveNext();
        }
        QCOMPARE(seen, (QStringList{"1x", "2x", "3x"}));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs()); // the setting's read closed gRs
    }

    void connectionStringIsReadLikeODBC()
    {
        const ServerAddress a = parseConnectionString(
            "Driver={MySQL ODBC 8.0 Unicode Driver};Server=db.local;Port=3306;Database=soci;Uid=segreteria;Pwd=x;Option=3;");
        QCOMPARE(a.host, QStringLiteral("db.local"));
        QCOMPARE(a.port, 3306u);
        QCOMPARE(a.database, QStringLiteral("soci"));
        QCOMPARE(a.user, QStringLiteral("segreteria"));
        QCOMPARE(a.password, QStringLiteral("x"));
        QCOMPARE(a.socket, QString());
        // Keys in any case, their other names, braces holding ";" and "}}",
        // blanks around, a piece without "=", no final ";".
        const ServerAddress b = parseConnectionString(
            "provider=MSDASQL; SERVER = 10.0.0.7 ;db=Soci Aurora;USER=ann;password={p;w}}d };junk;SOCKET=/run/my.sock");
        QCOMPARE(b.host, QStringLiteral("10.0.0.7"));
        QCOMPARE(b.port, 0u);
        QCOMPARE(b.database, QStringLiteral("Soci Aurora"));
        QCOMPARE(b.user, QStringLiteral("ann"));
        QCOMPARE(b.password, QStringLiteral("p;w}d "));
        QCOMPARE(b.socket, QStringLiteral("/run/my.sock"));
        QCOMPARE(parseConnectionString(QString()).database, QString());
    }

    // Two desks adding at once: each one's new key is the row it inserted,
    // and no row is lost.
    void twoDesksInterleaved()
    {
        TestFolder folder;
        RecordingSink sink;
        folder.open();
        const auto other = folder.otherDesk();
        const int rounds = 500;
        for (int i = 0; i < rounds; ++i) {
            const bool member = i % 2 == 0;
            const QString mine = member ? QStringLiteral("INSERT INTO Anagrafica (Cognome) VALUES ('Qui %1')").arg(i)
                                        : QStringLiteral("INSERT INTO Pagamenti (Causale) VALUES ('Qui %1')").arg(i);
            const QString theirs = QString(mine).replace(QLatin1String("Qui"), QLatin1String("Li"));
            QVERIFY(gDbExecute(mine));
            other->execute(theirs);
            const QString table = member ? QStringLiteral("Anagrafica") : QStringLiteral("Pagamenti");
            const QString key = member ? QStringLiteral("ANAGRAFICAID") : QStringLiteral("PagamentiID");
            const QString what = member ? QStringLiteral("Cognome") : QStringLiteral("Causale");
            const QString sql = QStringLiteral("select %1 from %2 where %3 = %4").arg(what, table, key);
            QCOMPARE(folder.scalar(sql.arg(lastInsertedKey())), QStringLiteral("Qui %1").arg(i));
            QCOMPARE(folder.scalar(sql.arg(other->lastInsertId())), QStringLiteral("Li %1").arg(i));
        }
        QCOMPARE(folder.scalar("select count(*) from Anagrafica"), QString::number(rounds));
        QCOMPARE(folder.scalar("select count(*) from Pagamenti"), QString::number(rounds));
        QVERIFY(sink.shown.isEmpty());
    }

    // What ends the start on a server: the opener's message, no connection,
    // and the register as it was.
    void serverThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("connection"); // %1: the test server's socket, %2: the register
        QTest::addColumn<QByteArray>("file");    // "mysqlconf.ini" as written; "-" for none
        QTest::addColumn<QString>("reason");     // what the one message says under the opener's words
        QTest::newRow("unreachable") << "Server=127.0.0.1;Port=1;Database=%2;Uid=root;Pwd=;" << QByteArray()
                                     << "server not reachable at 127.0.0.1:1";
        QTest::newRow("wrong password") << "Socket=%1;Database=%2;Uid=segreteria;Pwd=wrong;" << QByteArray()
                                        << "Access denied for user 'segreteria'";
        QTest::newRow("unknown database")
            << "Socket=%1;Database=nessuno;Uid=root;Pwd=;" << QByteArray() << "Unknown database 'nessuno'";
        QTest::newRow("no database named") << "Socket=%1;Uid=root;Pwd=;" << QByteArray() << "No database named";
        QTest::newRow("table names with case")
            << "Socket=%3;Database=mysql;Uid=root;Pwd=;" << QByteArray() << "lower_case_table_names=0";
        QTest::newRow("TLS asked, none offered")
            << "Socket=%3;Database=mysql;Uid=root;Pwd=;SSLMODE=REQUIRED;" << QByteArray() << "TLS";
        QTest::newRow("TLS key not understood")
            << "Socket=%1;Database=%2;Uid=root;Pwd=;SSLCRL=/x.pem;" << QByteArray() << "SSLCRL";
        QTest::newRow("CA file missing")
            << "Server=127.0.0.1;Port=%4;Database=%2;Uid=scrivania;Pwd=una password;SSLMODE=VERIFY_CA;SSLCA=ca-x.pem;"
            << QByteArray() << "SslCa names %F/ca-x.pem, which cannot be read";
        QTest::newRow("empty file") << QString() << QByteArray("") << "mysqlconf.ini is empty";
        QTest::newRow("first line blank") << QString() << QByteArray("\r\nServer=x;Database=y;\r\n")
                                          << "mysqlconf.ini has no connection string on its first line";
        QTest::newRow("no file") << QString() << QByteArray("-") << "mysqlconf.ini not found in";
    }
    void serverThatCannotBeUsed()
    {
        if (!TestFolder::onServer())
            QSKIP("a server");
        QFETCH(QString, connection);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        TestFolder folder;
        folder.exec("CREATE USER IF NOT EXISTS 'segreteria'@'localhost' IDENTIFIED BY 'giusta';"
                    "GRANT ALL ON *.* TO 'segreteria'@'localhost';");
        const auto dropUser = qScopeGuard([&] { folder.exec("DROP USER IF EXISTS 'segreteria'@'localhost';"); });
        const QString ini = folder.file("mysqlconf.ini");
        if (file == "-")
            QFile::remove(ini);
        else if (!connection.isEmpty())
            writeFile(ini,
                      connection.replace("%1", TestFolder::serverSocket())
                          .replace("%2", parseConnectionString(folder.connectionString()).database)
                          .replace("%3", TestFolder::caseSensitiveServerSocket())
                          .replace("%4", QString::number(TestFolder::serverPort()))
                          .toUtf8());
        else
            writeFile(ini, file);
        RecordingSink sink;
        folder.open();
        QVERIFY(!isDbOpen());
        refusedStart(sink, reason.replace("%F", folder.path()));
        QCOMPARE(sink.shown.last().style, 16);
        QVERIFY(!gDbExecute("insert into TipologiaPersone (Tipologia) values ('x')"));
        QCOMPARE(folder.scalar("select count(*) from TipologiaPersone"), QStringLiteral("0"));
        QCOMPARE(folder.scalar("select count(*) from information_schema.tables where table_name = 'settings'"
                               " and table_schema = database()"),
                 QStringLiteral("0"));
    }

    // A lost session (the server restarted, the network dropped) fails the
    // statement that meets it, once; the next statement connects again. A
    // statement is never sent twice, and a transaction the loss undid stays
    // undone.
    void lostConnectionFailsOnceThenReconnects()
    {
#ifndef SOCIVANT_TEST_ON_SERVER
        QSKIP("a server");
#else
        TestFolder folder;
        RecordingSink sink;
        folder.open();
        const auto endSession = [&] {
            folder.exec(QStringLiteral("KILL %1;").arg(static_cast<MariaDbConnection *>(dbConnection())->sessionId()));
        };
        QVERIFY(gDbExecute("insert into TipologiaPersone (Tipologia) values ('prima')"));
        endSession();
        QVERIFY(!gDbExecute("insert into TipologiaPersone (Tipologia) values ('persa')"));
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY(sink.shown[0].prompt.endsWith(") in procedure gDbExecute of Modulo basGeneral"));
        QCOMPARE(sink.shown[0].style, 48);
        QVERIFY(gDbExecute("insert into TipologiaPersone (Tipologia) values ('dopo')"));
        QCOMPARE(folder.scalar("select group_concat(Tipologia order by TIPOLOGIAID) from TipologiaPersone"),
                 QStringLiteral("prima,dopo"));

        // Lost inside a transaction: the rest of it is not sent, nothing of it stays.
        const bool saved = inTransaction([&] {
            if (!gDbExecute("insert into TipologiaPersone (Tipologia) values ('a metà')"))
                return false;
            endSession();
            return gDbExecute("insert into Anagrafica (Cognome) values ('mai')");
        });
        QVERIFY(!saved);
        QCOMPARE(folder.scalar("select count(*) from TipologiaPersone"), QStringLiteral("2"));
        QCOMPARE(folder.scalar("select count(*) from Anagrafica"), QStringLiteral("0"));
        QVERIFY(gRsOpen("select count(*) as n from TipologiaPersone"));
        QCOMPARE(rs()->text(0), QStringLiteral("2"));
        CloseDb();

        // Lost while a query's rows are being read: the next query goes
        // out on a new connection.
        const int before = sink.shown.size();
        QVERIFY(gRsOpen("select Tipologia from TipologiaPersone"));
        endSession();
        QVERIFY(gRsOpen("select count(*) from TipologiaPersone"));
        QCOMPARE(sink.shown.size(), before);
        QCOMPARE(rs()->text(0), QStringLiteral("2"));
        CloseDb();
#endif
    }

    // A change kept waiting on another desk's lock ends before the time
    // limit with the server's refusal; the program never sends it again, and
    // the next statement works. (A server that stops answering altogether is
    // serverFrozenDuringACommit.)
    void aLockWaitEndsBeforeTheTimeLimit()
    {
#ifndef SOCIVANT_TEST_ON_SERVER
        QSKIP("a server");
#else
        MariaDbConnection::setTimeLimit(3);
        const auto restore = qScopeGuard([] { MariaDbConnection::setTimeLimit(MariaDbConnection::kTimeLimitSeconds); });
        TestFolder folder;
        folder.exec("insert into TipologiaPersone (TIPOLOGIAID, Tipologia) values (1, 'Socio')");
        RecordingSink sink;
        folder.open();
        QStringList sent;
        dbConnection()->setObserver([&](const QString &sql) { sent << sql; });
        const auto otherDesk = folder.otherDesk();
        otherDesk->execute("BEGIN");
        otherDesk->execute("UPDATE TipologiaPersone SET Tipologia = 'Altro' WHERE TIPOLOGIAID = 1");
        QElapsedTimer t;
        t.start();
        const QString change = QStringLiteral("UPDATE TipologiaPersone SET Tipologia = 'Mio' WHERE TIPOLOGIAID = 1");
        QVERIFY(!gDbExecute(change));
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(sink.shown.size(), 1);
        // A row another desk holds is the server's own answer, given before
        // the read limit: the change was refused, not lost on the way.
        QVERIFY2(sink.shown[0].prompt.startsWith(QLatin1String("Error 1205 (Lock wait timeout exceeded")),
                 qPrintable(sink.shown[0].prompt));
        otherDesk->execute("ROLLBACK");
        QVERIFY(gRsOpen("select count(*) from TipologiaPersone"));
        CloseDb();
        QCOMPARE(sent.count(change), 1);
        QCOMPARE(sink.shown.size(), 1);
#endif
    }

    // A payment's COMMIT reached the server over TLS, and the answer never
    // came back: the save is reported as of unknown outcome (it was in fact
    // written), never as undone, and the desk's next save goes out on a new
    // connection and works.
    void commitWhoseAnswerIsLost()
    {
#ifndef SOCIVANT_TEST_ON_SERVER
        QSKIP("a server");
#else
        MariaDbConnection::setTimeLimit(1);
        const auto restore = qScopeGuard([] { MariaDbConnection::setTimeLimit(MariaDbConnection::kTimeLimitSeconds); });
        TestFolder folder;
        folder.exec("INSERT INTO Anagrafica (ANAGRAFICAID, Cognome, DataScadenzaIscrizione) VALUES (1, 'Rossi', '2026-12-31 00:00:00')");
        Relay relay(TestFolder::serverPort());
        writeFile(folder.file("mysqlconf.ini"),
                  tlsConnection(relay.port(), parseConnectionString(folder.connectionString()).database).toUtf8());
        RecordingSink sink;
        folder.open();
        QVERIFY(isDbOpen());
        QStringList sent;
        dbConnection()->setObserver([&](const QString &sql) {
            sent << sql;
            if (sql == QLatin1String("COMMIT") && sent.count(sql) == 1)
                relay.holding = true;
        });
        const auto save = [](const QString &what, const QString &expiry) {
            return inTransaction([&] {
                return gDbExecute("INSERT INTO Pagamenti (ANAGRAFICAID, Importo, Causale) VALUES (1, 20, '" + what
                                  + "')")
                    && gDbExecute("UPDATE Anagrafica SET DataScadenzaIscrizione = '" + expiry + "' WHERE ANAGRAFICAID = 1");
            });
        };
        QElapsedTimer t;
        t.start();
        QVERIFY(!save("Quota", "2027-12-31 00:00:00"));
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        relay.holding = false;
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY2(sink.shown[0].prompt.contains("outcome of the statement is unknown"), qPrintable(sink.shown[0].prompt));
        QVERIFY(noneSaysUndone(sink));
        QCOMPARE(sent.count("COMMIT"), 1); // and no ROLLBACK on a connection of its own
        QCOMPARE(sent.last(), QStringLiteral("COMMIT"));
        QCOMPARE(folder.rows("SELECT Causale FROM Pagamenti"), QStringList{"Quota"});
        QCOMPARE(folder.scalar("SELECT DataScadenzaIscrizione FROM Anagrafica"), QStringLiteral("2027-12-31 00:00:00"));

        QVERIFY2(save("Seconda", "2028-12-31 00:00:00"), qPrintable(sink.prompts().join("\n")));
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(relay.connections.load(), 2);
        QCOMPARE(folder.scalar("SELECT COUNT(*) FROM Pagamenti"), QStringLiteral("2"));
#endif
    }

    // The server stops (frozen) while a COMMIT waits for its answer: the
    // wait ends at its time limit with the outcome unknown; while the server
    // stays frozen a new connection gives up in bounded time too; once it
    // runs again, the desk's next statement works.
    void serverFrozenDuringACommit()
    {
#ifndef SOCIVANT_TEST_ON_SERVER
        QSKIP("a server");
#else
        MariaDbConnection::setTimeLimit(1);
        const auto restore = qScopeGuard([] { MariaDbConnection::setTimeLimit(MariaDbConnection::kTimeLimitSeconds); });
        const pid_t server = readFile(TestFolder::serverFile("spare.pid")).trimmed().toInt();
        QVERIFY(server > 0);
        const int port = readFile(TestFolder::serverFile("spare.port")).trimmed().toInt();
        const QString database = QStringLiteral("t%1_frozen").arg(QCoreApplication::applicationPid());
        MariaDbConnection root;
        root.open(parseConnectionString(
            QStringLiteral("Socket=%1;Database=mysql;Uid=root;").arg(TestFolder::serverFile("spare.sock"))));
        root.execute("DROP DATABASE IF EXISTS " + database);
        root.execute("CREATE DATABASE " + database);
        root.execute("CREATE TABLE " + database + ".Prove (Id INT AUTO_INCREMENT PRIMARY KEY, Nota VARCHAR(20))");
        const auto dropDatabase = qScopeGuard([&] { root.execute("DROP DATABASE IF EXISTS " + database); });
        const auto resume = qScopeGuard([server] { kill(server, SIGCONT); });

        TestFolder folder;
        writeFile(folder.file("mysqlconf.ini"), tlsConnection(port, database).toUtf8());
        RecordingSink sink;
        folder.open();
        QVERIFY(isDbOpen());
        dbConnection()->setObserver([&](const QString &sql) {
            if (sql != QLatin1String("COMMIT"))
                return;
            kill(server, SIGSTOP);
            // stopped for sure before the COMMIT goes out
            while (!readFile(QStringLiteral("/proc/%1/stat").arg(server)).contains(") T "))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        const auto save = [](const QString &note) {
            return inTransaction([&] { return gDbExecute("INSERT INTO Prove (Nota) VALUES ('" + note + "')"); });
        };
        QElapsedTimer t;
        t.start();
        QVERIFY(!save("prima"));
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY2(sink.shown[0].prompt.contains("outcome of the statement is unknown"), qPrintable(sink.shown[0].prompt));
        dbConnection()->setObserver({});
        QVERIFY(!save("ferma"));
        QCOMPARE(sink.shown.size(), 2);
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));

        kill(server, SIGCONT);
        QVERIFY(save("dopo"));
        QVERIFY(gRsOpen("SELECT COUNT(*) FROM Prove WHERE Nota = 'dopo'"));
        QCOMPARE(rs()->text(0), QStringLiteral("1"));
        CloseDb();
        QCOMPARE(sink.shown.size(), 2);
        QVERIFY(noneSaysUndone(sink));
#endif
    }

    // The server closed the desk's session (ended by an administrator, its
    // idle limit): a read, or the start of a save, that meets it goes once
    // more on a new connection, so the click works; a change is never sent
    // twice.
    void closedSessionThenARead()
    {
#ifndef SOCIVANT_TEST_ON_SERVER
        QSKIP("a server");
#else
        TestFolder folder;
        folder.exec("INSERT INTO TipologiaPersone (Tipologia) VALUES ('Socio')");
        RecordingSink sink;
        folder.open();
        QStringList sent;
        dbConnection()->setObserver([&](const QString &sql) { sent << sql; });
        const auto endSession = [&] {
            folder.exec(QStringLiteral("KILL %1;").arg(static_cast<MariaDbConnection *>(dbConnection())->sessionId()));
        };
        QVERIFY(gRsOpen("SELECT COUNT(*) FROM TipologiaPersone"));
        CloseDb();
        endSession();
        QVERIFY(gRsOpen("SELECT Tipologia FROM TipologiaPersone"));
        QCOMPARE(rs()->text(0), QStringLiteral("Socio"));
        CloseDb();
        endSession();
        QVERIFY(inTransaction([] { return gDbExecute("INSERT INTO TipologiaPersone (Tipologia) VALUES ('Altro')"); }));
        QVERIFY(sink.shown.isEmpty());

        endSession();
        const QString change = QStringLiteral("UPDATE TipologiaPersone SET Tipologia = 'Mai' WHERE Tipologia = 'Altro'");
        QVERIFY(!gDbExecute(change));
        QCOMPARE(sent.count(change), 1);
        QCOMPARE(sink.shown.size(), 1);
        QVERIFY(gRsOpen("SELECT COUNT(*) FROM TipologiaPersone"));
        QCOMPARE(rs()->text(0), QStringLiteral("2"));
        CloseDb();
#endif
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
