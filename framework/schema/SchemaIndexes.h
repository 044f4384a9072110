#pragma once
// Indexes added to a database made before them: the lists and totals over
// large tables read by the index of their order and filter.
struct sqlite3;

namespace Datovia::schema {

class Progress;

// Creates every index of the main schema files that the database lacks
// (one that cannot be made, such as one on a table an older file does not
// have, is passed over). Returns false when one failed.
// progress, when given, hears each index made.
bool addIndexes(sqlite3* db, Progress* progress = nullptr);

// Whether the database has every index of the main schema files.
bool indexesPresent(sqlite3* db);

} // namespace Datovia::schema
