/*
 * Gives each test a scratch application folder with a fixed clock and, on request, a fresh
 * database built from the schema script: a SQLite file, or a uniquely named database on the
 * MariaDB test server when SOCIVANT_TEST_ON_SERVER is defined. exec, scalar and rows run SQL
 * directly through the SQLite C API or the MariaDB client, while reader, otherDesk and
 * holdRegister open program connections the way a second desk would. The string helpers write
 * failing triggers and missing-table message fragments in the dialect of the backend in use.
 * RecordingSink installs itself as the message sink for its lifetime, records each box shown and
 * answers yes/no questions from a queue.
 */
#include "TestFolder.h"
#include "AppFolder.h"
#include "Clock.h"
#include "Database.h"
#include "Globals.h"
#include "Settings.h"

#include "RuntimeError.h"
#include "SqliteComponent.h"
#ifdef SOCIVANT_TEST_ON_SERVER
#include "ConnectionString.h"
#include "MariaDbConnection.h"
#include <mysql.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>

namespace {
// Aborts the test run on an unreadable file, whereas readFile returns an empty array so that
// callers can test for a missing file.
QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}
} // namespace

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly replaces any existing content; a file that cannot be opened aborts the run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

bool TestFolder::onServer()
{
#ifdef SOCIVANT_TEST_ON_SERVER
    return true;
#else
    return false;
#endif
}

// Both forms abort the triggering statement with the given message: SIGNAL with SQLSTATE 45000 on
// the server, RAISE(ABORT) on SQLite. The arguments are pasted in unchanged, so the message must
// not contain a single quote.
QString TestFolder::failingTrigger(const QString &name, const QString &event, const QString &table,
                                   const QString &message)
{
    if (onServer())
        return QStringLiteral(
                   "CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%4';")
            .arg(name, event, table, message);
    return QStringLiteral("CREATE TRIGGER %1 %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END;")
        .arg(name, event, table, message);
}

// Returns a fragment to look for inside an error text, in the wording of the backend in use.
QString TestFolder::noSuchTable(const QString &table)
{
    // The server names tables in lower case (lower_case_table_names=1).
    return onServer() ? table.toLower() + QStringLiteral("' doesn't exist)")
                      : QStringLiteral("(no such table: ") + table + QLatin1Char(')');
}

// The environment variable names a directory; the socket, the port file and other server files all
// sit in it.
QString TestFolder::serverSocket()
{
    const QByteArray dir = qgetenv("SOCIVANT_TEST_MARIADB");
    if (dir.isEmpty())
        qFatal("SOCIVANT_TEST_MARIADB names no test server: run the tests through ctest");
    return QString::fromLocal8Bit(dir) + QStringLiteral("/main.sock");
}

// A missing, empty or non-numeric port file gives 0 and aborts the run.
int TestFolder::serverPort()
{
    const QByteArray port = readFile(QFileInfo(serverSocket()).path() + QStringLiteral("/main.port")).trimmed();
    if (port.toInt() <= 0)
        qFatal("the test server wrote no port");
    return port.toInt();
}

QString TestFolder::serverFile(const QString &name)
{
    return QFileInfo(serverSocket()).path() + QLatin1Char('/') + name;
}

QString TestFolder::caseSensitiveServerSocket()
{
    return QFileInfo(serverSocket()).path() + QStringLiteral("/case.sock");
}

#ifdef SOCIVANT_TEST_ON_SERVER
namespace {
// Runs a script of several statements on the test server as root, on a
// session set up as the program's (quotes doubled, no backslash escapes).
void serverScript(const QString &database, const QString &sql)
{
    // Connects as root over the socket with multi-statement mode, so a whole script goes in one
    // query. An empty database name connects with no default database, which is what the CREATE
    // and DROP DATABASE scripts need.
    MYSQL *m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray socket = TestFolder::serverSocket().toUtf8();
    const QByteArray db = database.toUtf8();
    if (!mysql_real_connect(m, nullptr, "root", "", db.isEmpty() ? nullptr : db.constData(), 0, socket.constData(),
                            CLIENT_MULTI_STATEMENTS))
        qFatal("the test server does not answer at %s: %s", socket.constData(), mysql_error(m));
    // Test scripts may join texts with "||" as on SQLite.
    const QByteArray script = "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES,PIPES_AS_CONCAT';"
        + sql.toUtf8();
    // Every statement's result set is freed in turn. mysql_next_result returns 0 while more
    // results follow, -1 after the last and a positive value when a statement failed, so only rc >
    // 0 is an error.
    int rc = mysql_real_query(m, script.constData(), static_cast<unsigned long>(script.size()));
    while (rc == 0) {
        if (MYSQL_RES *r = mysql_store_result(m))
            mysql_free_result(r);
        rc = mysql_next_result(m);
    }
    if (rc > 0)
        qFatal("SQL failed on the test server: %s", mysql_error(m));
    mysql_close(m);
}
} // namespace
#endif

