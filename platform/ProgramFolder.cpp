/*
 * Decides where the program's, the user's and the scratch files live, puts missing ones in place,
 * and words the Italian messages for files that cannot be written or are damaged. The folders are
 * worked out anew at each call from the environment, CartellaDati.txt or the loaded library.
 * Working files pass through takenOver() and place(), which fill a gap and never replace a file;
 * refresh() alone writes over one, for the program's own models. Where data and program folder are
 * the same, nothing is taken over and scratch files stay there too.
 */
#include "platform/ProgramFolder.h"

#include "platform/SafeFile.h"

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
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// The variable wins. Otherwise the loader is asked which library holds this very function, and
// that library's folder is the answer; the current folder is the last resort.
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

QString dataFolderFile()
{
    return programPath(QStringLiteral("CartellaDati.txt"));
}

// The variable comes first, then the first line of CartellaDati.txt, read as UTF-8 and trimmed. An
// empty or relative line is ignored, since it would depend on the current folder, and the program
// folder serves for data too.
QString dataFolder()
{
    const QByteArray env = qgetenv("BRONTESA_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    // Written by the install, which may run again while the suite runs:
    // read each time.
    QFile file(dataFolderFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (QDir::isAbsolutePath(line))
            return QDir::cleanPath(line);
    }
    return programFolder();
}

QString dataPath(const QString& relative)
{
    return QDir(dataFolder()).filePath(relative);
}

bool dataApart()
{
    // Equal text settles it without touching the disk. samePath() then catches a data folder that
    // is a link to the program folder, where taking over would copy files onto themselves.
    const QString data = dataFolder(), program = programFolder();
    return data != program && !samePath(data, program);
}

namespace {

QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
    // getpwuid() returns storage that its next call may reuse, so the text is copied out at once.
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
        return QString::fromLocal8Bit(user->pw_dir);
    return {};
}

QString userName()
{
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(::geteuid());
}

QString groupName(gid_t gid)
{
    if (const group* g = ::getgrgid(gid); g && g->gr_name)
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString shareCommand()
{
    return QDir::toNativeSeparators(QDir(installedFolder()).filePath(QStringLiteral("brontesa-dati"))) +
           QStringLiteral(" condividi GRUPPO");
}

} // namespace

QString scratchFolder()
{
    if (!dataApart())
        return programFolder();
    // Each user's own, never the shared data folder's.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // Unset, empty and relative values all fail this test and fall back to .cache in the home
    // folder.
    if (!QDir::isAbsolutePath(cache))
        cache = QDir(homeFolder()).filePath(QStringLiteral(".cache"));
    return QDir::cleanPath(cache + QStringLiteral("/brontesa2"));
}

QString scratchPath(const QString& relative)
{
    return QDir(scratchFolder()).filePath(relative);
}

// The set-group-ID bit on the data folder marks it as shared; without it the mask stays. Only
// files made after this call are affected, in the whole process: a mask of 077 becomes 017, and
// 022 becomes 002.
void shareWithDataFolderGroup()
{
    struct stat folder {};
    if (::stat(QFile::encodeName(dataFolder()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        !(folder.st_mode & S_ISGID))
        return;
    // A mask can be read only by setting one, so it is 0 until the next line puts it back; the two
    // belong together.
    const mode_t mask = ::umask(0);
    ::umask(mask & ~mode_t(S_IRGRP | S_IWGRP));
}

// Empty means that the folder can be written. Otherwise the text names the nearest cause and who
// can help, from the most particular case to the most general.
QString unwritableFolderText(const QString& folder)
{
    const QFileInfo info(folder);
    const bool data = samePath(folder, dataFolder()) && dataApart();
    if (!info.exists()) {
        if (data)
            return QStringLiteral("La cartella dei dati %1 non esiste: l'amministratore la prepara per gli utenti "
                                  "del programma con sudo %2 (GRUPPO: il gruppo di quegli utenti).")
                .arg(shown(folder), shareCommand());
        // The nearest folder there says whether it can be made.
        QString above = info.absolutePath();
        // Climbs to the nearest folder that exists: for /srv/a/b with only /srv there, it stops at
        // /srv. The root is its own parent, which ends the loop. The call below then gets an
        // existing path, so it does not climb again.
        while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above)
            above = QFileInfo(above).absolutePath();
        if (QFileInfo(above).isDir() && !unwritableFolderText(above).isEmpty())
            return unwritableFolderText(above);
        return QStringLiteral("La cartella %1 non esiste: crearla o indicarne un'altra.").arg(shown(folder));
    }
    if (info.isDir() && info.isWritable() && info.isExecutable())
        return {};
    const QString head = QStringLiteral("%1 %2 non si può scrivere con i permessi dell'utente %3: servono i "
                                        "permessi di scrittura e di accesso (rwx) sulla cartella. ")
                             .arg(data ? QStringLiteral("La cartella dei dati") : QStringLiteral("La cartella"),
                                  shown(folder), userName());
    struct stat st {};
    // The group may write and enter but this user cannot, so membership is what is lacking. The
    // owner is left out: the system judges him by the owner bits alone, and joining the group
    // would not help.
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_IWGRP) &&
        (st.st_mode & S_IXGRP) && st.st_uid != ::geteuid())
        return head + QStringLiteral("La cartella è del gruppo %1: chiedere all'amministratore di aggiungervi "
                                     "l'utente (sudo usermod -aG %1 %2), poi uscire e rientrare nella sessione.")
                          .arg(groupName(st.st_gid), userName());
    // Below the data folder, the command puts the whole tree right.
    const QString real = realPath(folder), dataReal = realPath(dataFolder());
    // The slash keeps a neighbour out: /srv/dati2 begins with /srv/dati but is not below it.
    if (dataApart() && (real == dataReal || real.startsWith(dataReal + QLatin1Char('/'))))
        return head + QStringLiteral("Chiedere all'amministratore di renderla scrivibile agli utenti del programma con "
                                     "sudo %1.")
                          .arg(shareCommand());
    return head + QStringLiteral("Chiedere il permesso al proprietario della cartella o all'amministratore.");
}

