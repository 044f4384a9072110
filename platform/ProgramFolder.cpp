#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace plat {

QString programFolder()
{
    const QByteArray env = qgetenv("BRONTESA_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&programFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString programPath(const QString& relative)
{
    return QDir(programFolder()).filePath(relative);
}

} // namespace plat
