#include "platform/files/ProgramFolder.h"

#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <dlfcn.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

QString programFolder()
{
    // Asked at every name the suite and the engine open: worked out again
    // only when its setting changes (this thread's copy).
    const QByteArray env = qgetenv("BRONTESA_PROGRAM_DIR");
    thread_local QByteArray given;
    thread_local QString folder;
    thread_local bool known = false;
    if (known && env == given)
        return folder;
    if (!env.isEmpty()) {
        folder = QDir::cleanPath(QString::fromLocal8Bit(env));
    } else {
        Dl_info info{};
        folder = dladdr(reinterpret_cast<void*>(&programFolder), &info) && info.dli_fname
                     ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
                     : QDir::currentPath();
    }
    given = env;
    known = true;
    return folder;
}

QString programPath(const QString& relative)
{
    return QDir(programFolder()).filePath(relative);
}

QString dataFolderFile()
{
    return programPath(QStringLiteral("CartellaDati.txt"));
}

namespace {

// What the install's file says, read once for each program folder: the
// guard asks for the data folder at every name it opens, and a re-read
// there cost a connection half of a bare one. The program is told to
// read it again (readDataFolderAgain) where it changes it itself.
struct DataFolderRead {
    QMutex mutex;
    QString program, data;
    bool apart = false;
    bool read = false;
};

DataFolderRead& dataFolderRead()
{
    static auto* once = new DataFolderRead;
    return *once;
}

QString namedDataFolder(const QString& program)
{
    QFile file(QDir(program).filePath(QStringLiteral("CartellaDati.txt")));
    if (file.open(QIODevice::ReadOnly)) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (QDir::isAbsolutePath(line))
            return QDir::cleanPath(line);
    }
    return program;
}

// The data folder and whether it stands apart, for the program folder of now.
std::pair<QString, bool> dataFolderNow()
{
    const QByteArray env = qgetenv("BRONTESA_DATA_DIR");
    const QString program = programFolder();
    if (!env.isEmpty()) {
        // Compared once for each setting (this thread's copy), as the
        // install's file is read once.
        thread_local QByteArray given;
        thread_local QString givenProgram;
        thread_local std::pair<QString, bool> known;
        if (env != given || program != givenProgram) {
            const QString data = QDir::cleanPath(QString::fromLocal8Bit(env));
            known = {data, data != program && !samePath(data, program)};
            given = env;
            givenProgram = program;
        }
        return known;
    }
    DataFolderRead& known = dataFolderRead();
    const QMutexLocker hold(&known.mutex);
    if (!known.read || known.program != program) {
        known.program = program;
        known.data = namedDataFolder(program);
        known.apart = known.data != program && !samePath(known.data, program);
        known.read = true;
    }
    return {known.data, known.apart};
}

} // namespace

QString dataFolder()
{
    return dataFolderNow().first;
}

void readDataFolderAgain()
{
    DataFolderRead& known = dataFolderRead();
    const QMutexLocker hold(&known.mutex);
    known.read = false;
}

QString dataPath(const QString& relative)
{
    return QDir(dataFolder()).filePath(relative);
}

bool dataApart()
{
    return dataFolderNow().second;
}

namespace {

QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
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

QString userNameOf(uid_t uid)
{
    if (const passwd* user = ::getpwuid(uid); user && user->pw_name)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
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
    if (!QDir::isAbsolutePath(cache))
        cache = QDir(homeFolder()).filePath(QStringLiteral(".cache"));
    return QDir::cleanPath(cache + QStringLiteral("/brontesa2"));
}

QString scratchPath(const QString& relative)
{
    return QDir(scratchFolder()).filePath(relative);
}

namespace {

bool inGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == gid)
            return true;
    return false;
}

bool inDataFolder(const QString& path)
{
    const QString real = realPath(path), dataReal = realPath(dataFolder());
    return dataApart() && (real == dataReal || real.startsWith(dataReal + QLatin1Char('/')));
}

// A user's own group (named as that user, its first group): joining it
// would give another user's files, not the suite's.
bool privateGroup(gid_t gid)
{
    const group* g = ::getgrgid(gid);
    if (!g || !g->gr_name)
        return false;
    const passwd* user = ::getpwnam(g->gr_name);
    return user && user->pw_gid == gid;
}

