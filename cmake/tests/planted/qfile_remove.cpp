// kind: qfile_change
#include <QFile>
bool planted(const QString& path) { return QFile::remove(path); }
