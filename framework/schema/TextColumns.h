#pragma once
// Text columns keep their text: a column declared with the bare Jet type
// MEMO gets numeric affinity in SQLite, which stores the note "007" as 7.
// The suite declares them "MEMO TEXT"; this brings older database files up
// to that declaration.
#include <QStringList>

struct sqlite3;

namespace Datovia::schema {

class Progress;

// Rebuilds every table that still has a bare MEMO column, in one
// transaction per table, keeping its rows, indexes, triggers, the views
// over it and its ID sequence.
// Returns SQLITE_OK, or the engine's code of the first rebuild that
// failed (which leaves its table as it was).
// progress, when given, hears each table and the rows copied.
int upgradeTextColumns(sqlite3* db, Progress* progress = nullptr);

// The tables that still have a bare MEMO column.
QStringList tablesWithBareMemo(sqlite3* db);

} // namespace Datovia::schema
