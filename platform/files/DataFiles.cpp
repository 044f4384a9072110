#include "platform/files/DataFiles.h"

#include "platform/files/FolderWalk.h"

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
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// ---------------------------------------------------------------------------
// How a name's folder is reached (FolderWalk.h).

QByteArray walk::encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString walk::shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool walk::below(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

walk::Parent::Parent(const QString& path, bool look)
{
    const QString absolute = cleaned(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    name = encoded(absolute.mid(slash + 1));
    const QString folder = slash > 0 ? absolute.left(slash) : QStringLiteral("/");
    const QString root = guardedRoot(absolute);
    guarded = !root.isEmpty();
    if (root.isEmpty()) {
        fd = ::open(encoded(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        return;
    }
    // A database's folder: the one kept since it was first reached, while
    // its path still leads there.
    bool kept = false;
    fd = openKept(root, kept, blocked, replaced, look);
    if (kept && fd < 0) {
        error = errno;
        return;
    }
    owned = !kept;
    if (!kept) {
        // The data folder itself is never a link where it stands apart.
        const QString data = cleaned(dataFolder());
        const int rootFlags = (root == data || root == QFileInfo(data).canonicalFilePath()) && dataApart() ? O_NOFOLLOW : 0;
        fd = ::open(encoded(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | rootFlags);
    }
    QString sofar = root;
    if (fd < 0) {
        fail(sofar);
        return;
    }
    for (const QString& part : folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        sofar += QLatin1Char('/') + part;
        const int next = ::openat(fd, encoded(part).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int was = errno;
        if (owned)
            ::close(fd);
        fd = next;
        owned = true;
        if (fd < 0) {
            errno = was;
            fail(sofar);
            return;
        }
    }
}

walk::Parent::~Parent()
{
    if (fd >= 0 && owned)
        ::close(fd);
}

int walk::Parent::release()
{
    const int given = owned ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    fd = -1;
    return given;
}

void walk::Parent::fail(const QString& at)
{
    error = errno;
    if (error == ELOOP || error == ENOTDIR)
        blocked = at;
}

int walk::Parent::failed() const
{
    errno = blocked.isEmpty() ? error : replaced ? ESTALE : ELOOP;
    return -1;
}

using namespace walk;

namespace {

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

// Close to when this program started: a placing copy older than that was
// left by a program that ended (was killed) before it finished.
const QDateTime g_started = QDateTime::currentDateTimeUtc();

bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

// Whether the name's last change is older than this program's start.
bool olderThanThisRun(const QString& path)
{
    struct stat st {};
    return statName(path, st) &&
           QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC) <
               g_started;
}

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
    // Listed and removed in the folder as reached for every name there,
    // never through a link in its place; only regular files.
    const QFileInfo t(target);
    const QString ours = QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
    for (const QString& name : namesIn(t.absolutePath())) {
        if (!name.startsWith(t.fileName() + QLatin1Char('.')) || !name.endsWith(QLatin1String("placing")) ||
            name.endsWith(ours))
            continue;
        // One of a program still placing stays, whenever it began.
        const QString path = t.dir().filePath(name);
        if (name != t.fileName() + QStringLiteral(".placing") && !leftScratch(t.absolutePath(), name))
            continue;
        if (olderThanThisRun(path))
            removeRegular(path);
    }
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
    removeRegular(copy);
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
        removeRegular(copy);
        if (result == Placed::Made)
            syncFolder(at.fd);
        return result;
    }
    removeRegular(copy);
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

int renameName(const QString& from, const QString& to, NameThere there)
{
    const Parent a(from), b(to);
    if (a.fd < 0)
        return a.failed();
    if (b.fd < 0)
        return b.failed();
    if (there == NameThere::Replaced)
        return ::renameat(a.fd, a.name.constData(), b.fd, b.name.constData());
    int rc = ::renameat2(a.fd, a.name.constData(), b.fd, b.name.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link fails the same way.
        rc = ::linkat(a.fd, a.name.constData(), b.fd, b.name.constData(), 0);
        if (rc == 0) {
            ::unlinkat(a.fd, a.name.constData(), 0);
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            struct stat st {};
            rc = ::fstatat(b.fd, b.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                     ? (errno = EEXIST, -1)
                     : ::renameat(a.fd, a.name.constData(), b.fd, b.name.constData());
        }
    }
    return rc;
}

QStringList namesIn(const QString& folder)
{
    QStringList names;
    // The folder of a name in it.
    const Parent at(QDir(folder).filePath(QStringLiteral("x")));
    const int dir = at.fd < 0 ? -1 : ::openat(at.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = dir < 0 ? nullptr : ::fdopendir(dir);
    if (!list) {
        if (dir >= 0)
            ::close(dir);
        return names;
    }
    while (const dirent* entry = ::readdir(list))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
    ::closedir(list);
    return names;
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
    return at.release();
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
        return folderInTheWayText(blocked);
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
    return madeForTheGroup(QDir(folder).filePath(QStringLiteral("x")));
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

// Whether what is made in the folder open as at is its group's: asked of
// the folder's own descriptor, never of a name that may be a link.
bool sharedFolder(int at)
{
    struct stat st {};
    return at >= 0 && ::fstat(at, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
}

// The last file openName made on this thread in a folder its group shares.
thread_local int t_madeForTheGroup = -1;

// name opened in the folder at, in one call that neither follows a link
// (unless noLink is 0) nor waits on a pipe. made: whether this call made
// the file (O_CREAT): tried first as a new file, so that a file made here
// is told from one that was there.
int openInFolder(int at, const QByteArray& name, int flags, unsigned mode, int noLink, bool& made)
{
    made = false;
    const int always = noLink | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!(flags & O_CREAT) || (flags & O_EXCL)) {
        const int fd = ::openat(at, name.constData(), flags | always, mode_t(mode));
        made = fd >= 0 && (flags & O_CREAT);
        return fd;
    }
    // Made or removed by another program between two tries: tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::openat(at, name.constData(), flags | O_EXCL | always, mode_t(mode));
        if (fd >= 0) {
            made = true;
            return fd;
        }
        if (errno != EEXIST)
            return fd;
        fd = ::openat(at, name.constData(), (flags & ~O_CREAT) | always);
        if (fd >= 0 || errno != ENOENT)
            return fd;
    }
    // A link the user chose that leads nowhere yet: made where it leads.
    return ::openat(at, name.constData(), flags | always, mode_t(mode));
}

} // namespace

int lastMadeForTheGroup()
{
    return t_madeForTheGroup;
}

int openName(const QString& path, int flags, unsigned mode, unsigned kinds)
{
    t_madeForTheGroup = -1;
    const Parent at(path);
    if (at.fd < 0) {
        // A folder on the way a link, or no longer the one kept: told as
        // the engine's open is refused.
        if (!at.blocked.isEmpty())
            refused(at.blocked, at.replaced ? ESTALE : ELOOP, true);
        return at.failed();
    }
    // A link the user put where the user chose is the user's own; in the
    // guarded folders none is followed.
    const int noLink = (kinds & LinkToo) && !at.guarded ? 0 : O_NOFOLLOW;
    bool made = false;
    const int fd = openInFolder(at.fd, at.name, flags, mode, noLink, made);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR) {
            const int was = errno;
            refused(path, ELOOP);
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
        refused(path, error);
        errno = error;
        return -1;
    }
    // A file made in a folder its group shares is the group's to read and
    // write whatever the maker's umask: the folder it was made in says so,
    // however its path was reached.
    const bool forTheGroup = made && regular && sharedFolder(at.fd);
    if (forTheGroup)
        shareFile(fd, true);
    t_madeForTheGroup = forTheGroup ? fd : -1;
    // Blocking again as asked (the system takes only the status flags);
    // a regular file's reads and writes never wait, whatever the flag.
    if (!(flags & O_NONBLOCK) && !S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, flags);
    errno = 0;
    return fd;
}

int createFile(const QString& path)
{
    return openName(path, O_RDWR | O_CREAT | O_EXCL, 0666);
}

bool madeForTheGroup(const QString& path)
{
    const Parent at(path);
    return sharedFolder(at.fd);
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

int statBeforeActing(const QString& path, struct stat& st)
{
    const Parent at(path, false);
    if (!at.guarded)
        return 0;
    return at.fd >= 0 && ::fstatat(at.fd, at.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 1 : -1;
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
            return folderInTheWayText(blocked);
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

namespace {

// Whom the user asks to remove what is in the way: root removes it.
QString orAskTheAdministrator()
{
    return ::geteuid() == 0 ? QString() : QStringLiteral(" (o chiedere all'amministratore di eliminarlo)");
}

} // namespace

QString wayProblem(const QString& path)
{
    QString blocked;
    if (lookAtName(path, false, &blocked) == Named::NotRegular && !blocked.isEmpty() && blocked != cleaned(path))
        return folderInTheWayText(blocked);
    return {};
}

QString notRegularText(const QString& path)
{
    // Refused for a folder on its way (a link, another folder than the
    // one kept): that folder is what the user deals with.
    if (const QString way = wayProblem(path); !way.isEmpty())
        return way;
    return QStringLiteral("Al posto del file %1 c'è un collegamento o un elemento che non è un file: il programma non "
                          "lo segue e non lo usa. Eliminarlo%2, poi riprovare.")
        .arg(shown(path), orAskTheAdministrator());
}

QString twoNamesText(const QString& path)
{
    return QStringLiteral("Il file %1 ha anche un altro nome (un collegamento fisso), che può essere il file di "
                          "chiunque: il programma non lo usa e brontesa-dati condividi lo lascia com'è. "
                          "%2 con una copia di un solo nome (cp %1 %1.nuovo && mv %1.nuovo %1), poi riprovare.")
        .arg(shown(path), ::geteuid() == 0 ? QStringLiteral("Sostituirlo") : QStringLiteral("L'amministratore lo sostituisce"));
}

QString walk::linkNotFollowedWhy(const QString& path)
{
    struct stat link {}, folder {};
    const QString above = QFileInfo(cleaned(path)).absolutePath();
    if (::lstat(encoded(path).constData(), &link) != 0 || !S_ISLNK(link.st_mode) ||
        ::stat(encoded(above).constData(), &folder) != 0)
        return {};
    // Only a link the administrator alone can have put is followed.
    const QString rule = QStringLiteral("il programma segue soltanto i collegamenti messi in una cartella che nessun "
                                        "altro utente può scrivere");
    if (folder.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("perché sta nella cartella %1, che anche altri utenti possono scrivere: chiunque di "
                              "loro può averlo messo, e %2")
            .arg(shown(above), rule);
    if (folder.st_uid != 0 && folder.st_uid != ::geteuid())
        return QStringLiteral("perché sta nella cartella %1, di un altro utente: %2").arg(shown(above), rule);
    // The administrator's own link: followed where a folder may be one.
    return {};
}

QString notFolderText(const QString& path)
{
    // The folder a member moved away to put a link in its place is put
    // back by whoever removes the link.
    if (const QString why = walk::linkNotFollowedWhy(path); !why.isEmpty())
        return QStringLiteral("Al posto della cartella %1 c'è un collegamento, che il programma non segue %2. "
                              "Eliminarlo%3 e, se la cartella vera è stata spostata, rimetterla al suo posto; poi "
                              "riprovare.")
            .arg(shown(path), why, orAskTheAdministrator());
    return QStringLiteral("Al posto della cartella %1 c'è un collegamento o un elemento che non è una cartella: il "
                          "programma non lo segue e non lo usa. Eliminarlo%2 e, se la cartella vera è stata spostata, "
                          "rimetterla al suo posto; poi riprovare.")
        .arg(shown(path), orAskTheAdministrator());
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

QString workstationTag()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]")), QStringLiteral("_"));
    return host.left(40);
}

QByteArray scratchName(const char* kind)
{
    static std::atomic<unsigned> made{0};
    return QByteArrayLiteral(".brontesa-") + encoded(workstationTag()) + '-' +
           QByteArray::number(QCoreApplication::applicationPid()) + '-' + QByteArray::number(++made) + '.' + kind;
}

bool leftScratch(const QString& folder, const QString& name)
{
    static const QRegularExpression tagged(QStringLiteral("^\\.brontesa-([A-Za-z0-9._]+)-(\\d+)-\\d+\\.nuovo$"));
    static const QRegularExpression untagged(QStringLiteral("^.+\\.(\\d+)(-\\d+)?\\.(nuovo|placing)$"));
    qint64 pid = 0;
    bool saysWhere = false;
    if (const auto m = tagged.match(name); m.hasMatch()) {
        if (m.captured(1) != workstationTag())
            return false;
        pid = m.captured(2).toLongLong();
        saysWhere = true;
    } else if (const auto o = untagged.match(name); o.hasMatch()) {
        pid = o.captured(1).toLongLong();
    } else {
        return false;
    }
    if (pid == QCoreApplication::applicationPid() || !processGone(pid))
        return false;
    // A name that does not say its workstation may be another's, of a run
    // still going whose number is gone here: taken as left only when last
    // changed before this program started.
    return saysWhere || olderThanThisRun(QDir(folder).filePath(name));
}

void removeLeftScratch(const QString& folder)
{
    static QMutex mutex;
    static QSet<QString> swept;
    const QString real = cleaned(folder);
    {
        const QMutexLocker hold(&mutex);
        if (swept.contains(real))
            return;
        swept.insert(real);
    }
    for (const QString& name : namesIn(real))
        if (leftScratch(real, name))
            removeRegular(QDir(real).filePath(name));
}

QString replaceFile(const QString& path, const QByteArray& data, unsigned mode)
{
    return writeInFolder(path, data, mode);
}

QString replaceScratch(const QString& path, const QByteArray& data)
{
    if (const QString problem = nameProblem(path, false); !problem.isEmpty())
        return problem;
    // A name of its own; those a killed run left go.
    removeLeftScratch(QFileInfo(path).absolutePath());
    QString fresh;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        fresh = QFileInfo(path).dir().filePath(QFile::decodeName(scratchName("nuovo")));
        fd = createFile(fresh);
        if (fd < 0 && errno != EEXIST)
            break;
    }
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
    removeRegular(fresh);
    return writeFailureReason(failed ? failed : EIO);
}

} // namespace plat
