#pragma once
#include <QString>

namespace plat {

// The program folder: where the libraries, ConnStr.INI, the delivered
// databases and Guida/ live. It is the folder of the installed libraries,
// or $BRONTESA_PROGRAM_DIR when set (each test gets its own).
QString programFolder();

// A path below the program folder ("tessaro.db", "ComponenteStampa/...").
QString programPath(const QString& relative);

// A database of the program folder ("tessaro.db", "tmp.db",
// "ComponenteStampa/RPTDATA.db"): made from the delivered one of the same
// name below Iniziali/ when the folder has none; one that is there is
// never written over, since it holds the user's data. Returns its path.
QString workingDatabase(const QString& relative);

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

// What a user reads for a damaged database file: named, with what to do
// (a working scratch file is remade from the delivered one; the user's
// database comes back from a backup copy).
QString damagedDatabaseText(const QString& file);

// Every delivered file below Iniziali/<relativeFolder> that the program
// folder lacks (the print templates) put in its place; the ones there,
// which the user may have edited, are kept.
void placeDeliveredFiles(const QString& relativeFolder);

} // namespace plat
