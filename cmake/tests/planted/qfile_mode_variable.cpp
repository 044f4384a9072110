// kind: qfile_by_name
#include <QFile>
bool planted(const QString& path, bool write)
{
    QFile f(path);
    // Chosen at run time, so the open below does not show that write empties an existing file.
    const QIODevice::OpenMode mode = write ? QIODevice::WriteOnly : QIODevice::ReadOnly;
    return f.open(mode);
}
