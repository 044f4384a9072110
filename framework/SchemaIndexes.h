#pragma once
// Indexes added to a database made before them: the lists and totals over
// large tables read by the index of their order and filter.
struct sqlite3;

namespace Datovia::schema {

// Creates every index of the main schema files that the database lacks
// (one that cannot be made, such as one on a table an older file does not
// have, is passed over). Returns false when one failed.
bool addIndexes(sqlite3* db);

} // namespace Datovia::schema
