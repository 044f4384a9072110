#include "platform/files/DataFiles.h"

#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <vector>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A folder's mode put right for its group, when the folder above is shared.
void shareFolder(int fd, bool shared)
{
    struct stat st {};
    if (shared && ::fstat(fd, &st) == 0 && (st.st_mode & 02070) != 02070)
        ::fchmod(fd, (st.st_mode & 07777) | S_ISGID | S_IRWXG);
}

void shareFile(int fd, bool shared)
{
    struct stat st {};
    if (shared && ::fstat(fd, &st) == 0 && (st.st_mode & 0060) != 0060)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

bool below(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

QString cleaned(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A folder's canonical spelling, with its own last name kept (never
// exchanged for what a link there leads to): the engine names its files
// with the folders above resolved.
QString spelledReal(const QString& folder)
{
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker hold(&mutex);
    const auto it = known.constFind(folder);
    if (it != known.constEnd())
        return *it;
    const QFileInfo info(folder);
    const QString above = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString real = above.isEmpty() ? folder : QDir::cleanPath(above + QLatin1Char('/') + info.fileName());
    known.insert(folder, real);
    return real;
}

// The folders that hold a database this program uses, wherever
// ConnStr.INI (or the tool's --database) puts it: guarded as the data
// folder is, since the group that shares the database can plant names
// there too.
struct DatabaseFolders {
    QMutex mutex;
    QHash<QString, QString> named; // a database as given, its name to use
    QStringList folders;
};

DatabaseFolders& databaseFolders()
{
    static auto* all = new DatabaseFolders;
    return *all;
}

QStringList guardedFolders()
{
    DatabaseFolders& known = databaseFolders();
    QStringList folders{dataFolder(), programFolder(), scratchFolder()};
    const QMutexLocker hold(&known.mutex);
    return folders + known.folders;
}

// The folder below which no link is followed on the way to path (an
// absolute, cleaned path): the data folder, the program folder, the
// user's scratch folder or a database's folder, the deeper one where two
// hold it; empty where none does. The root is given as path spells it.
QString guardedRoot(const QString& path)
{
    QString root;
    for (const QString& folder : guardedFolders()) {
        const QString clean = cleaned(folder);
        for (const QString& candidate : {clean, spelledReal(clean)})
            if (below(path, candidate) && candidate.size() > root.size())
                root = candidate;
    }
    return root;
}

// The folder holding path's last name, open (O_PATH) after a walk from
// its guarded root that follows no link; blocked names the folder on the
// way that is a link or no folder.
struct Parent {
    int fd = -1;
    int error = 0;
    QByteArray name;
    QString blocked;
    // Whether path lies below a guarded folder.
    bool guarded = false;

    explicit Parent(const QString& path)
    {
        const QString absolute = cleaned(path);
        const QFileInfo info(absolute);
        name = encoded(info.fileName());
        const QString folder = info.absolutePath();
        const QString root = guardedRoot(absolute);
        guarded = !root.isEmpty();
        if (root.isEmpty()) {
            fd = ::open(encoded(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            error = fd < 0 ? errno : 0;
            return;
        }
        // The data folder itself is never a link where it stands apart.
        const QString data = cleaned(dataFolder());
        const int rootFlags = (root == data || root == spelledReal(data)) && dataApart() ? O_NOFOLLOW : 0;
        fd = ::open(encoded(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | rootFlags);
        QString sofar = root;
        if (fd < 0) {
            fail(sofar);
            return;
        }
        for (const QString& part : folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            sofar += QLatin1Char('/') + part;
            const int next = ::openat(fd, encoded(part).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int was = errno;
            ::close(fd);
            fd = next;
            if (fd < 0) {
                errno = was;
                fail(sofar);
                return;
            }
        }
    }
    ~Parent()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    void fail(const QString& at)
    {
        error = errno;
        if (error == ELOOP || error == ENOTDIR)
            blocked = at;
    }
    // errno set as the walk left it.
    int failed() const
    {
        errno = blocked.isEmpty() ? error : ELOOP;
        return -1;
    }
};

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
            removeRegular(f.absoluteFilePath());
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Made whole under a name of its own beside target, then linked to
// target's name where nothing has it, the name synced with its folder
// (a database placed survives a power cut). fill writes the content into
// fd.
template<class Fill>
Placed placeWith(const QString& target, Fill fill)
{
    if (lookAtName(target, false) != Named::Missing)
        return Placed::There;
    if (!makeFolders(QFileInfo(target).absolutePath()).isEmpty())
        return Placed::Failed;
    const QString copy = target + QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
    ::unlink(encoded(copy).constData());
    const int fd = createFile(copy);
    if (fd < 0)
        return Placed::Failed;
    Placed result = fill(fd);
    if (result == Placed::Made && ::fsync(fd) != 0)
        result = Placed::Failed;
    ::close(fd);
    if (result == Placed::Made) {
        const Parent at(target);
        const QByteArray made = encoded(QFileInfo(copy).fileName());
        if (at.fd < 0 || ::linkat(at.fd, made.constData(), at.fd, at.name.constData(), 0) != 0)
            result = at.fd >= 0 && errno == EEXIST ? Placed::There : Placed::Failed;
        ::unlink(encoded(copy).constData());
        if (result == Placed::Made)
            syncFolder(at.fd);
        return result;
    }
    ::unlink(encoded(copy).constData());
    return result;
}

} // namespace

bool syncFolder(int at)
{
    const int dir = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(dir);
    errno = synced ? 0 : error;
    return synced;
}

bool syncFolderOf(const QString& path)
{
    const Parent at(path);
    if (at.fd < 0) {
        at.failed();
        return false;
    }
    return syncFolder(at.fd);
}

int openFolderOf(const QString& path, QByteArray& name, QString* blocked)
{
    Parent at(path);
    name = at.name;
    if (at.fd < 0) {
        if (blocked)
            *blocked = at.blocked;
        return at.failed();
    }
    return std::exchange(at.fd, -1);
}

QString folderProblem(const QString& folder)
{
    QByteArray name;
    QString blocked;
    const int fd = openFolderOf(QDir(folder).filePath(QStringLiteral("x")), name, &blocked);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (!blocked.isEmpty())
        return notFolderText(blocked);
    if (errno != ENOTDIR)
        return {};
    // Outside the guarded folders a link there is followed: the first
    // name on the way that leads to no folder is the one in the way.
    QString way = cleaned(folder);
    for (QString up = way; !up.isEmpty() && up != QLatin1String("/"); up = QFileInfo(up).absolutePath())
        if (const QFileInfo at(up); at.exists() && !at.isDir())
            way = up;
    return notFolderText(way);
}

bool groupShared(const QString& folder)
{
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
}

QString makeFolders(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString data = QDir::cleanPath(QFileInfo(dataFolder()).absoluteFilePath());
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return writeFailureReason(errno);
    QString sofar;
    bool shared = false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        sofar += QLatin1Char('/') + part;
        const QByteArray name = encoded(part);
        // Below the data folder a link is never followed: a user of the
        // group may have put it there.
        const int noLink = below(sofar, data) || (sofar == data && dataApart()) ? O_NOFOLLOW : 0;
        int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noLink);
        if (next < 0 && errno == EACCES)
            next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | noLink);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
                const int error = errno;
                ::close(fd);
                return QStringLiteral("impossibile creare la cartella %1: %2").arg(shown(sofar), writeFailureReason(error));
            }
            next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0)
                shareFolder(next, shared);
        }
        const int error = errno;
        ::close(fd);
        if (next < 0)
            return error == ELOOP || error == ENOTDIR ? (sofar == data ? notDataFolderText(sofar) : notRegularText(sofar))
                                                      : QStringLiteral("impossibile aprire la cartella %1: %2")
                                                            .arg(shown(sofar), writeFailureReason(error));
        fd = next;
        struct stat st {};
        shared = ::fstat(fd, &st) == 0 && (st.st_mode & S_ISGID);
    }
    ::close(fd);
    return {};
}