// What to do about a file or folder (st) this user may not use as
// needed (the group's bits): join its group, have the data folder put
// right, or ask its owner.
QString remedy(const QString& path, const struct stat& st, bool folder, mode_t needed)
{
    const QString it = folder ? QStringLiteral("La cartella") : QStringLiteral("Il file");
    if ((st.st_mode & needed) == needed && st.st_uid != ::geteuid() && !inGroup(st.st_gid) &&
        !privateGroup(st.st_gid))
        return QStringLiteral("%1 è del gruppo %2: chiedere all'amministratore di aggiungervi l'utente (sudo usermod "
                              "-aG %2 %3), poi uscire e rientrare nella sessione.")
            .arg(it, groupName(st.st_gid), userName());
    // A file with another name too is left as it is by the command (its
    // other name may be anyone's): a copy with this name alone replaces it.
    if (!folder && st.st_nlink > 1 && inDataFolder(path))
        return twoNamesText(path);
    // Below the data folder, the command puts the whole tree right.
    if (inDataFolder(path))
        return QStringLiteral("Chiedere all'amministratore di %1 agli utenti del programma con sudo %2.")
            .arg(folder ? QStringLiteral("renderla scrivibile") : QStringLiteral("renderlo leggibile e scrivibile"),
                 shareCommand());
    return QStringLiteral("Chiedere il permesso al proprietario %1 (utente %2, gruppo %3) o all'amministratore.")
        .arg(folder ? QStringLiteral("della cartella") : QStringLiteral("del file"), userNameOf(st.st_uid),
             groupName(st.st_gid));
}

} // namespace

QString unwritableFolderText(const QString& folder)
{
    const QFileInfo info(folder);
    const bool data = samePath(folder, dataFolder()) && dataApart();
    if (const QString unreachable = unreachableText(folder); !unreachable.isEmpty())
        return unreachable;
    if (!info.exists()) {
        if (data)
            return QStringLiteral("La cartella dei dati %1 non esiste: l'amministratore la prepara per gli utenti "
                                  "del programma con sudo %2 (GRUPPO: il gruppo di quegli utenti).")
                .arg(shown(folder), shareCommand());
        // The nearest folder there says whether it can be made.
        QString above = info.absolutePath();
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
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return head + QStringLiteral("Chiedere il permesso al proprietario della cartella o all'amministratore.");
    return head + remedy(folder, st, true, S_IWGRP | S_IXGRP);
}

QString unusableFileText(const QString& file, const QString& what)
{
    if (const QString unreachable = unreachableText(file); !unreachable.isEmpty())
        return unreachable;
    const QFileInfo info(file);
    struct stat st {};
    if (!info.exists() || (info.isReadable() && info.isWritable()) ||
        ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1 %2 non si può %3 con i permessi dell'utente %4: servono i permessi di lettura e "
                          "scrittura sul file. ")
               .arg(what, shown(file), info.isReadable() ? QStringLiteral("scrivere") : QStringLiteral("leggere"),
                    userName()) +
           remedy(file, st, false, S_IRGRP | S_IWGRP);
}

QString unwritableFileText(const QString& file)
{
    if (const QString text = unusableFileText(file, QStringLiteral("Il file")); !text.isEmpty())
        return text;
    // The file is made there, or its journal beside it.
    return unwritableFolderText(QFileInfo(file).absolutePath());
}

QString unreachableText(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 || errno != EACCES)
        return {};
    // A link on the way that the program does not follow (another user's,
    // in a folder the group writes) is what stands in the way, whatever it
    // leads to: named, with why and what to do.
    if (const QString way = wayProblem(path); !way.isEmpty())
        return way;
    // The first folder on the way that refuses this user.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString folder = QStringLiteral("/");
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString next = QDir(folder).filePath(part);
        if (::access(QFile::encodeName(folder).constData(), X_OK) != 0)
            break;
        folder = next;
    }
    struct stat denying {};
    ::stat(QFile::encodeName(folder).constData(), &denying);
    return QStringLiteral("Il percorso %1 non si può raggiungere con i permessi dell'utente %2: la cartella %3 non ne concede "
                          "l'accesso (servono i permessi di lettura e di accesso, r-x, sulla cartella). ")
               .arg(shown(path), userName(), shown(folder)) +
           remedy(folder, denying, true, S_IRGRP | S_IXGRP);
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

namespace {

const char* const kScratchFiles[] = {"tmp.db", "ComponenteStampa/RPTDATA.db"};

// The scratch file (relative to the scratch folder) that file names: the
// same name in the same folder, the name's case aside (an older install
// spelled RPTDATA.db otherwise); empty for any other file.
QString scratchNamed(const QString& file)
{
    const QFileInfo info(file);
    for (const char* scratch : kScratchFiles) {
        const QFileInfo own(scratchPath(QString::fromLatin1(scratch)));
        if (info.fileName().compare(own.fileName(), Qt::CaseInsensitive) == 0 &&
            samePath(info.absolutePath(), own.absolutePath()))
            return QString::fromLatin1(scratch);
    }
    return {};
}

} // namespace

