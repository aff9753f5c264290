#include "SqliteFileCheck.h"
#include "SqliteHandle.h"

#include <sqlite3.h>

namespace {
// Runs a pragma that sets a value; its answer, if any, is not needed.
void setPragma(sqlite3 *db, const QByteArray &pragma)
{
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

sqlite3_int64 pragmaValue(sqlite3 *db, const char *pragma)
{
    SqliteStatement st;
    if (sqlite3_prepare_v2(db, pragma, -1, st.out(), nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(st, 0);
}
} // namespace

QString sqliteStructureFault(sqlite3 *db)
{
    // The check reads each page of the register once or twice. Letting
    // SQLite map the file for it spares copying every page into its cache:
    // on a register of a million members that halves the wait at start.
    // The limit is put back after, so the rest of the run reads as before.
    const sqlite3_int64 mapped = pragmaValue(db, "PRAGMA main.mmap_size");
    const sqlite3_int64 bytes = pragmaValue(db, "PRAGMA main.page_count") * pragmaValue(db, "PRAGMA main.page_size");
    setPragma(db, "PRAGMA main.mmap_size = " + QByteArray::number(bytes));

    QString fault;
    SqliteStatement st;
    // The first fault is enough to refuse the register.
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, st.out(), nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        fault = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        QString answer = QString::fromUtf8(text ? text : "").simplified();
        // The register is the only database of the connection: naming it
        // tells the user nothing.
        answer.remove(QLatin1String("*** in database main *** "));
        if (answer != QLatin1String("ok"))
            fault = answer.isEmpty() ? QStringLiteral("the quick check gave no answer") : answer;
    }
    st.reset();

    setPragma(db, "PRAGMA main.mmap_size = " + QByteArray::number(mapped));
    return fault;
}
