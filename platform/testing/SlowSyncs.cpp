#include "platform/testing/SlowSyncs.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace plat::testing {

namespace {

// A file of the VFS: the system's file, followed by the methods it had.
struct SlowFile {
    sqlite3_file base;
    const sqlite3_io_methods* real;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}

SlowFile* slow(sqlite3_file* f)
{
    return reinterpret_cast<SlowFile*>(f);
}

int xSync(sqlite3_file* f, int flags)
{
    std::function<void()> h;
    {
        const std::lock_guard<std::mutex> hold(hookMutex());
        h = hook();
    }
    if (h)
        h();
    return slow(f)->real->xSync(slow(f)->inner(), flags);
}

int xClose(sqlite3_file* f)
{
    const int rc = slow(f)->real->xClose(slow(f)->inner());
    slow(f)->base.pMethods = nullptr;
    return rc;
}

// The other methods pass through to the system's file.
#define PASS(name, sig, args)                                                                                           \
    int name sig { return slow(f)->real->name args; }
PASS(xRead, (sqlite3_file * f, void* p, int n, sqlite3_int64 o), (slow(f)->inner(), p, n, o))
PASS(xWrite, (sqlite3_file * f, const void* p, int n, sqlite3_int64 o), (slow(f)->inner(), p, n, o))
PASS(xTruncate, (sqlite3_file * f, sqlite3_int64 n), (slow(f)->inner(), n))
PASS(xFileSize, (sqlite3_file * f, sqlite3_int64* n), (slow(f)->inner(), n))
PASS(xLock, (sqlite3_file * f, int l), (slow(f)->inner(), l))
PASS(xUnlock, (sqlite3_file * f, int l), (slow(f)->inner(), l))
PASS(xCheckReservedLock, (sqlite3_file * f, int* r), (slow(f)->inner(), r))
PASS(xFileControl, (sqlite3_file * f, int op, void* a), (slow(f)->inner(), op, a))
PASS(xSectorSize, (sqlite3_file * f), (slow(f)->inner()))
PASS(xDeviceCharacteristics, (sqlite3_file * f), (slow(f)->inner()))
#undef PASS

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    SlowFile* s = slow(f);
    s->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, s->inner(), flags, outFlags);
    if (rc != SQLITE_OK || !s->inner()->pMethods)
        return rc;
    s->real = s->inner()->pMethods;
    s->base.pMethods = &g_methods;
    return rc;
}

} // namespace

const char* slowSyncsVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = *g_real;
        g_vfs.zName = "brontesa-syncs-lente";
        g_vfs.szOsFile = int(sizeof(SlowFile)) + g_real->szOsFile;
        g_vfs.xOpen = xOpen;
        g_vfs.pNext = nullptr;
        std::memset(&g_methods, 0, sizeof g_methods);
        // Version 1: no shared memory (rollback journal) and no memory map.
        g_methods.iVersion = 1;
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
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

void setSyncHook(std::function<void()> h)
{
    const std::lock_guard<std::mutex> hold(hookMutex());
    hook() = std::move(h);
}

} // namespace plat::testing
