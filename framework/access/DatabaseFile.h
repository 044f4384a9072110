#pragma once
// The main database's file as a whole, for the suite and for the backup
// and restore tool: the side file through which every program connected
// to it says so, and the checks that a file is a whole database of the
// suite.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace Datovia::dbfile {

// "<database>.postazioni" beside the database, named from the checked
// folder and name (plat::besideName, never from what a link there leads
// to): every
// program connected to the database holds a shared lock on it (flock; on
// a network share the kernel takes the lock on the server, so every
// workstation sees it), and the same on the database file itself (its own
// byte, SideFiles.h), which every name of the file meets; a restore takes
// both exclusively. SQLite keeps no lock between transactions, so this is
// how a restore knows that no workstation has the database open. Made
// when missing, never deleted; never opened through a link (NoFile, and
// noHoldText says so).
QString holdFile(const QString& database);
// The database's real path: links resolved, the folder's when the file is
// not there yet.
QString realPath(const QString& database);

enum class Hold {
    Taken,   // fd holds the lock
    Refused, // another program holds it the other way
    NoFile,  // the side file cannot be made or opened (a read-only folder)
};
// Takes the locks without waiting; fd is what to release (-1 unless
// Taken). The lock taken is always on the file that has the side file's
// name at that moment. A shared hold whose side file this user cannot
// open or lock (another user's private file, a read-only folder) takes
// the database's own lock alone; NoFile then only where that cannot be
// taken either, or the name is not a file of the suite's.
Hold takeHold(const QString& database, bool exclusive, int& fd);
void releaseHold(int fd);
// Whether fd is still the file named as database's side file, and its
// database the file named so (false once either was deleted or replaced).
bool holdCurrent(const QString& database, int fd);
// Why the side file could not be used, as the user reads it.
QString noHoldText(const QString& database);

// What a program starting reads while a restore replaces the database.
QString inRestoreText(const QString& database);

// A restore's note: "<database>.ripristino" beside the database, written
// before the database as it was is kept aside and removed when the
// restore ends by itself (done or refused, each told then). One still
// there was left by a restore that was stopped (killed, a power cut):
// every later run of the tool and every start says so, naming where each
// database is, until the note is removed. Never read or written through a
// link or a pipe in its place.
QString restoreNoteFile(const QString& database);
// Empty, or why the note cannot be written (what is in its place).
QString noteRestore(const QString& database, const QString& copy, const QString& aside);
void endRestoreNote(const QString& database);
// Empty unless a note of a stopped restore is beside database: then what
// the user reads (a note whose kept database is gone is removed, unsaid:
// the restore stopped before it replaced anything, or the user removed
// that database).
QString stoppedRestoreText(const QString& database);

// The tables every database of the suite has.
constexpr int kKeyTables = 4;
// How many of them db has, or -1 (the engine's error in error).
int keyTables(sqlite3* db, QString& error);

// Makes every commit on db durable through a power cut: with the rollback
// journal (which a shared network folder needs), a commit is the journal's
// deletion, synced here together with its folder.
void durableCommits(sqlite3* db);

// "ok", or what PRAGMA integrity_check finds (its first lines).
QString integrity(sqlite3* db);

// The last schema version this program knows, and the refusal of a
// database made by a newer one.
int knownVersion();
QString newerText(const QString& database, int version);

// The workstations of other programs whose heartbeat (their record in the
// side file, RunningPrograms.h) is fresh: beaten within staleSeconds of
// this workstation's clock. Programs of this workstation are told by their
// process instead.
QStringList liveWorkstations(const QString& database, int staleSeconds);

} // namespace Datovia::dbfile