namespace {

// A file the program checked when it started using a name: every later
// opening of the name reaches that file, or none.
struct Pin {
    QString path;
    dev_t folderDev;
    ino_t folderIno;
    QByteArray name;
    dev_t dev;
    ino_t ino;
    int uses;
};

QMutex& pinMutex()
{
    static auto* m = new QMutex;
    return *m;
}
std::vector<Pin>& pins()
{
    static auto* all = new std::vector<Pin>;
    return *all;
}
std::atomic<int> g_pinCount{0};

// Whether fd, opened as name in folder, is another file than the one
// pinned there.
bool notThePinned(int folder, const QByteArray& name, const struct stat& file)
{
    if (g_pinCount.load() == 0)
        return false;
    struct stat at {};
    if (::fstat(folder, &at) != 0)
        return false;
    const QMutexLocker hold(&pinMutex());
    for (const Pin& pin : pins())
        if (pin.folderDev == at.st_dev && pin.folderIno == at.st_ino && pin.name == name)
            return pin.dev != file.st_dev || pin.ino != file.st_ino;
    return false;
}

// The last name openName refused on this thread, and why (ELOOP, ESTALE):
// what was there may be gone when the refusal is told.
thread_local QString t_refused;
thread_local int t_refusedWhy = 0;

} // namespace

