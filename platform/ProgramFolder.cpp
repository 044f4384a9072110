#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <dlfcn.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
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

QString realPath(const QString& file)
{
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty())
        return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

bool samePath(const QString& a, const QString& b)
{
    // A file is its device and inode: a link, hard or symbolic, is the
    // file it leads to.
    struct stat first {}, second {};
    const bool both = ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
                      ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (both)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const QFileInfo one(a), other(b);
    return QDir::cleanPath(one.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

QString installedFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&installedFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString restoreCommand()
{
    return QDir::toNativeSeparators(QDir(installedFolder()).filePath(QStringLiteral("brontesa-dati"))) +
           QStringLiteral(" restore COPIA");
}

QString damagedDatabaseText(const QString& file)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    for (const char* scratch : {"tmp.db", "ComponenteStampa/RPTDATA.db"})
        if (samePath(file, programPath(QString::fromLatin1(scratch))))
            return QStringLiteral("Il file %1 è danneggiato: chiudere il programma ed eliminarlo; il programma lo "
                                  "ricrea alla prossima stampa.")
                .arg(shown);
    return QStringLiteral("Il database %1 è danneggiato: chiudere il programma su ogni postazione e ripristinare "
                          "una copia di sicurezza con %2.")
        .arg(shown, restoreCommand());
}

namespace {

// Close to when this program started: a placing copy older than that was
// left by a program that ended (was killed) before it finished.
const QDateTime g_started = QDateTime::currentDateTimeUtc();

// Removes the placing copies (target.<pid>.placing, and the build's
// target.placing) that a program or build killed meanwhile left beside
// target; once per target and program.
void removeStalePlacings(const QString& target)
{
    static QMutex mutex;
    static QSet<QString> swept;
    {
        const QMutexLocker hold(&mutex);
        if (swept.contains(target))
            return;
        swept.insert(target);
    }
    const QFileInfo t(target);
    const QDir folder(t.absolutePath());
    const QString ours = QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
    const QFileInfoList found =
        folder.entryInfoList({t.fileName() + QStringLiteral(".*placing")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : found)
        if (!f.fileName().endsWith(ours) && f.lastModified().toUTC() < g_started)
            QFile::remove(f.absoluteFilePath());
}

// The delivered file put where none is; one that is there is kept.
void place(const QString& delivered, const QString& target)
{
    removeStalePlacings(target);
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