// The folder and clock are set before any database work, so everything the program writes lands
// here with repeatable timestamps.
TestFolder::TestFolder(bool withDatabase)
{
    startNewRun();
    setAppFolder(m_dir.path());
    setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); });
#ifdef SOCIVANT_TEST_ON_SERVER
    // The process ID plus a per-process serial keeps database names apart both across test
    // processes run in parallel and across several folders in one process.
    static int serial = 0;
    m_database = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // The desks' way in, as docs/server.md sets it up: over TCP
    // ("localhost" with a port), a user with a password and its grants.
    m_connection = QStringLiteral("Driver={MariaDB ODBC 3.1 Driver};Server=localhost;Port=%1;Database=%2;"
                                  "Uid=scrivania;Pwd=una password;Option=3;")
                       .arg(serverPort())
                       .arg(m_database);
    // The program reads its connection from this file; files() leaves it out so that folder
    // listings match those on SQLite.
    writeFile(file(QStringLiteral("mysqlconf.ini")), m_connection.toUtf8() + "\r\n");
    // A database left over from an earlier run of the same name is dropped first.
    serverScript(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(m_database));
    // Without a database only the connection file exists, so tests can watch the program create
    // the database itself.
    if (withDatabase) {
        serverScript(QString(),
                     QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_nopad_as_ci;")
                         .arg(m_database));
        exec(readAll(QStringLiteral(SOCIVANT_DATA_DIR "/mariadb/schema.sql")));
    }
#else
    // Running the schema through exec creates the SQLite file at dbPath.
    if (withDatabase)
        exec(readAll(QStringLiteral(SOCIVANT_DATA_DIR "/schema.sql")));
#endif
}

// The reader is closed before the database is reset and, on the server, dropped, because an open
// connection would hold it.
TestFolder::~TestFolder()
{
    m_reader.reset();
    resetDatabase();
    setClock({});
    setAppFolder(QString());
#ifdef SOCIVANT_TEST_ON_SERVER
    serverScript(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(m_database));
#endif
}

void TestFolder::exec(const QString &sql) const
{
#ifdef SOCIVANT_TEST_ON_SERVER
    serverScript(m_database, sql);
#else
    // Each call opens and closes its own connection, separate from the program's.
    sqlite3 *db = nullptr;
    if (sqlite3_open(dbPath().toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(dbPath()));
    char *err = nullptr;
    // sqlite3_exec runs every statement in the script; the error text is copied before it is freed
    // and the run aborts.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        sqlite3_close(db);
        qFatal("SQL failed: %s", qPrintable(msg));
    }
    sqlite3_close(db);
#endif
}

QString TestFolder::scalar(const QString &sql) const
{
#ifdef SOCIVANT_TEST_ON_SERVER
    // A failing query, no row and an SQL NULL all give an empty string, as on SQLite.
    try {
        const auto rs = reader().query(sql);
        return rs->eof() ? QString() : rs->text(0);
    } catch (const RuntimeError &) {
        return QString();
    }
#else
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        if (const unsigned char *t = sqlite3_column_text(st, 0))
            out = QString::fromUtf8(reinterpret_cast<const char *>(t));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
#endif
}

// Each row becomes its fields joined by spaces, with NULL written as "null": a row (1, NULL) reads
// "1 null". A bad query throws on the server and aborts on SQLite.
QStringList TestFolder::rows(const QString &sql) const
{
    QStringList out;
#ifdef SOCIVANT_TEST_ON_SERVER
    for (auto rs = reader().query(sql); !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i)
            fields << (rs->isNull(i) ? QStringLiteral("null") : rs->text(i));
        out << fields.join(QLatin1Char(' '));
    }