bool isScratchFile(const QString& file)
{
    return !scratchNamed(file).isEmpty();
}

QString remakeScratch(const QString& file)
{
    const QString relative = scratchNamed(file);
    if (relative.isEmpty())
        return {};
    const QString from = programPath(QStringLiteral("Iniziali/") + relative);
    QByteArray data;
    switch (readRegular(from, data, true)) {
    case Opened::Ok: break;
    case Opened::NotRegular: return nameProblem(from);
    case Opened::Missing:
        return QStringLiteral("Il file %1 è danneggiato e manca il file %2 da cui ricrearlo: reinstallare il "
                              "programma.")
            .arg(shown(file), shown(from));
    case Opened::Failed:
        return QStringLiteral("Il file %1 è danneggiato e non si può leggere il file %2 da cui ricrearlo: %3.")
            .arg(shown(file), shown(from), writeFailureReason(errno));
    }
    if (const QString failed = replaceScratch(file, data); !failed.isEmpty())
        return QStringLiteral("Il file %1 è danneggiato e non si può ricreare: %2")
            .arg(shown(file), failed.endsWith(QLatin1Char('.')) ? failed : failed + QLatin1Char('.'));
    return {};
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
    if (isScratchFile(file)) {
        if (const QString failed = remakeScratch(file); !failed.isEmpty())
            return failed;
        return QStringLiteral("Il file %1 era danneggiato e il programma lo ha ricreato: i dati di questa stampa "
                              "sono andati persi. Ripetere la stampa.")
            .arg(shown);
    }
    return QStringLiteral("Il database %1 è danneggiato: chiudere il programma su ogni postazione e ripristinare "
                          "una copia di sicurezza con %2.")
        .arg(shown, restoreCommand());
}

namespace {

// The file from put where none is; one that is there is kept. Only a
// regular file is copied, never through a link.
// Said once per program: each start's steps meet the same files.
void warnOnce(const QString& text)
{
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker hold(&mutex);
    if (!told.contains(text)) {
        told.insert(text);
        qWarning("%s", qPrintable(text));
    }
}

void place(const QString& from, const QString& target)
{
    const Placed placed = placeCopy(from, target);
    if (placed == Placed::NotRegular)
        warnOnce(nameProblem(from));
    else if (placed == Placed::Failed) {
        const QString reason = writeFailureReason(errno);
        const QString problem = nameProblem(target);
        warnOnce(problem.isEmpty() ? QStringLiteral("Impossibile creare il file %1: %2.").arg(shown(target), reason)
                                   : problem);
    }
}

QString delivered(const QString& relative)
{
    return programPath(QStringLiteral("Iniziali/") + relative);
}

bool isScratch(const QString& relative)
{
    return std::any_of(std::begin(kScratchFiles), std::end(kScratchFiles),
                       [&](const char* scratch) { return relative == QLatin1String(scratch); });
}

// The data folder's file, taken over from the program folder where an
// older install kept it and the data folder has none yet.
QString takenOver(const QString& relative)
{
    const QString target = dataPath(relative);
    if (dataApart())
        place(programPath(relative), target);
    return target;
}

// A model of the program's own, as delivered: replaced where it differs.
void refresh(const QString& from, const QString& target)
{
    QByteArray wanted, current;
    if (readRegular(from, wanted) != Opened::Ok)
        return;
    if (readRegular(target, current) == Opened::Ok && current == wanted)
        return;
    QString failed = makeFolders(QFileInfo(target).absolutePath());
    if (failed.isEmpty())
        failed = replaceFile(target, wanted, 0);
    if (!failed.isEmpty())
        warnOnce(QStringLiteral("Impossibile aggiornare il modello %1: %2")
                     .arg(shown(target), failed.endsWith(QLatin1Char('.')) ? failed : failed + QLatin1Char('.')));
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
    return target;
}

void placeDeliveredFiles(const QString& relativeFolder)
{
    const bool apart = dataApart();
    if (apart)
        for (const QString& relative : programFolderTemplates(relativeFolder))
            takenOver(relative);
    const QDir from(delivered(relativeFolder));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = dataPath(relativeFolder + QLatin1Char('/') + from.relativeFilePath(file));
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
    for (const QString& relative : QStringList{QStringLiteral("tessaro.db")} + programFolderTemplates(report)) {
        const bool had = QFileInfo::exists(dataPath(relative));
        if (!had && QFileInfo::exists(programPath(relative)) && QFileInfo::exists(takenOver(relative)))
            taken << relative;
    }
    return taken;
}

} // namespace plat
