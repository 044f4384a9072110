// kind: qfile_change
#include <QFile>
bool planted(QFile& f) { return f.remove(); }
