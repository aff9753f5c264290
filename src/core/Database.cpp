/*
 * Holds the program's single database connection and the shared record set gRs, and routes all SQL
 * through them. OpenDb chooses the back-end from gDbType. SQLite opens a file beside the program,
 * MySQL connects to the server named in mysqlconf.ini when built with the MariaDB client, and
 * Access only reports a failure. dbConnection returns whichever connection is open, checking
 * SQLite first, and the query, execute and transaction helpers all use it. resetDatabase drops
 * everything so the openers can run again.
 */
#include "Database.h"
#include "AppFolder.h"
#include "Edition.h"
#include "Globals.h"
#include "Messages.h"
#include "Procedure.h"
#include "Trace.h"

#include "ConnectionString.h"
#include "SqliteComponent.h"
#ifdef SOCIVANT_WITH_MARIADB
#include "MariaDbConnection.h"
#endif

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// The object is kept even when its open failed, so OpenSqlLiteDb does not retry until
// resetDatabase.
std::unique_ptr<SqliteComponent> gSqlLiteDb;
std::unique_ptr<DbConnection> gCn; // the MySQL connection
// The Access and MySQL openers share this flag and set it before trying, which allows one attempt
// per run.
bool gCnCreated = false;           // the Access / MySQL connection object

const QString kModule = QStringLiteral("basGeneral");

// The message, and under it why: a desk started from a menu has no error
// output to read, and whoever looks after it needs the reason.
void connectFailed(const QString &text, const QString &why)
{
    qWarning("The register cannot be opened: %s", qPrintable(why));
    MyMsgBox(why.isEmpty() ? text : text + QStringLiteral("\n\n") + why, MsgStyle::Critical,
             QStringLiteral("Merivolo"));
}

QString reasonOf(const RuntimeError &e, const QString &where)
{
    // Formats the place, the error number and, in brackets, the description.
    return where + QStringLiteral(": error %1 (%2)").arg(e.number).arg(e.description);
}

DbConnection &connection()
{
    // With no open connection an ObjectRequired error is raised, so the callers run it inside
    // moduleProc or a try.
    DbConnection *c = dbConnection();
    if (!c)
        raiseError(ErrNo::ObjectRequired, QStringLiteral("The database is not open."));
    return *c;
}
} // namespace

bool isSqlLite()
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("isSqlLite"));
    return gDbType == QLatin1String("SqlLite");
}

bool isAccess()
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("isAccess"));
    return gDbType == QLatin1String("Access");
}

bool isMySql()
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("isMySql"));
    return gDbType == QLatin1String("MySql");
}

bool OpenDb()
{
    traceProcedure(kModule, QStringLiteral("OpenDb"));
    // All three tests run, but gDbType can equal at most one name. Any other value opens nothing
    // and the result is false.
    if (isAccess())
        OpenAccessDb();
    if (isMySql())
        OpenMySqlDb();
    if (isSqlLite())
        OpenSqlLiteDb();
    return isDbOpen();
}

bool isDbOpen()
{
    return dbConnection() != nullptr;
}

DbConnection *dbConnection()
{
    // SQLite is checked first, so an open SQLite file wins over a server connection.
    if (gSqlLiteDb && gSqlLiteDb->isOpen())
        return gSqlLiteDb.get();
    if (gCn && gCn->isOpen())
        return gCn.get();
    return nullptr;
}

long long lastInsertedKey()
{
    const DbConnection *c = dbConnection();
    // With no open connection the last key is 0.
    return c ? c->lastInsertId() : 0;
}

void OpenSqlLiteDb()
{
    traceProcedure(kModule, QStringLiteral("OpenSqlLiteDb"));
    if (gSqlLiteDb)
        return;
    gSqlLiteDb = std::make_unique<SqliteComponent>();
    // The file name depends on the edition. The backup in frmMain copies it under this same name.
    gDbFileName = isEnglish() ? QStringLiteral("socivant.db3") : QStringLiteral("merivolo.db3");
    gDbPath = appFile(gDbFileName);
    try {
        gSqlLiteDb->open(gDbPath, QString());
    } catch (const RuntimeError &e) {
        // After a failure gSqlLiteDb exists but is closed, so isDbOpen returns false and OpenDb
        // reports false.
        connectFailed(QStringLiteral("Impossibile connettersi al database"), reasonOf(e, gDbPath));
    }
}

// There is no Access driver on this platform: the back-end exists only as
// its failure, so a build switched to it ends with the Part's message.
void OpenAccessDb()
{
    if (gCnCreated)
        return;
    gCnCreated = true;
    gDbFileName = QStringLiteral("merivolo3.mdb");
    gDbPath = appFile(gDbFileName);
    connectFailed(QStringLiteral("Impossibile caricare il database"), QString());
}

