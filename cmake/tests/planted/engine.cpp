// kind: sqlite_open
#include <sqlite3.h>
// Without SQLITE_OPEN_CREATE a missing file is an error; the caller closes *db, even after a
// failed open.
int planted(const char* name, sqlite3** db) { return sqlite3_open_v2(name, db, SQLITE_OPEN_READWRITE, nullptr); }
