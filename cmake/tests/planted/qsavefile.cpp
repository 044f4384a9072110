// kind: qsavefile
#include <QSaveFile>
// Data goes to a temporary file that commit() renames to path; a failed open skips the commit.
bool planted(const QString& path) { QSaveFile f(path); return f.open(QIODevice::WriteOnly) && f.commit(); }
