// kind: qfile_by_name
#include <QFile>
void planted(QFile& f, const QString& path) { f.setFileName(path); }
