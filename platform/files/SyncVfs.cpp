#include "platform/files/SyncVfs.h"

#include "platform/files/DataFiles.h"

#include <QString>

#include <cstring>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace plat::detail {

namespace {

// A file of the VFS: ours, the file of the VFS it stands over and that
// file's methods. The VFS under it is the default one when the file is
// opened (another may have been made the default since ours was made).
struct File {
    sqlite3_file base;
    SyncAround around;
    const sqlite3_io_methods* real;
    sqlite3_file* file;
    sqlite3_file* inner() { return file; }
};

// The system's VFS, under ours when no other is the default.
sqlite3_vfs* g_real = nullptr;
sqlite3_io_methods g_methods;

// Ours, each with its own way of syncing (pAppData).
struct Ours {
    sqlite3_vfs vfs;
    std::string name;
};
std::mutex& oursMutex()
{
    static std::mutex m;
    return m;
}
std::vector<std::unique_ptr<Ours>>& ours()
{
    static std::vector<std::unique_ptr<Ours>> all;
    return all;
}

File* of(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

// Nothing may leave a method the engine calls but its code: when the
// sync's own way fails (no thread, no memory), it runs where it is asked.
int xSync(sqlite3_file* f, int flags)
{
    File* file = of(f);
    const auto sync = [file, flags] { return file->real->xSync(file->inner(), flags); };
    try {
        return file->around(sync);
    } catch (...) {
        return sync();
    }
}

int xClose(sqlite3_file* f)
{
    const int rc = of(f)->real->xClose(of(f)->inner());
    of(f)->base.pMethods = nullptr;
    sqlite3_free(std::exchange(of(f)->file, nullptr));
    return rc;
}

// The other methods pass through to the system's file; those of a later
// version than it has answer as a file without them would.
#define PASS(name, sig, args)                                                                                          \
    int name sig { return of(f)->real->name args; }
PASS(xRead, (sqlite3_file * f, void* p, int n, sqlite3_int64 o), (of(f)->inner(), p, n, o))
PASS(xWrite, (sqlite3_file * f, const void* p, int n, sqlite3_int64 o), (of(f)->inner(), p, n, o))
PASS(xTruncate, (sqlite3_file * f, sqlite3_int64 n), (of(f)->inner(), n))
PASS(xFileSize, (sqlite3_file * f, sqlite3_int64* n), (of(f)->inner(), n))
PASS(xLock, (sqlite3_file * f, int l), (of(f)->inner(), l))
PASS(xUnlock, (sqlite3_file * f, int l), (of(f)->inner(), l))
PASS(xCheckReservedLock, (sqlite3_file * f, int* r), (of(f)->inner(), r))
PASS(xFileControl, (sqlite3_file * f, int op, void* a), (of(f)->inner(), op, a))
PASS(xSectorSize, (sqlite3_file * f), (of(f)->inner()))
PASS(xDeviceCharacteristics, (sqlite3_file * f), (of(f)->inner()))
#undef PASS

int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion < 2 || !r->xShmMap)
        return SQLITE_IOERR_SHMMAP;
    return r->xShmMap(of(f)->inner(), page, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion < 2 || !r->xShmLock)
        return SQLITE_IOERR_SHMLOCK;
    return r->xShmLock(of(f)->inner(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion >= 2 && r->xShmBarrier)
        r->xShmBarrier(of(f)->inner());
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion < 2 || !r->xShmUnmap)
        return SQLITE_OK;
    return r->xShmUnmap(of(f)->inner(), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion < 3 || !r->xFetch) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return r->xFetch(of(f)->inner(), offset, amount, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    const sqlite3_io_methods* r = of(f)->real;
    if (r->iVersion < 3 || !r->xUnfetch)
        return SQLITE_OK;
    return r->xUnfetch(of(f)->inner(), offset, p);
}

// The storage layer a file of vfs goes through: the default one, or the
// engine's own when the default is vfs itself. Another of ours may be the
// default (a test's slow disk): ours stand over it, never over themselves.
// Null when the lock could not be had.
sqlite3_vfs* underOf(sqlite3_vfs* vfs)
{
    sqlite3_vfs* under = sqlite3_vfs_find(nullptr);
    try {
        const std::lock_guard<std::mutex> hold(oursMutex());
        if (!under || under == vfs)
            under = g_real;
    } catch (...) {
        return nullptr;
    }
    return under;
}

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = of(f);
    file->base.pMethods = nullptr;
    file->around = reinterpret_cast<SyncAround>(vfs->pAppData);
    sqlite3_vfs* const under = underOf(vfs);
    if (!under)
        return SQLITE_CANTOPEN;
    file->file = static_cast<sqlite3_file*>(sqlite3_malloc(under->szOsFile));
    if (!file->file)
        return SQLITE_NOMEM;
    std::memset(file->file, 0, size_t(under->szOsFile));
    const int rc = under->xOpen(under, name, file->inner(), flags, outFlags);
    if (rc != SQLITE_OK || !file->inner()->pMethods) {
        // A file that failed to open is not closed: its memory goes here.
        if (file->inner()->pMethods)
            file->inner()->pMethods->xClose(file->inner());
        sqlite3_free(std::exchange(file->file, nullptr));
        return rc;
    }
    file->real = file->inner()->pMethods;
    file->base.pMethods = &g_methods;
    return rc;
}

