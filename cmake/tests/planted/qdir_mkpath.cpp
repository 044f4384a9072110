// kind: qdir_change
#include <QDir>
bool planted(const QString& folder) { return QDir().mkpath(folder); }