int openName(const QString& path, int flags, unsigned mode, unsigned kinds)
{
    const Parent at(path);
    if (at.fd < 0)
        return at.failed();
    // A link the user put where the user chose is the user's own; in the
    // guarded folders none is followed.
    const int noLink = (kinds & LinkToo) && !at.guarded ? 0 : O_NOFOLLOW;
    const int fd = ::openat(at.fd, at.name.constData(), flags | noLink | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            mode_t(mode));
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR) {
            const int was = errno;
            t_refused = cleaned(path);
            t_refusedWhy = ELOOP;
            errno = was;
        }
        return -1;
    }
    struct stat st {};
    const bool guarded = at.guarded;
    bool fits = ::fstat(fd, &st) == 0;
    const bool regular = fits && S_ISREG(st.st_mode) && (!(kinds & OneName) || st.st_nlink == 1);
    fits = regular || (fits && (kinds & FolderToo) && S_ISDIR(st.st_mode)) ||
           (fits && (kinds & DeviceToo) && !guarded && S_ISCHR(st.st_mode));
    int error = ELOOP;
    if (fits && regular && notThePinned(at.fd, at.name, st)) {
        fits = false;
        error = ESTALE;
    }
    if (!fits) {
        ::close(fd);
        t_refused = cleaned(path);
        t_refusedWhy = error;
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errno = 0;
    return fd;
}

int createFile(const QString& path)
{
    const int fd = openName(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        struct stat folder {};
        shareFile(fd, statName(QFileInfo(path).absolutePath(), folder) && S_ISDIR(folder.st_mode) &&
                          (folder.st_mode & S_ISGID));
        errno = 0;
    }
    return fd;
}

Opened openRegular(const QString& path, int flags, int& fd, unsigned kinds)
{
    fd = openName(path, flags, 0, kinds & (OneName | LinkToo));
    if (fd >= 0)
        return Opened::Ok;
    if (errno == ENOENT)
        return Opened::Missing;
    // A link, a pipe, a folder, another file than the one checked.
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == ENOTDIR || errno == ESTALE)
        return Opened::NotRegular;
    return Opened::Failed;
}

bool statName(const QString& path, struct stat& st)
{
    const Parent at(path);
    return at.fd >= 0 && ::fstatat(at.fd, at.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool pinName(const QString& database, int fd)
{
    const QString path = fileNamed(database);
    const Parent at(path);
    struct stat folder {}, file {};
    if (at.fd < 0 || ::fstat(at.fd, &folder) != 0 ||
        (fd >= 0 ? ::fstat(fd, &file) : ::fstatat(at.fd, at.name.constData(), &file, AT_SYMLINK_NOFOLLOW)) != 0 ||
        !S_ISREG(file.st_mode))
        return false;
    const QString key = cleaned(path);
    const QMutexLocker hold(&pinMutex());
    for (Pin& pin : pins())
        if (pin.path == key) {
            // Checked again: the file now there is the one kept to.
            if (pin.dev != file.st_dev || pin.ino != file.st_ino)
                return false;
            ++pin.uses;
            return true;
        }
    pins().push_back({key, folder.st_dev, folder.st_ino, at.name, file.st_dev, file.st_ino, 1});
    ++g_pinCount;
    return true;
}

void unpinName(const QString& database)
{
    const QString key = fileNamed(database);
    const QMutexLocker hold(&pinMutex());
    auto& all = pins();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->path == key) {
            if (--it->uses <= 0) {
                all.erase(it);
                --g_pinCount;
            }
            return;
        }
}

void repinName(const QString& database)
{
    const QString path = fileNamed(database), key = path;
    {
        const QMutexLocker hold(&pinMutex());
        auto& all = pins();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->path == key) {
                all.erase(it);
                --g_pinCount;
                break;
            }
    }
    pinName(path);
}