QString unwritableFileText(const QString& file)
{
    const QFileInfo info(file);
    if (info.exists() && (!info.isReadable() || !info.isWritable()))
        return QStringLiteral("Il file %1 non si può scrivere con i permessi dell'utente %2: servono i permessi di "
                              "lettura e scrittura sul file. Chiedere all'amministratore di concederli agli utenti "
                              "del programma.")
            .arg(shown(file), userName());
    // The file is made there, or its journal beside it.
    return unwritableFolderText(info.absolutePath());
}

// A missing file has no canonical path, so its folder's is taken and the name added: with /dati a
// link to /srv/dati, a new /dati/x.db is /srv/dati/x.db. With the folder missing too, the path is
// only cleaned.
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
    // With either one missing only the names can be compared: /a/b/../c equals /a/c, but links are
    // not followed.
    const QFileInfo one(a), other(b);
    return QDir::cleanPath(one.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

// Finds the library as programFolder() does but skips the variable, so the commands shown to the
// user name the folder the code was loaded from.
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
    // The same two names as in isScratch(): a scratch file added there belongs here too, or its
    // user is told to restore a backup.
    for (const char* scratch : {"tmp.db", "ComponenteStampa/RPTDATA.db"})
        if (samePath(file, scratchPath(QString::fromLatin1(scratch))))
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
    // This process's own copy is spared by its number, and one changed since the start because
    // another running program may still be writing it. For tmp.db the pattern finds both
    // tmp.db.812.placing and tmp.db.placing.
    for (const QFileInfo& f : found)
        if (!f.fileName().endsWith(ours) && f.lastModified().toUTC() < g_started)
            QFile::remove(f.absoluteFilePath());
}

// A new file in a folder shared by a group is the group's to write too.
QFileDevice::Permissions sharedIn(const QString& folder, QFileDevice::Permissions permissions)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISGID))
        permissions |= QFile::ReadGroup | QFile::WriteGroup;
    return permissions;
}

