// kind: picture_file
#include <QPixmap>
bool planted(const QString& path) { return !QPixmap(path).isNull(); }
