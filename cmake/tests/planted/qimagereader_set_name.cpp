// kind: picture_file
#include <QImageReader>
// The name must be set before read(); a failed read returns a null image.
QImage planted(const QString& path) { QImageReader r; r.setFileName(path); return r.read(); }
