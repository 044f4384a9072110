#pragma once
// The files the suite keeps beside the database (the workstations' side
// file, the copy's notice) and the locks it takes on the database file
// itself.
//
// A side file sits in a folder other users can write: one of them may put
// a link (or a folder, a pipe) in its place. Such a name is never
// followed, never made through and never changed; only a regular file is
// opened, and only a file this program made gets its permissions set.
//
// The locks that must meet whatever the database is called (a link, a
// hard link, another path) are taken on the database file itself, on
// bytes SQLite never reads, writes or locks: those of its lock page past
// its own locking bytes.
#include <QString>

namespace plat {

struct SideFile {
    int fd = -1;
    // Made now by this program: its permissions are its own to set.
    bool made = false;
    // A link or something other than a regular file has the name: left
    // as it is, and the user told.
    bool notOurs = false;
};
// Opens path as a side file, for reading and writing where this user may
// (else for reading), made when missing and create asked. fd is -1 when
// it cannot be opened (missing, no permission, notOurs).
SideFile openSideFile(const QString& path, bool create);
// Whether something other than a regular file with this one name (a
// link, hard or symbolic, a pipe, a folder) has path's name.
bool sideFileNotOurs(const QString& path);
// What the user reads about such a name.
QString notOurSideFileText(const QString& path);

// The permissions of a side file this program made: every user who can
// write the database can write it (the database's read and write bits,
// its group where this user may give it), and the group in a folder its
// group shares.
void shareLike(int fd, const QString& database);

// The locks on the database file itself.
enum class DatabaseByte { Workstations = 0, Copy = 1, CopyStep = 2 };
enum class ByteLock {
    Taken,      // fd holds it
    Refused,    // another holds it the other way
    Unavailable // no such file, or the file system keeps no such locks
};
// Locks byte of database without waiting, shared or exclusive; fd is what
// to give to unlockDatabase (-1 unless Taken). Each lock is its own: two
// of this program conflict as two programs' do.
ByteLock lockDatabase(const QString& database, DatabaseByte byte, bool exclusive, int& fd);
void unlockDatabase(int fd);
// Whether anyone (another program, or another lock of this one) holds byte.
bool databaseLocked(const QString& database, DatabaseByte byte);
// Whether a connection (of another program, or of this one) is writing its
// commit to database now: it holds the engine's exclusive lock, taken
// before the commit's first sync and given back after its last.
bool commitBeingWritten(const QString& database);
// Whether fd (from lockDatabase) is the file named database now.
bool lockedFileIs(int fd, const QString& database);
// Whether fd is one this program keeps open on a database file for these
// locks: never closed while the program runs, since closing any descriptor
// of a file drops the locks SQLite's connections of this program hold on it.
bool keptForLocks(int fd);

} // namespace plat
