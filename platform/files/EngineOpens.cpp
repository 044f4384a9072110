// The database engine opens its files (the database, its journals, the
// side files of a shared cache, the folders it syncs) through openName,
// looks at their names as openName reaches them, and removes its
// journals through removeRegular, in every program that loads the
// platform (a journal made in a folder its group shares is the group's to
// write, as every file made there): a name another user of the group
// swapped for a link or a pipe between a check and the engine's own open
// is then refused by the engine's open itself, whichever storage layer a
// program asks for (the system's, or one standing over it).
#include "platform/files/DataFiles.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

int engineOpen(const char* name, int flags, int mode)
{
    try {
        // A folder only to read (the engine syncs the folder of a journal
        // it deleted); a device only outside the guarded folders (its
        // source of random bytes). A file it writes (the database, a
        // journal, a scratch file) is written only as a file of that one
        // name: a second name of another file there is refused as a link
        // is, whoever runs the program.
        const bool toRead = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
        const unsigned kinds = unsigned(DeviceToo) | (toRead ? unsigned(FolderToo) : unsigned(OneName));
        const int fd = openName(QFile::decodeName(name), flags, unsigned(mode), kinds);
        // A name refused for writing is never opened again to read: the
        // engine would then tell a link as a file it may not write. It
        // retries read-only on any error but this one.
        if (fd < 0 && !toRead && (errno == ELOOP || errno == ESTALE || errno == ENXIO))
            errno = EISDIR;
        return fd;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
}

// The engine makes a database's name whole by resolving the links on its
// way: below the guarded folders, as a database's folder itself and as a
// folder on its way (one a member swapped for a link), a link is reported
// as no name at all, so that the name stays as given and openName refuses
// it, naming it; never resolved into a name outside the guarded folders.
sqlite3_syscall_ptr g_lstat = nullptr;

int engineLstat(const char* name, struct stat* st)
{
    // It asks only whether each folder on a name's way is a link: those of
    // a kept folder were none when it was first reached, and a link put
    // there since is never followed anyway (its name stays as given and
    // openName's look at the kept folder's path refuses it).
    try {
        if (keptFolderWay(QFile::decodeName(name), *st))
            return 0;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
    using Lstat = int (*)(const char*, struct stat*);
    const int rc = reinterpret_cast<Lstat>(g_lstat)(name, st);
    if (rc != 0 || !S_ISLNK(st->st_mode))
        return rc;
    try {
        if (const QString path = QFile::decodeName(name); guardedName(path) || databaseFolder(path)) {
            errno = ENOENT;
            return -1;
        }
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
    return rc;
}

// What the engine looks at by name without opening it: whether a journal
// or a WAL is there (stat), whether it may write there (access). Below
// the guarded folders the name is looked at as openName reaches it (its
// folders without following a link; in a kept folder, the folder kept,
// whose path the act that follows learns still leads there), and a link
// or a name that is no file (a pipe, a socket, a device) is no name at
// all: the engine never takes a pipe another user made and removes again
// as its WAL (which would put the database in the WAL mode for good) or as
// a journal to play back, and its own open refuses the name if it ever
// opens it.
sqlite3_syscall_ptr g_stat = nullptr;
sqlite3_syscall_ptr g_access = nullptr;

// Below the guarded folders, 0 with st filled for a file or folder of
// that name, -1 with errno; elsewhere 1 (the system is asked).
int lookAtGuarded(const char* name, struct stat& st)
{
    const int looked = statBeforeActing(QFile::decodeName(name), st);
    if (looked == 0)
        return 1;
    if (looked < 0)
        return -1;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

int engineStat(const char* name, struct stat* st)
{
    try {
        if (const int looked = lookAtGuarded(name, *st); looked <= 0)
            return looked;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
    using Stat = int (*)(const char*, struct stat*);
    return reinterpret_cast<Stat>(g_stat)(name, st);
}

int engineAccess(const char* name, int mode)
{
    try {
        struct stat st {};
        if (lookAtGuarded(name, st) < 0)
            return -1;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
    using Access = int (*)(const char*, int);
    return reinterpret_cast<Access>(g_access)(name, mode);
}

// A link below the guarded folders is never resolved (engineLstat hides
// it already; this holds whoever asks).
sqlite3_syscall_ptr g_readlink = nullptr;

ssize_t engineReadlink(const char* name, char* buffer, size_t size)
{
    try {
        if (guardedName(QFile::decodeName(name))) {
            errno = EINVAL;
            return -1;
        }
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
    using Readlink = ssize_t (*)(const char*, char*, size_t);
    return reinterpret_cast<Readlink>(g_readlink)(name, buffer, size);
}

// The engine removes its journal by name: in the folder kept since the
// start, never in one a link put in its place leads to, and only a
// regular file (a link or a pipe put there is left, told as openName
// tells it).
int engineUnlink(const char* name)
{
    try {
        switch (removeRegular(QFile::decodeName(name))) {
        case Opened::Ok:
            return 0;
        case Opened::Missing:
            errno = ENOENT;
            return -1;
        default:
            return -1;
        }
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
}

// The engine gives a journal it makes its database's mode: one made in a
// folder its group shares keeps the group's read and write that openName
// gave it, whatever the database's mode.
sqlite3_syscall_ptr g_fchmod = nullptr;

int engineFchmod(int fd, mode_t mode)
{
    if (fd >= 0 && fd == lastMadeForTheGroup())
        mode |= S_IRGRP | S_IWGRP;
    using Fchmod = int (*)(int, mode_t);
    return reinterpret_cast<Fchmod>(g_fchmod)(fd, mode);
}

// Replaces the engine's call name by ours, keeping the system's in real.
void replaceCall(sqlite3_vfs* unix, const char* name, sqlite3_syscall_ptr ours, sqlite3_syscall_ptr& real)
{
    real = unix->xGetSystemCall(unix, name);
    if (real)
        unix->xSetSystemCall(unix, name, ours);
}

} // namespace

void guardEngineOpens()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        if (!unix || unix->iVersion < 3 || !unix->xSetSystemCall)
            return;
        // Every call of the engine's storage layer that takes a name: the
        // folders it syncs are opened through "openDirectory", which opens
        // through "open"; "mkdir" and "rmdir" serve only the dot-file
        // locking, which the suite never asks for.
        unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&engineOpen));
        replaceCall(unix, "lstat", reinterpret_cast<sqlite3_syscall_ptr>(&engineLstat), g_lstat);
        replaceCall(unix, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&engineStat), g_stat);
        replaceCall(unix, "access", reinterpret_cast<sqlite3_syscall_ptr>(&engineAccess), g_access);
        replaceCall(unix, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&engineReadlink), g_readlink);
        unix->xSetSystemCall(unix, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&engineUnlink));
        replaceCall(unix, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&engineFchmod), g_fchmod);
    });
}

namespace {
// Before main: no program opens a database before its engine opens through openName.
const bool g_guarded = (guardEngineOpens(), true);
} // namespace

} // namespace plat
