// kind: picture_file
#include <QImage>
// With no format given, the suffix of path chooses it; an unknown suffix gives false.
bool planted(const QImage& image, const QString& path) { return image.save(path); }