QString pinnedProblem(const QString& database)
{
    const QString path = fileNamed(database);
    {
        const QMutexLocker hold(&pinMutex());
        const QString key = path;
        if (std::none_of(pins().begin(), pins().end(), [&](const Pin& p) { return p.path == key; }))
            return {};
    }
    if (const QString problem = nameProblem(path, false); !problem.isEmpty())
        return problem;
    const int fd = openName(path, O_RDONLY, 0, PlainFile);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != ESTALE)
        return {};
    return replacedText(path);
}

QString takeRefusal(const QString& database)
{
    const QString name = std::exchange(t_refused, QString());
    const int why = std::exchange(t_refusedWhy, 0);
    const QString own = database.isEmpty() ? QString() : fileNamed(database);
    if (name.isEmpty() || own.isEmpty() || (name != own && !name.startsWith(own + QLatin1Char('-'))))
        return {};
    if (why == ESTALE)
        return replacedText(name);
    // A file with another name too is told as such while it is there.
    if (const QString problem = nameProblem(name, true); !problem.isEmpty())
        return problem;
    return notRegularText(name);
}

QString replacedText(const QString& path)
{
    return QStringLiteral("Il file %1 non è più quello controllato all'avvio del programma (è stato sostituito o "
                          "spostato mentre il programma lo usava): il programma non lo usa. Chiudere il programma e "
                          "avviarlo di nuovo.")
        .arg(shown(path));
}

