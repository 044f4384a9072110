// kind: picture_file
#include <QImage>
bool planted(const QString& path) { return !QImage(path).isNull(); }
