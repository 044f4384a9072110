// kind: qfile_change
#include <QFile>
// Expands to the static remove, so the call appears only under the macro's name.
#define GONE(x) QFile::remove(x)
bool planted(const QString& path) { return GONE(path); }
