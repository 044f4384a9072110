// kind: qdir_change
#include <QDir>
bool planted(const QString& name) { QDir d; return d.remove(name); }
