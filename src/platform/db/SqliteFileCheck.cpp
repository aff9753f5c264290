#include "SqliteFileCheck.h"
#include "SqliteHandle.h"

#include <sqlite3.h>

QString sqliteStructureFault(sqlite3 *db)
{
    SqliteStatement st;
    // The first fault is enough to refuse the register.
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, st.out(), nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        return QString::fromUtf8(sqlite3_errmsg(db));
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    QString answer = QString::fromUtf8(text ? text : "").simplified();
    if (answer == QLatin1String("ok"))
        return QString();
    // The register is the connection's only database: naming it tells the
    // user nothing.
    answer.remove(QLatin1String("*** in database main *** "));
    return answer.isEmpty() ? QStringLiteral("the quick check gave no answer") : answer;
}
