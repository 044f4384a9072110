#pragma once
// The database keeps the rollback journal, never the WAL: the WAL's
// shared memory (-shm) and its own file (-wal) are unsafe in a folder
// that several workstations reach over the network, and a file in the
// WAL mode stays so for every later program that opens it. Every
// connection of the suite and of its tool is brought to the rollback
// journal before it is used, and every copy made of a database (a
// backup, a restore's put-back) is in that mode when it gets its name.
#include <QString>

struct sqlite3;

namespace plat {

enum class Journal {
    Rollback,    // it was in the rollback-journal mode
    BroughtBack, // it was in the WAL mode, and is no longer (nothing lost)
    HeldInWal,   // it is in the WAL mode, and another program keeps it so
    Unread,      // it could not be read (damaged, held...): nothing changed, the engine's error on db
    Failed       // bringing it back failed: the engine's error, on db
};
// Reads db's main database (its header, and a WAL beside it, decide its
// mode) and brings it to the rollback journal when it is in the WAL mode:
// that needs the database for itself a moment (no other program may have
// it open in the WAL mode).
Journal keepRollbackJournal(sqlite3* db);

// What the user reads: database was in the WAL mode and was brought back;
// it is, and another program keeps it so.
QString walBroughtBackText(const QString& database);
QString walHeldText(const QString& database);

// Whether the header of the file at path (looked at through openName, the
// engine not involved) asks for the WAL mode (its bytes 18 and 19 at 2).
bool headerAsksForWal(const QString& path);

} // namespace plat
