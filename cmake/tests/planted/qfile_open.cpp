// kind: qfile_by_name
#include <QFile>
// f closes on return, so true only says that the path could be opened.
bool planted(const QString& path) { QFile f(path); return f.open(QIODevice::ReadOnly); }
