// kind: picture_file
#include <QIcon>
bool planted(const QString& path) { return !QIcon(path).isNull(); }
