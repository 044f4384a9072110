#pragma once
#include <QString>
#include <QStringList>

namespace plat {

// The program folder: where the libraries, ConnStr.INI, the delivered
// databases and Guida/ live. It is the folder of the installed libraries,
// or $BRONTESA_PROGRAM_DIR when set (each test gets its own).
QString programFolder();

// A path below the program folder ("tessaro.db", "ComponenteStampa/...").
QString programPath(const QString& relative);

// The data folder: where the laboratory's data lives (the database,
// ConnStr.INI, the edited print templates). Installed, the program's files
// stay read-only and the data folder is the one the install wrote into the
// program folder's CartellaDati.txt (a folder every user of the suite on
// the workstation can write), read once per run; in the build tree, and
// for a test, it is the program folder itself. $BRONTESA_DATA_DIR points
// it elsewhere.
QString dataFolder();
QString dataPath(const QString& relative);
// Whether the data folder is apart from the program folder (installed).
bool dataApart();
// The install's file is read once for each program folder: read it again
// (the program, or a test, wrote it meanwhile).
void readDataFolderAgain();
// The file an install writes into the program folder, naming the data folder.
QString dataFolderFile();

// The scratch files of prints (tmp.db, ComponenteStampa/RPTDATA.db): the
// user's own where the data folder is apart ($XDG_CACHE_HOME/brontesa2),
// so two users printing at once never meet; the program folder otherwise.
QString scratchFolder();
QString scratchPath(const QString& relative);

// A database the suite works on: "tessaro.db" in the data folder, the
// scratch files "tmp.db" and "ComponenteStampa/RPTDATA.db" in the scratch
// folder. Made where there is none, from the one an older install kept in
// the program folder (taken over, never lost) or else from the delivered
// one below Iniziali/; one that is there is never written over, since it
// holds the user's data. Returns its path.
QString workingDatabase(const QString& relative);

// Why this user cannot keep data in folder (a data folder, or the folder
// of the database): the folder named, with the permission needed and how
// to get it; empty when the user can write there.
QString unwritableFolderText(const QString& folder);
// The same for a file the suite reads and writes (a database): the file
// named, with the permission needed; empty when its permissions and its
// folder's let this user write it.
QString unwritableFileText(const QString& file);

// The same for a file named what ("Il database"), unreadable or
// unwritable to this user: its group, or the command, or its owner gives
// the permission; empty when this user reads and writes it (or it is not
// there).
QString unusableFileText(const QString& file, const QString& what);
// Why this user cannot reach path when a folder on its way refuses entry
// (the folder named, with who lets the user in); empty otherwise, a
// missing file included.
QString unreachableText(const QString& path);

// Whether two paths name the same file: the files themselves (device and
// inode, so links count as the file) when both exist, else their absolute
// cleaned paths (a missing file is the same as no other path).
bool samePath(const QString& a, const QString& b);
// A file's real path: links resolved, the folder's when the file is not
// there yet.
QString realPath(const QString& file);

// The folder the suite's programs and libraries run from (the installed
// program folder, or the build's), whatever $BRONTESA_PROGRAM_DIR says.
QString installedFolder();
// The restore as the user types it where the suite runs:
// "<folder>/brontesa-dati restore COPIA".
QString restoreCommand();

// What a user reads for a damaged database file: named, with what to do.
// The user's database comes back from a backup copy; a scratch file is
// remade here and then (what it held is lost), or what stopped that.
QString damagedDatabaseText(const QString& file);

// Whether file is one of the scratch files of prints (its name in the
// scratch folder, whatever its case).
bool isScratchFile(const QString& file);
// A scratch file found damaged (garbled, cut short, its tables gone) made
// again from the delivered one, in one step under its folder and with no
// sync; a link or anything but a regular file in its place is refused,
// by name. Empty once remade (or when file is no scratch file), otherwise
// what the user reads.
QString remakeScratch(const QString& file);

// Every delivered file below Iniziali/<relativeFolder> that the data
// folder lacks (the print templates) put in its place; the ones there,
// which the user may have edited, are kept. Where the data folder is
// apart, the templates an older install kept in the program folder are
// taken over first, and the models ("*.def", the program's own) follow
// the delivered ones.
void placeDeliveredFiles(const QString& relativeFolder);

// The files an older install kept in its program folder (the database,
// the print templates) copied into the data folder where it has none,
// never through a link; the originals stay. Returns what was copied, as
// relative paths. (ConnStr.INI follows in the framework's takeover, which
// calls this.)
QStringList takeOverProgramFolderData();

} // namespace plat