namespace {

// A link only its folder's owner (root, or this user) can have put there:
// the administrator's choice, never a member's of the group.
bool chosenLink(const QString& name)
{
    struct stat link {}, folder {};
    return ::lstat(encoded(name).constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
           ::stat(encoded(QFileInfo(name).absolutePath()).constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           !(folder.st_mode & (S_IWGRP | S_IWOTH)) && (folder.st_uid == 0 || folder.st_uid == ::geteuid());
}

} // namespace

QString fileNamed(const QString& database)
{
    const QString clean = cleaned(database);
    DatabaseFolders& known = databaseFolders();
    {
        const QMutexLocker hold(&known.mutex);
        if (const auto it = known.named.constFind(clean); it != known.named.constEnd())
            return *it;
    }
    // Below the guarded folders the checked folder and name, never what a
    // link put there meanwhile leads to. Elsewhere the database's folder
    // becomes one of them (the folders above it are the administrator's,
    // followed as they lead); the name itself is followed only where a
    // link there is the administrator's (chosenLink), once, as the program
    // starts using it.
    QString name = clean;
    if (guardedRoot(clean).isEmpty()) {
        for (int hops = 0; hops < 8 && chosenLink(name); ++hops) {
            // A link to nothing stays the name, told as the link it is.
            const QString target = QFile::symLinkTarget(name);
            struct stat there {};
            if (target.isEmpty() || ::lstat(encoded(target).constData(), &there) != 0)
                break;
            name = cleaned(target);
        }
        if (guardedRoot(name).isEmpty()) {
            const QMutexLocker hold(&known.mutex);
            known.folders << QFileInfo(name).absolutePath();
        }
    }
    const QMutexLocker hold(&known.mutex);
    known.named.insert(clean, name);
    return name;
}

QString besideName(const QString& database, const QString& suffix)
{
    return fileNamed(database) + suffix;
}

Opened readRegular(const QString& path, QByteArray& data, unsigned kinds)
{
    data.clear();
    int fd = -1;
    const Opened opened = openRegular(path, O_RDONLY, fd, kinds);
    if (opened != Opened::Ok)
        return opened;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return Opened::Failed;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return Opened::Ok;
}

Named lookAtName(const QString& path, bool oneName, QString* blocked)
{
    const Parent at(path);
    if (at.fd < 0) {
        at.failed();
        if (!at.blocked.isEmpty() && blocked)
            *blocked = at.blocked;
        return !at.blocked.isEmpty() ? Named::NotRegular : errno == ENOENT ? Named::Missing : Named::Failed;
    }
    // O_PATH opens neither a pipe nor what a link leads to.
    const int fd = ::openat(at.fd, at.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Named::Missing : Named::Failed;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!oneName || st.st_nlink == 1);
    ::close(fd);
    if (regular)
        return Named::Regular;
    if (blocked)
        *blocked = cleaned(path);
    return Named::NotRegular;
}

bool guardedName(const QString& path)
{
    return !guardedRoot(cleaned(path)).isEmpty();
}

QString nameProblem(const QString& path, bool oneName)
{
    QString blocked;
    switch (lookAtName(path, oneName, &blocked)) {
    case Named::NotRegular:
        if (blocked != cleaned(path))
            return notFolderText(blocked);
        // A file with another name too is no link to remove: its name is
        // the one the suite uses.
        if (struct stat st {}; statName(path, st) && S_ISREG(st.st_mode))
            return twoNamesText(path);
        return notRegularText(path);
    case Named::Failed:
        return errno == EACCES ? unreachableText(path) : QString();
    case Named::Missing:
    case Named::Regular:
        break;
    }
    return {};
}

QStringList engineFiles(const QString& database)
{
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

QString databaseNameProblem(const QString& database)
{
    // The database's folder is guarded: there the name is never a link
    // and the file has no other name (whoever could reach it by that one,
    // root's tool included, would write another's file), nor are its
    // journals anything but files of theirs. A link the administrator
    // chose leads to the name checked.
    const QString name = fileNamed(database);
    if (const QString problem = nameProblem(name, true); !problem.isEmpty())
        return problem;
    for (const QString& file : engineFiles(name))
        if (const QString problem = nameProblem(file); !problem.isEmpty())
            return problem;
    return {};
}

QString notRegularText(const QString& path)
{
    return QStringLiteral("Al posto del file %1 c'è un collegamento o un elemento che non è un file: il programma non "
                          "lo segue e non lo usa. Eliminarlo (o chiedere all'amministratore di eliminarlo), poi "
                          "riprovare.")
        .arg(shown(path));
}

QString twoNamesText(const QString& path)
{
    return QStringLiteral("Il file %1 ha anche un altro nome (un collegamento fisso), che può essere il file di "
                          "chiunque: il programma non lo usa e brontesa-dati condividi lo lascia com'è. "
                          "L'amministratore lo sostituisce con una copia di un solo nome (cp %1 %1.nuovo && mv "
                          "%1.nuovo %1), poi riprovare.")
        .arg(shown(path));
}

QString notFolderText(const QString& path)
{
    return QStringLiteral("Al posto della cartella %1 c'è un collegamento o un elemento che non è una cartella: il "
                          "programma non lo segue e non lo usa. Eliminarlo (o chiedere all'amministratore di "
                          "eliminarlo), poi riprovare.")
        .arg(shown(path));
}

QString notDataFolderText(const QString& path)
{
    return QStringLiteral("Al posto della cartella dei dati %1 c'è un collegamento o un elemento che non è una "
                          "cartella: il programma non lo segue. Eliminarlo (o indicare all'installazione la cartella "
                          "vera), poi riprovare.")
        .arg(shown(path));
}

bool dataFolderNotOurs()
{
    struct stat st {};
    return dataApart() && ::lstat(encoded(dataFolder()).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Opened copyRegular(const QString& from, int to, unsigned kinds)
{
    int source = -1;
    const Opened opened = openRegular(from, O_RDONLY, source, kinds);
    if (opened != Opened::Ok)
        return opened;
    char buffer[1 << 16];
    Opened result = Opened::Ok;
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(to, buffer, n))) {
            result = Opened::Failed;
            break;
        }
        if (n == 0)
            break;
    }
    const int error = errno;
    ::close(source);
    errno = error;
    return result;
}

Opened removeRegular(const QString& path)
{
    const Parent at(path);
    if (at.fd < 0) {
        at.failed();
        return errno == ENOENT ? Opened::Missing : errno == ELOOP ? Opened::NotRegular : Opened::Failed;
    }
    // Looked at in the folder's own descriptor: what another program puts
    // there in between is at worst a name removed, never a file followed
    // or waited on.
    struct stat st {};
    if (::fstatat(at.fd, at.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    if (!S_ISREG(st.st_mode)) {
        errno = ELOOP;
        return Opened::NotRegular;
    }
    if (::unlinkat(at.fd, at.name.constData(), 0) != 0)
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    return Opened::Ok;
}

int renameName(const QString& from, const QString& to, bool replace)
{
    const Parent at(from);
    if (at.fd < 0)
        return at.failed();
    const QByteArray name = encoded(QFileInfo(to).fileName());
    if (QFileInfo(cleaned(to)).absolutePath() != QFileInfo(cleaned(from)).absolutePath()) {
        errno = EXDEV;
        return -1;
    }
    if (replace)
        return ::renameat(at.fd, at.name.constData(), at.fd, name.constData());
    int rc = ::renameat2(at.fd, at.name.constData(), at.fd, name.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link fails the same way.
        rc = ::linkat(at.fd, at.name.constData(), at.fd, name.constData(), 0);
        if (rc == 0) {
            ::unlinkat(at.fd, at.name.constData(), 0);
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            struct stat st {};
            rc = ::fstatat(at.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                     ? (errno = EEXIST, -1)
                     : ::renameat(at.fd, at.name.constData(), at.fd, name.constData());
        }
    }
    return rc;
}

Placed placeCopy(const QString& from, const QString& target)
{
    removeStalePlacings(target);
    if (lookAtName(target, false) != Named::Missing)
        return Placed::There;
    // Looked at first: nothing is made for a source that is not there.
    int source = -1;
    switch (openRegular(from, O_RDONLY, source, true)) {
    case Opened::Ok: ::close(source); break;
    case Opened::Missing: return Placed::NoSource;
    case Opened::NotRegular: return Placed::NotRegular;
    case Opened::Failed: return Placed::Failed;
    }
    return placeWith(target, [&](int fd) {
        switch (copyRegular(from, fd, true)) {
        case Opened::Ok: return Placed::Made;
        case Opened::NotRegular: return Placed::NotRegular;
        case Opened::Missing: return Placed::NoSource;
        case Opened::Failed: break;
        }
        return Placed::Failed;
    });
}

Placed placeData(const QString& target, const QByteArray& data)
{
    removeStalePlacings(target);
    return placeWith(target, [&](int fd) { return writeAll(fd, data.constData(), data.size()) ? Placed::Made
                                                                                                : Placed::Failed; });
}

QString replaceFile(const QString& path, const QByteArray& data, unsigned mode)
{
    return writeInFolder(path, data, mode);
}

QString replaceScratch(const QString& path, const QByteArray& data)
{
    if (const QString problem = nameProblem(path, false); !problem.isEmpty())
        return problem;
    const QString fresh = path + QStringLiteral(".%1.nuovo").arg(QCoreApplication::applicationPid());
    ::unlink(encoded(fresh).constData());
    const int fd = createFile(fresh);
    if (fd < 0)
        return writeFailureReason(errno);
    const bool written = writeAll(fd, data.constData(), data.size());
    const int error = errno;
    ::close(fd);
    const Parent at(path);
    if (written && at.fd < 0)
        at.failed();
    else if (written) {
        for (const char* journal : {"-journal", "-wal", "-shm"})
            ::unlinkat(at.fd, at.name + journal, 0);
        if (::renameat(at.fd, encoded(QFileInfo(fresh).fileName()).constData(), at.fd, at.name.constData()) == 0)
            return {};
    }
    const int failed = written ? errno : error;
    ::unlink(encoded(fresh).constData());
    return writeFailureReason(failed ? failed : EIO);
}

} // namespace plat
