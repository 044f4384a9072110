// kind: qfile_by_name
#include <QFile>
#include <memory>
// The unique_ptr destroys the QFile on return, which closes it again.
bool planted(const QString& path) { auto f = std::make_unique<QFile>(path); return f->open(QIODevice::ReadOnly); }
