#include "platform/files/SideFiles.h"

#include "platform/files/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace plat {

SideFile openSideFile(const QString& path, bool create)
{
    SideFile side;
    // A name removed or made by another program between two steps: looked
    // at again. A second name of another file (a hard link) is a link too.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Opened opened = openRegular(path, O_RDWR, side.fd, true);
        if (opened == Opened::Failed && (errno == EACCES || errno == EPERM || errno == EROFS))
            opened = openRegular(path, O_RDONLY, side.fd, true);
        if (opened == Opened::NotRegular)
            side.notOurs = true;
        if (opened != Opened::Missing || !create)
            return side;
        // Made only where nothing has the name, a dangling link included.
        side.fd = createFile(path);
        if (side.fd >= 0) {
            side.made = true;
            return side;
        }
        if (errno != EEXIST)
            return side;
    }
    return side;
}

bool sideFileNotOurs(const QString& path)
{
    return lookAtName(path, true) == Named::NotRegular;
}

namespace {

// What has path's name instead of a side file, as the user reads it;
// empty when it is gone again.
QString whatIsThere(const QString& path)
{
    struct stat st {};
    if (!statName(path, st))
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("un collegamento");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("una pipe (FIFO)");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("una cartella");
    if (S_ISREG(st.st_mode))
        return st.st_nlink > 1 ? QStringLiteral("un altro nome di un file esistente (un collegamento fisso)")
                               : QString();
    return QStringLiteral("un elemento che non è un file");
}

} // namespace

QString notOurSideFileText(const QString& path)
{
    if (const QString way = wayProblem(path); !way.isEmpty())
        return way;
    QString there = whatIsThere(path);
    if (there.isEmpty())
        there = QStringLiteral("un collegamento (anche un altro nome di un file esistente) o un elemento che non è un "
                               "file");
    // Root removes it; another user asks whoever may.
    const QString remove = ::geteuid() == 0 ? QStringLiteral("Eliminarlo")
                                            : QStringLiteral("Chiedere all'amministratore di eliminarlo");
    return QStringLiteral("Al posto del file %1, che il programma tiene accanto al database, c'è %2: il programma "
                          "non lo usa e non lo modifica. %3 (il programma crea di nuovo il file), poi riprovare.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), there, remove);
}

void shareLike(int fd, const QString& database)
{
    // Only the side file's owner can change it; another's is taken as it is.
    struct stat side {}, db {};
    if (::fstat(fd, &side) != 0 || !S_ISREG(side.st_mode) || side.st_uid != ::geteuid() ||
        !statName(database, db) || !S_ISREG(db.st_mode))
        return;
    if (side.st_gid != db.st_gid && ::fchown(fd, uid_t(-1), db.st_gid) == 0)
        side.st_gid = db.st_gid;
    // In a folder its group shares, the group's whatever the database's
    // mode: every workstation of the group writes its record there.
    const mode_t wanted =
        (db.st_mode & 0666) | S_IRUSR | S_IWUSR | (madeForTheGroup(database) ? S_IRGRP | S_IWGRP : 0);
    if ((side.st_mode & 0777) != wanted)
        ::fchmod(fd, wanted);
}

// ---------------------------------------------------------------------------
// Locks on the database file itself.

namespace {

// SQLite locks bytes 0x40000000 to 0x400001ff and never reads nor writes
// the page that holds them (pages of 1024 bytes or more, as the suite's):
// the next bytes are free for locks of our own. Open file description
// locks: closing SQLite's descriptors leaves them, and two of this
// program conflict as two programs' do.
constexpr off_t kFirstByte = 0x40000200;

struct FileKey {
    dev_t dev;
    ino_t ino;
    bool writable;
    bool operator<(const FileKey& o) const
    {
        return std::tie(dev, ino, writable) < std::tie(o.dev, o.ino, o.writable);
    }
};

// Descriptors of database files are never closed: closing any descriptor
// of a file drops every (traditional) lock this process holds on it, and
// SQLite's connections of this process hold theirs so. One given back
// waits for the next lock on the same file.
std::mutex& poolMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
std::map<FileKey, std::vector<int>>& idle()
{
    static auto* all = new std::map<FileKey, std::vector<int>>;
    return *all;
}
std::map<int, FileKey>& keys()
{
    static auto* all = new std::map<int, FileKey>;
    return *all;
}

int descriptorOf(const QString& database, bool writable)
{
    // The name looked at without opening what it names (closing a
    // descriptor of the file would drop the engine's locks): below the
    // guarded folders as it is, elsewhere what a link the user chose leads
    // to, as the engine names it.
    const QString name = fileNamed(database);
    struct stat named {};
    if (!statName(name, named) || !S_ISREG(named.st_mode))
        return -1;
    {
        const std::lock_guard<std::mutex> hold(poolMutex());
        std::vector<int>& free = idle()[FileKey{named.st_dev, named.st_ino, writable}];
        if (!free.empty()) {
            const int fd = free.back();
            free.pop_back();
            return fd;
        }
    }
    // Opened as the engine opens it; kept for good once open.
    const int fd = openName(name, writable ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat opened {};
    ::fstat(fd, &opened);
    const std::lock_guard<std::mutex> hold(poolMutex());
    keys()[fd] = FileKey{opened.st_dev, opened.st_ino, writable};
    return fd;
}

void giveBack(int fd)
{
    struct flock all {};
    all.l_type = F_UNLCK;
    all.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &all);
    const std::lock_guard<std::mutex> hold(poolMutex());
    const auto it = keys().find(fd);
    if (it != keys().end())
        idle()[it->second].push_back(fd);
}

struct flock byteLock(DatabaseByte byte, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFirstByte + off_t(byte);
    lock.l_len = 1;
    lock.l_pid = 0;
    return lock;
}

} // namespace

ByteLock lockDatabase(const QString& database, DatabaseByte byte, bool exclusive, int& fd)
{
    // An exclusive lock needs a descriptor that may write; a shared one is
    // taken with what this user may open.
    fd = descriptorOf(database, true);
    if (fd < 0 && !exclusive)
        fd = descriptorOf(database, false);
    if (fd < 0)
        return ByteLock::Unavailable;
    struct flock lock = byteLock(byte, exclusive ? F_WRLCK : F_RDLCK);
    int rc;
    do
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return ByteLock::Taken;
    const bool refused = errno == EAGAIN || errno == EACCES;
    giveBack(fd);
    fd = -1;
    return refused ? ByteLock::Refused : ByteLock::Unavailable;
}

void unlockDatabase(int fd)
{
    if (fd >= 0)
        giveBack(fd);
}

bool databaseLocked(const QString& database, DatabaseByte byte)
{
    const int fd = descriptorOf(database, false);
    if (fd < 0)
        return false;
    struct flock lock = byteLock(byte, F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    giveBack(fd);
    return held;
}

bool commitBeingWritten(const QString& database)
{
    const int fd = descriptorOf(database, false);
    if (fd < 0)
        return false;
    // The engine's readers share the bytes after its pending and reserved
    // ones; its writer holds them all alone while it writes.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFirstByte - 510;
    lock.l_len = 510;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    giveBack(fd);
    return held;
}

bool keptForLocks(int fd)
{
    const std::lock_guard<std::mutex> hold(poolMutex());
    return keys().count(fd) > 0;
}

bool lockedFileIs(int fd, const QString& database)
{
    struct stat held {}, named {};
    return fd >= 0 && ::fstat(fd, &held) == 0 && statName(database, named) && S_ISREG(named.st_mode) &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace plat
