#pragma once
// The one way the suite and its tool make and open files in the data
// folder (and in an older install's program folder, which they take
// over from).
//
// A folder with the set-group-ID bit (as brontesa-dati condividi leaves
// the data folder, and as every folder made below it inherits) is its
// group's: a file made there gets read and write for the group, a folder
// also search and the bit, whatever the maker's umask. Elsewhere the
// maker's umask decides, as for any file of the user's own.
//
// Any user of the group can put a link, a pipe or a folder where the
// suite expects a file, or a link where it expects a folder: such a name
// is never followed, never waited on and never written through; only a
// regular file is opened, and the user is told to remove what is there.
// Below the data folder and the program folder every name is reached
// folder by folder without following a link (what a link would reach is
// never what a name there means); elsewhere only the last name is.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plat {

// Whether what is made in folder is its group's (folder has the
// set-group-ID bit).
bool groupShared(const QString& folder);

// Makes folder and the missing folders above it, each its group's where
// the one above is; a link met below the data folder is never followed.
// Empty, or the reason in Italian.
QString makeFolders(const QString& folder);

// A new file at path, made only where nothing has the name (a dangling
// link included): the group's where its folder is, its other bits from
// the umask. The descriptor, or -1 with errno set.
int createFile(const QString& path);

enum class Opened {
    Ok,
    Missing,    // nothing has the name
    NotRegular, // a link, a pipe, a folder: not followed, not waited on
    Failed      // errno says why (no permission, ...)
};
// Opens path as a regular file (flags: O_RDONLY or O_RDWR) without
// following a link and without waiting on a pipe. oneName: a file with
// another name too (a hard link) is refused as a link is. fd is -1
// unless Ok; errno is kept for Failed.
Opened openRegular(const QString& path, int flags, int& fd, bool oneName = false);
// The whole content of the regular file at path.
Opened readRegular(const QString& path, QByteArray& data, bool oneName = false);

// Copies the regular file at from into the open file to (oneName as
// above); Failed when reading or writing failed (errno says why).
Opened copyRegular(const QString& from, int to, bool oneName = false);

// How a name stands, looked at without opening what it names (a pipe is
// never waited on). NotRegular: a link, a pipe, a folder, a folder on
// the way that is a link (blocked names which), or a file with another
// name too when oneName. errno is kept for Failed.
enum class Named { Missing, Regular, NotRegular, Failed };
Named lookAtName(const QString& path, bool oneName, QString* blocked = nullptr);
// Empty when the suite may use path (absent, or a regular file, with one
// name when oneName, reached as above); otherwise what the user reads,
// naming what is in the way and saying to remove it.
QString nameProblem(const QString& path, bool oneName = true);
// The files the engine opens beside a database (its journals).
QStringList engineFiles(const QString& database);
// nameProblem for a database (a second name is the same database) and
// for each file the engine would open beside it.
QString databaseNameProblem(const QString& database);

// Whether path lies below the data folder or the program folder, where
// no link is followed on the way to a name.
bool guardedName(const QString& path);

// What the user reads for a name that is not a regular file.
QString notRegularText(const QString& path);
// The same for a folder on a name's way.
QString notFolderText(const QString& path);
// The same for the data folder, when a link or no folder has its name.
QString notDataFolderText(const QString& path);
// Whether the data folder (apart from the program's) has a link or
// something other than a folder in its place.
bool dataFolderNotOurs();

enum class Placed {
    Made,       // target made
    There,      // something has target's name: kept as it is
    NoSource,   // from is missing
    NotRegular, // from is a link or no regular file: nothing copied
    Failed      // reading or writing failed: nothing made
};
// Makes target as a copy of the regular file from (never through a link,
// never a pipe), only where nothing has target's name: written whole
// under another name, then linked to its own, so that another program
// making it meanwhile wins and a half copy is never seen.
Placed placeCopy(const QString& from, const QString& target);
// The same with data as the content.
Placed placeData(const QString& target, const QByteArray& data);

// Replaces the file at path by data, as one step (a new file synced and
// renamed over the old one, whoever owned that), with mode (0644 ...;
// 0: as a new file gets it) plus the group's read and write where the
// folder is its group's.
// Refused where a link or something other than a regular file has the
// name. Empty, or the reason in Italian.
QString replaceFile(const QString& path, const QByteArray& data, unsigned mode);

} // namespace plat