// A journal deleted with its folder synced (a durable commit's last
// step): the folder's sync runs as a file's does. The VFS under it is the
// default one, as for a file opened.
int xDelete(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    sqlite3_vfs* const under = underOf(vfs);
    if (!under)
        return SQLITE_IOERR_DELETE;
    const auto remove = [under, name, syncFolder] { return under->xDelete(under, name, syncFolder); };
    if (!(syncFolder & 1))
        return remove();
    try {
        return reinterpret_cast<SyncAround>(vfs->pAppData)(remove);
    } catch (...) {
        return remove();
    }
}

} // namespace

const char* syncVfs(const char* name, SyncAround around)
{
    const std::lock_guard<std::mutex> hold(oursMutex());
    for (const auto& o : ours())
        if (o->name == name)
            return o->vfs.zName;
    if (!g_real) {
        // The files are opened by the system's layer through openName.
        plat::guardEngineOpens();
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_methods, 0, sizeof g_methods);
        g_methods.iVersion = 3;
        g_methods.xClose = xClose;
        g_methods.xRead = xRead;
        g_methods.xWrite = xWrite;
        g_methods.xTruncate = xTruncate;
        g_methods.xSync = xSync;
        g_methods.xFileSize = xFileSize;
        g_methods.xLock = xLock;
        g_methods.xUnlock = xUnlock;
        g_methods.xCheckReservedLock = xCheckReservedLock;
        g_methods.xFileControl = xFileControl;
        g_methods.xSectorSize = xSectorSize;
        g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
        g_methods.xShmMap = xShmMap;
        g_methods.xShmLock = xShmLock;
        g_methods.xShmBarrier = xShmBarrier;
        g_methods.xShmUnmap = xShmUnmap;
        g_methods.xFetch = xFetch;
        g_methods.xUnfetch = xUnfetch;
    }
    auto o = std::make_unique<Ours>();
    o->name = name;
    o->vfs = *g_real;
    o->vfs.zName = o->name.c_str();
    o->vfs.szOsFile = int(sizeof(File));
    o->vfs.xOpen = xOpen;
    o->vfs.xDelete = xDelete;
    o->vfs.pNext = nullptr;
    o->vfs.pAppData = reinterpret_cast<void*>(around);
    sqlite3_vfs_register(&o->vfs, 0);
    ours().push_back(std::move(o));
    return ours().back()->vfs.zName;
}

} // namespace plat::detail
