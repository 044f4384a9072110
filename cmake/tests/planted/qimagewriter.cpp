// kind: picture_file
#include <QImageWriter>
// The writer takes its format from the suffix of path, as none is set.
bool planted(const QImage& image, const QString& path) { QImageWriter w(path); return w.write(image); }