#else
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("query failed: %s", sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList fields;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            fields << (t ? QString::fromUtf8(t) : QStringLiteral("null"));
        }
        out << fields.join(QLatin1Char(' '));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
#endif
    return out;
}

QStringList TestFolder::tables() const
{
    return rows(onServer()
                    ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = database() "
                                     "ORDER BY table_name")
                    : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
}

void TestFolder::open() const
{
    // The type must be set before OpenDb, which connects the program's own global database.
    gDbType = QStringLiteral(SOCIVANT_DB_TYPE);
    OpenDb();
}

QStringList TestFolder::files(bool withHidden) const
{
    QStringList out = QDir(path()).entryList(withHidden ? QDir::Files | QDir::Hidden : QDir::Files);
    if (onServer())
        out.removeAll(QStringLiteral("mysqlconf.ini"));
    return out;
}

// On the server this asks root whether the schema exists; on SQLite it checks whether the database
// file exists.
bool TestFolder::registerExists() const
{
#ifdef SOCIVANT_TEST_ON_SERVER
    MariaDbConnection root;
    root.open(parseConnectionString(QStringLiteral("Socket=%1;Database=mysql;Uid=root;").arg(serverSocket())));
    const auto rs = root.query(
        QStringLiteral("select count(*) from information_schema.schemata where schema_name = '%1'").arg(m_database));
    return rs->text(0) != QLatin1String("0");
#else
    return QFile::exists(dbPath());
#endif
}

// The connection is opened on first use and kept; PIPES_AS_CONCAT is appended to the session's
// existing mode, not put in its place.
DbConnection &TestFolder::reader() const
{
    if (!m_reader) {
        m_reader = otherDesk();
        // Test queries may join texts with "||" as on SQLite.
        if (onServer())
            m_reader->execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT')"));
    }
    return *m_reader;
}

// Each call opens a new connection that the caller owns, like a second desk on the same database.
std::unique_ptr<DbConnection> TestFolder::otherDesk() const
{
#ifdef SOCIVANT_TEST_ON_SERVER
    auto c = std::make_unique<MariaDbConnection>();
    c->open(parseConnectionString(m_connection));
#else
    auto c = std::make_unique<SqliteComponent>();
    c->open(dbPath());
#endif
    return c;
}

// The lock lasts as long as the returned connection lives.
std::unique_ptr<DbConnection> TestFolder::holdRegister(const QString &table) const
{
#ifdef SOCIVANT_TEST_ON_SERVER
    // As an administrator: the desks' account may not lock tables.
    auto c = std::make_unique<MariaDbConnection>();
    c->open(parseConnectionString(QStringLiteral("Socket=%1;Database=%2;Uid=root;").arg(serverSocket(), m_database)));
    c->execute(QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
    // The program's own session waits only one second for a lock, so a statement blocked by the
    // held table fails quickly instead of hanging.
    if (DbConnection *program = dbConnection())
        program->execute(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    return c;
#else
    Q_UNUSED(table);
    auto c = otherDesk();
    // On SQLite an exclusive transaction locks the whole file, so the table name is not used.
    c->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    return c;
#endif
}

// From construction to destruction every message box goes to this sink.
RecordingSink::RecordingSink()
{
    setMessageSink(this);
}

RecordingSink::~RecordingSink()
{
    setMessageSink(nullptr);
}

// Every box is recorded. A yes/no question takes the next queued answer; an empty queue fails the
// test and returns None. Any other style is answered Ok.
int RecordingSink::myMsgBox(const QString &prompt, int buttons, const QString &title)
{
    shown << Shown{prompt, buttons, title, false};
    if (buttons == MsgStyle::YesNo) {
        if (answers.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unanswered question: ") + prompt), __FILE__, __LINE__);
            return MsgResult::None;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return MsgResult::Ok;
}

void RecordingSink::plainMsgBox(const QString &text)
{
    shown << Shown{text, 0, QString(), true};
}

// Prompts come back in the order shown, plain boxes included.
QStringList RecordingSink::prompts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.prompt;
    return out;
}