// The server named by the connection string in "mysqlconf.ini". A build for
// SQLite has no client library for it and ends with the opener's message.
void OpenMySqlDb()
{
    if (gCnCreated)
        return;
    gCnCreated = true;
    const QString file = appFile(QStringLiteral("mysqlconf.ini"));
    // Each case gets its own reason: a missing file, an unreadable file, or an empty or blank
    // first line.
    if (!QFileInfo(file).isFile()) {
        connectFailed(QStringLiteral("Impossibile connettersi al database"),
                      QStringLiteral("mysqlconf.ini not found in %1").arg(QFileInfo(file).absolutePath()));
        return;
    }
    // The file is opened here only to test that it can be read; it closes at the end of the if.
    if (QFile f(file); !f.open(QIODevice::ReadOnly)) {
        connectFailed(QStringLiteral("Impossibile connettersi al database"),
                      QStringLiteral("%1 cannot be read (%2)").arg(file, f.errorString()));
        return;
    }
    const QString address = getMySqlConnectionString();
    if (address.trimmed().isEmpty()) {
        connectFailed(QStringLiteral("Impossibile connettersi al database"),
                      QFileInfo(file).size() == 0
                          ? QStringLiteral("%1 is empty: its first line must be the connection string").arg(file)
                          : QStringLiteral("%1 has no connection string on its first line").arg(file));
        return;
    }
    QString why;
#ifdef SOCIVANT_WITH_MARIADB
    auto cn = std::make_unique<MariaDbConnection>();
    try {
        ServerAddress a = parseConnectionString(address);
        // Certificate files named without a folder lie beside the program,
        // as mysqlconf.ini does, whatever the current folder.
        for (QString *file : {&a.sslCa, &a.sslCaPath, &a.sslCert, &a.sslKey})
            if (!file->isEmpty() && QFileInfo(*file).isRelative())
                *file = appFile(*file);
        cn->open(a);
        // gCn is set only after open succeeds, so a failed connection leaves it null.
        gCn = std::move(cn);
        return;
    } catch (const RuntimeError &e) {
        why = reasonOf(e, QStringLiteral("mysqlconf.ini"));
    }
#else
    Q_UNUSED(address);
    why = QStringLiteral("this program is built for a register file, not for a server");
#endif
    connectFailed(QStringLiteral("Impossibile connettersi al database"), why);
}

QString getMySqlConnectionString()
{
    QString line;
    moduleProc(kModule, QStringLiteral("getMySqlConnectionString"), [&] {
        QFile f(appFile(QStringLiteral("mysqlconf.ini")));
        // A file that cannot be opened raises FileNotFound inside moduleProc, and the returned
        // line stays empty.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            raiseError(ErrNo::FileNotFound, QStringLiteral("File not found"));
        QTextStream in(&f);
        line = in.readLine();
    });
    return line;
}

std::shared_ptr<Recordset> rs()
{
    // Raises when gRs was never opened or has been closed, so callers never get a closed record
    // set.
    if (!gRs || !gRs->isOpen())
        raiseError(ErrNo::ObjectRequired, QStringLiteral("Operation is not allowed when the object is closed."));
    return gRs;
}

bool gRsOpen(const QString &sql)
{
    bool ok = false;
    moduleProc(kModule, QStringLiteral("gRsOpen"), [&] {
        // Each successful query replaces the shared gRs.
        gRs = connection().query(sql);
        ok = true;
    });
    return ok;
}

bool gDbExecute(const QString &sql, int *rowsAffected)
{
    bool ok = false;
    moduleProc(kModule, QStringLiteral("gDbExecute"), [&] {
        // The affected-row count is written only when the caller passed somewhere to put it.
        const int n = connection().execute(sql);
        if (rowsAffected)
            *rowsAffected = n;
        ok = true;
    });
    return ok;
}

// Unlike gDbExecute, this runs without moduleProc and turns any RuntimeError into false. It
// returns false with no connection.
bool gDbExecuteQuiet(const QString &sql)
{
    traceProcedure(kModule, QStringLiteral("gDbExecute"));
    DbConnection *c = dbConnection();
    if (!c)
        return false;
    try {
        c->execute(sql);
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

void CloseDb()
{
    traceProcedure(kModule, QStringLiteral("CloseDb"));
    // Only the record set is closed; the connection stays open.
    if (gRs && gRs->isOpen())
        gRs->close();
}

bool inTransaction(const std::function<bool()> &body)
{
    // SQLite takes the write lock at once, so what body reads stays as read
    // until it commits; the server locks the rows body reads with lockRow.
    if (!gDbExecute(isSqlLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return false;
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        gDbExecuteQuiet(QStringLiteral("ROLLBACK"));
        throw;
    }
    // If body returns false or COMMIT fails, the transaction is rolled back and the result is
    // false.
    if (ok && gDbExecute(QStringLiteral("COMMIT")))
        return true;
    gDbExecuteQuiet(QStringLiteral("ROLLBACK"));
    return false;
}

QString lockRowQuery(const QString &table, const QString &keyColumn, long long key)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ")
        + QString::number(key) + (isMySql() ? QStringLiteral(" FOR UPDATE") : QString());
}

QString exactText(const QString &quoted)
{
    // In MySQL, BINARY makes the comparison match case and bytes exactly: 'abc' becomes BINARY
    // 'abc'. Other back-ends get the text unchanged.
    return isMySql() ? QStringLiteral("BINARY ") + quoted : quoted;
}

void resetDatabase()
{
    // The record set is released before the connections it was read from.
    gRs.reset();
    gSqlLiteDb.reset();
    gCn.reset();
    // Clearing the flag lets the Access and MySQL openers try again.
    gCnCreated = false;
}
