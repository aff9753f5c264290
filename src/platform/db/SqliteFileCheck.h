#pragma once
#include <QString>

struct sqlite3;

// SQLite's own quick check of the open database "main": every page of every
// table and index is read, the trees' structure, the free-page list and each
// row's columns are checked, and every page must be used exactly once.
// Returns an empty text when the register is sound, otherwise the first
// fault as SQLite words it. The caller holds a transaction, so the file does
// not change underneath; the check writes nothing.
QString sqliteStructureFault(sqlite3 *db);
