#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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

namespace {

// The delivered file put where none is; one that is there is kept.
void place(const QString& delivered, const QString& target)
{
    if (QFileInfo::exists(target) || !QFileInfo::exists(delivered))
        return;
    // Copied whole under another name, then linked to its own: the link
    // fails when another program made the file meanwhile, which is kept.
    const QString copy = target + QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
    QFile::remove(copy);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFile::copy(delivered, copy)) {
        QFile made(copy);
        made.setPermissions(made.permissions() | QFile::ReadOwner | QFile::WriteOwner);
        if (::link(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0 && errno != EEXIST)
            qWarning("%s was not made: %s", qPrintable(target), strerror(errno));
    }
    QFile::remove(copy);
}

QString delivered(const QString& relative)
{
    return programPath(QStringLiteral("Iniziali/") + relative);
}

} // namespace

QString workingDatabase(const QString& relative)
{
    const QString target = programPath(relative);
    place(delivered(relative), target);
    return target;
}

void placeDeliveredFiles(const QString& relativeFolder)
{
    const QDir from(delivered(relativeFolder));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        place(file, programPath(relativeFolder + QLatin1Char('/') + from.relativeFilePath(file)));
    }
}

} // namespace plat