// The file from put where none is; one that is there is kept.
void place(const QString& from, const QString& target)
{
    removeStalePlacings(target);
    if (QFileInfo::exists(target) || !QFileInfo::exists(from))
        return;
    // Copied whole under another name, then linked to its own: the link
    // fails when another program made the file meanwhile, which is kept.
    const QString copy = target + QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
    // QFile::copy() refuses to write over a file, so a leftover with this process's number has to
    // go first.
    QFile::remove(copy);
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    if (QFile::copy(from, copy)) {
        QFile made(copy);
        // The copy takes the source's permissions, and a read-only delivered file would give a
        // database that cannot be written. They are set before the link, so the file appears under
        // its own name with its final permissions.
        made.setPermissions(sharedIn(folder, made.permissions() | QFile::ReadOwner | QFile::WriteOwner));
        // Unlike a rename, link() does not replace an existing target. EEXIST means another
        // program was quicker, which is no failure. Afterwards both names lead to one file, and
        // removing the copy leaves the target.
        if (::link(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0 && errno != EEXIST)
            qWarning("%s was not made: %s", qPrintable(target), strerror(errno));
    }
    QFile::remove(copy);
}

QString delivered(const QString& relative)
{
    return programPath(QStringLiteral("Iniziali/") + relative);
}

bool isScratch(const QString& relative)
{
    return relative == QLatin1String("tmp.db") || relative == QLatin1String("ComponenteStampa/RPTDATA.db");
}

// The data folder's file, taken over from the program folder where an
// older install kept it and the data folder has none yet.
QString takenOver(const QString& relative)
{
    // The path comes back whether or not the file could be placed, and the program folder's file
    // stays where it was. Callers that need the file test for it.
    const QString target = dataPath(relative);
    if (dataApart())
        place(programPath(relative), target);
    return target;
}

// A model of the program's own, as delivered: replaced where it differs.
void refresh(const QString& from, const QString& target)
{
    QFile source(from), current(target);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray wanted = source.readAll();
    // Equal contents end here, so an up-to-date model is not rewritten at each call. A missing
    // target fails to open and is written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted)
        return;
    current.close();
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (const QString failed = writeFile(target, wanted); !failed.isEmpty())
        qWarning("%s was not brought up to date: %s", qPrintable(target), qPrintable(failed));
}

// The templates below the program folder's relativeFolder an older
// install kept there, each the user's; the program's models stay.
QStringList programFolderTemplates(const QString& relativeFolder)
{
    QStringList found;
    const QDir from(programPath(relativeFolder));
    QDirIterator it(from.path(), {QStringLiteral("*.tvr")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << relativeFolder + QLatin1Char('/') + from.relativeFilePath(it.next());
    return found;
}

} // namespace

QString workingFile(const QString& relative)
{
    return takenOver(relative);
}

QString workingDatabase(const QString& relative)
{
    if (isScratch(relative)) {
        const QString target = scratchPath(relative);
        place(delivered(relative), target);
        return target;
    }
    const QString target = takenOver(relative);
    // An older install's database that could not be taken over (this user
    // may not read it) is never hidden behind an empty one.
    if (!dataApart() || QFileInfo::exists(target) || !QFileInfo::exists(programPath(relative)))
        place(delivered(relative), target);
    // The path may name no file: when the program folder's database could not be copied, nothing
    // was placed above, and the caller finds it missing instead of empty.
    return target;
}

void placeDeliveredFiles(const QString& relativeFolder)
{
    const bool apart = dataApart();
    // The user's templates go first. Were the delivered ones placed before them, their names would
    // be taken and place() would leave the user's versions behind.
    if (apart)
        for (const QString& relative : programFolderTemplates(relativeFolder))
            takenOver(relative);
    const QDir from(delivered(relativeFolder));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = dataPath(relativeFolder + QLatin1Char('/') + from.relativeFilePath(file));
        // With the folders apart, a .def is brought back to its delivered contents, losing changes
        // made to it. Other files, and a .def in a single folder, are only added where missing.
        if (apart && file.endsWith(QLatin1String(".def"), Qt::CaseInsensitive))
            refresh(file, target);
        else
            place(file, target);
    }
}

QStringList takeOverProgramFolderData()
{
    QStringList taken;
    if (!dataApart())
        return taken;
    const QString report = QStringLiteral("ComponenteStampa/Report");
    for (const QString& relative :
         QStringList{QStringLiteral("tessaro.db"), QStringLiteral("ConnStr.INI")} + programFolderTemplates(report)) {
        // Looked up before the copying, so the list holds only what this call brought over; a file
        // already in the data folder is not reported, nor one whose copy failed.
        const bool had = QFileInfo::exists(dataPath(relative));
        if (!had && QFileInfo::exists(programPath(relative)) && QFileInfo::exists(takenOver(relative)))
            taken << relative;
    }
    return taken;
}

} // namespace plat
