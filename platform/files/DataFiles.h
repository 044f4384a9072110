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
// Below the data folder, the program folder, the scratch folder and the
// folder of each database the program uses (wherever ConnStr.INI puts it)
// every name is reached folder by folder without following a link (what a
// link would reach is never what a name there means); elsewhere only the
// last name is.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct stat;

namespace plat {

// Whether what is made in folder is its group's (folder has the
// set-group-ID bit), asked of the folder reached as openName reaches it.
bool groupShared(const QString& folder);
// The same for the folder holding path's last name: its descriptor is
// asked, never its name (a link an administrator made to the share leads
// to the share's folder, whose bit is the one that counts).
bool madeForTheGroup(const QString& path);

// Makes folder and the missing folders above it, each its group's where
// the one above is; a link met below the data folder is never followed.
// Empty, or the reason in Italian.
QString makeFolders(const QString& folder);

// What openName accepts besides a regular file.
enum NameKind : unsigned {
    PlainFile = 0,
    OneName = 1,  // a regular file with no other name (a hard link is refused)
    FolderToo = 2, // a folder (the engine syncs its folders)
    DeviceToo = 4, // a character device, outside the guarded folders (/dev/urandom)
    LinkToo = 8    // outside the guarded folders, a link as the last name followed
                   // (a place the user chose): what it leads to still opened in
                   // one call, never waited on, of a kind allowed
};
// The one way a name is opened, by the suite, its tool and the database
// engine: the folder reached as above, the name opened in one call that
// neither follows a link nor waits on a pipe, then the file checked
// through its descriptor before a byte is read or written (a regular
// file, kinds allowing; the file pinned for the name, if any). The
// descriptor (blocking again), or -1 with errno: ENOENT missing, ELOOP
// not a file that fits, ESTALE another file than the pinned one.
int openName(const QString& path, int flags, unsigned mode = 0666, unsigned kinds = PlainFile);
// Makes the database engine's system storage layer open every file
// through openName (done once, when the platform loads).
void guardEngineOpens();

// The folder holding path's last name, reached as openName reaches it:
// an O_PATH descriptor the caller closes, or -1 with errno (ELOOP, with
// blocked naming the folder on the way that is a link or no folder).
// name: path's last name, as the system spells it.
int openFolderOf(const QString& path, QByteArray& name, QString* blocked = nullptr);
// Empty when folder is a folder reached as above (or missing); otherwise
// what the user reads, naming the folder on the way that is a link or no
// folder and saying to remove it.
QString folderProblem(const QString& folder);
// The names given in the folder at (a descriptor, O_PATH too), on disk
// too. False, errno set, when the disk refused (a file system that has
// no such sync has nothing to settle: true).
bool syncFolder(int at);
// The same for the folder holding path's last name, reached as openName
// reaches it (a folder kept since the start only while its path leads to
// it: false, errno ESTALE, otherwise).
bool syncFolderOf(const QString& path);
// The names in folder (reached as above, never through a link a member
// could have made), "." and ".." left out; none when it cannot be read.
QStringList namesIn(const QString& folder);

// The name's own status (a link's, never what it leads to), its folder
// reached as above.
bool statName(const QString& path, struct stat& st);
// The same, where the engine only looks before it acts (whether a journal
// or a WAL is there, whether its database still has its name): in a kept
// folder the name is looked at where an act would take place, without
// learning first that the folder's path still leads there, which the act
// itself (an open, a removal) learns. 1 with st filled, -1 with errno,
// 0 when path lies below no guarded folder (nothing looked at).
int statBeforeActing(const QString& path, struct stat& st);

// Pins the regular file that has path's name now (its fileNamed): until
// unpinned (as often as pinned), openName reaches that file through the
// name or refuses it. False (nothing pinned) when no regular file has the name,
// or another file than the one already pinned. fd: the file made there
// by this program (its own descriptor says which).
bool pinName(const QString& path, int fd = -1);
void unpinName(const QString& path);
// Pins what has the name now, whatever was pinned (a file this program
// put in the name's place itself).
void repinName(const QString& path);
// Empty unless path is pinned and its name now leads elsewhere: then what
// the user reads (the start's message for what is there now).
QString pinnedProblem(const QString& path);
QString replacedText(const QString& path);
// What the user reads about the last name openName refused on this thread
// (a link, a pipe, another file than the pinned one), even when what was
// there is gone again; empty when none was refused since the last call,
// or when the one refused was neither database nor a file the engine keeps
// beside it (an earlier refusal, of another database, is never told as
// this one's).
QString takeRefusal(const QString& database);

// The name under which database is opened, settled the first time it is
// asked for: the given folder and name, its folder guarded from then on as
// the data folder is and kept as first reached for the program's life
// (DatabaseFolder.cpp): every later name there is opened from that folder
// while its path still leads to it, and refused, naming the folder, once
// it leads elsewhere. On the way to the folder, and as the name itself, a
// link is followed only where its folder is writable by its owner alone,
// root or this user: the administrator's choice, never a member's of the
// group.
QString fileNamed(const QString& database);
// Whether path is a database's kept folder as the engine is given it
// (engineName), or a folder on its way: st then says what it was when the
// folder was first reached (a folder, never a link), without asking the
// system again; whether it still is, the next name opened there learns.
bool keptFolderWay(const QString& path, struct stat& st);
// The name the database engine is given for path: the kept folder spelled
// with no link on the way (the engine refuses a link it meets later), and
// the last name.
QString engineName(const QString& path);
// The name of a file kept beside database (suffix ".postazioni"...):
// beside fileNamed, never beside what a link in its place leads to.
QString besideName(const QString& database, const QString& suffix);

// A new file at path, made only where nothing has the name (a dangling
// link included): the group's where its folder is, its other bits from
// the umask. The descriptor, or -1 with errno set.
// (Every file openName makes, with O_CREAT, is made so: the group's read
// and write added where the folder it was made in, asked through the
// descriptor it was made under, has the set-group-ID bit.)
int createFile(const QString& path);
// The descriptor of the last file openName made on this thread in a
// folder its group shares (-1: the last it opened was none such), for a
// caller that sets the mode of what it just opened (the engine's journal
// takes its database's) to keep the group's read and write.
int lastMadeForTheGroup();

enum class Opened {
    Ok,
    Missing,    // nothing has the name
    NotRegular, // a link, a pipe, a folder: not followed, not waited on
    Failed      // errno says why (no permission, ...)
};
// Opens path as a regular file (flags: O_RDONLY or O_RDWR) without
// following a link and without waiting on a pipe: openName's one step.
// kinds as openName's (OneName: a file with another name too, a hard
// link, is refused as a link is; true stands for it). fd is -1 unless Ok;
// errno is kept for Failed.
Opened openRegular(const QString& path, int flags, int& fd, unsigned kinds = PlainFile);
// The whole content of the regular file at path.
Opened readRegular(const QString& path, QByteArray& data, unsigned kinds = PlainFile);

// Copies the regular file at from into the open file to (kinds as
// above); Failed when reading or writing failed (errno says why).
Opened copyRegular(const QString& from, int to, unsigned kinds = PlainFile);

// Removes the name path when a regular file has it, in its folder reached
// as openName reaches it (the one way a name is removed); a link, a pipe
// or a folder is left as it is (NotRegular, errno ELOOP), for the caller
// to tell. Missing also when the folder is; errno is kept for Failed
// (ESTALE: a folder kept since the start whose path leads elsewhere).
Opened removeRegular(const QString& path);

// What renameName does where to is a name already.
enum class NameThere { Replaced, Refused };
// Gives the name to to what has the name from, each folder reached as
// openName reaches it and the rename done inside their descriptors (a
// link is moved as the link it is, never followed): over a name that is
// there only when Replaced (EEXIST otherwise). 0, or -1 with errno set.
int renameName(const QString& from, const QString& to, NameThere there);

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
// nameProblem for a database (a second name too is refused: whoever
// reaches the file by it may be anyone) and for each file the engine
// would open beside it.
QString databaseNameProblem(const QString& database);

// Whether path lies below the data folder, the program folder, the
// user's scratch folder or a database's folder, where no link is followed
// on the way to a name.
bool guardedName(const QString& path);
// Whether path is the folder of a database this program uses, or a
// folder on its way as the engine is given its name (none of them was a
// link when the folder was first reached).
bool databaseFolder(const QString& path);

// What the user reads for a name that is not a regular file (for one
// refused because a folder on its way is, that folder's wayProblem).
QString notRegularText(const QString& path);
// Empty unless a folder on path's way is a link, no folder, or another
// folder than the one kept: then what the user reads about that folder.
QString wayProblem(const QString& path);
// The same for a regular file with another name too (a hard link).
QString twoNamesText(const QString& path);
// The same for a folder on a name's way.
QString notFolderText(const QString& path);
// The same for a database's folder that is no longer the one kept since
// the program first reached it (a link or another folder under its name).
QString replacedFolderText(const QString& folder);
// notFolderText, or replacedFolderText for a kept folder this thread just
// found replaced.
QString folderInTheWayText(const QString& folder);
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

// This workstation as the names of scratch files carry it: letters,
// digits and dots, 40 at most.
QString workstationTag();
// The name of a scratch file this program makes in a folder while it
// writes a file there: ".brontesa-<workstation>-<process>-<n>.<kind>",
// short whatever the final name, and telling the run that finds it left
// whose it was (leftScratch).
QByteArray scratchName(const char* kind);
// Whether name, in a folder, is a scratch file the suite or its tool made
// (scratchName's ".nuovo"; an earlier build's "<name>.<process>-<n>.nuovo",
// "<name>.<process>.nuovo"; a placing copy "<name>.<process>.placing")
// whose run has ended: this workstation's, its process gone (and, for a
// name that does not say its workstation, last changed before this program
// started). Such a file is never the only copy of anything: the final
// name still holds what it was made from.
bool leftScratch(const QString& folder, const QString& name);
// Removes from folder, once per folder and program, the scratch files
// leftScratch finds left by a run that ended; a name of theirs that is no
// regular file is left as it is (the tool names it). Done by every save
// in a folder the suite guards or a group shares, before it makes its own.
void removeLeftScratch(const QString& folder);

// Replaces the file at path by data, as one step (a new file synced and
// renamed over the old one, whoever owned that, inside the folder's own
// descriptor: writeInFolder), with mode (0644 ...; 0: the old file's own,
// or as a new file gets it) plus the group's read and write where the
// folder is its group's.
// Refused where a link or something other than a regular file has the
// name. Empty, or the reason in Italian.
QString replaceFile(const QString& path, const QByteArray& data, unsigned mode);
// The same for a scratch file, with no sync (what it holds is written again
// by its next use), its folder reached as above; the engine's journals
// left beside it go first, since one would be played back into the new
// file. Empty, or the reason in Italian.
QString replaceScratch(const QString& path, const QByteArray& data);

} // namespace plat
