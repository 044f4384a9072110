// kind: qfile_change
#include <QFile>
// An existing b is not overwritten: the rename gives false.
bool planted(const QString& a, const QString& b) { return QFile::rename(a, b); }
