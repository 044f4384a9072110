/*
 * Puts a forwarding VFS in front of SQLite's default one, so that chosen writes can be refused
 * while the real file stays behind each handle. shimOpen pairs a file with its real counterpart
 * and gives SQLite the table kMethods; the shim functions pass their calls on, and shimWrite alone
 * asks noRoom() first. FullDisk merely sets and clears a path part held in a global, which is read
 * again at each write, so files already open through the shim follow it at once.
 */
#include "platform/testing/FullDisk.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace plat::testing {

namespace {

// A file of the engine's own kind, with the real one behind it.
struct ShimFile {
    // Must stay the first member: SQLite holds a pointer to this base, and the shims cast it back
    // to ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    // SQLite's own string, not a copy; it stays valid until xClose, and is null for a temporary
    // file.
    const char* name;
};

sqlite3_vfs* g_real = nullptr;
QByteArray g_part; // empty: every disk has room
int g_refusals = 0;

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

bool noRoom(sqlite3_file* f)
{
    const char* name = reinterpret_cast<ShimFile*>(f)->name;
    // The empty test is needed: strstr finds an empty part in every name, which would refuse all
    // named files.
    return !g_part.isEmpty() && name && std::strstr(name, g_part.constData());
}

int shimClose(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (noRoom(f)) {
        ++g_refusals;
        return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Files of an older kind have no shared memory and no map.
int version(sqlite3_file* f)
{
    return real(f)->pMethods->iVersion;
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // SQLite goes by the shim's version, 3, and so calls this for a version 1 file too, whose
    // table ends before xShmMap; the version is checked before that pointer is read.
    return version(f) >= 2 ? real(f)->pMethods->xShmMap(real(f), region, size, extend, out) : SQLITE_IOERR;
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return version(f) >= 2 ? real(f)->pMethods->xShmLock(real(f), offset, n, flags) : SQLITE_IOERR;
}
void shimShmBarrier(sqlite3_file* f)
{
    if (version(f) >= 2)
        real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return version(f) >= 2 ? real(f)->pMethods->xShmUnmap(real(f), deleteFlag) : SQLITE_OK;
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    // A null page with SQLITE_OK means "not mapped", and SQLite falls back to xRead.
    if (version(f) < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return version(f) >= 3 ? real(f)->pMethods->xUnfetch(real(f), offset, page) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     shimClose,
                                     shimRead,
                                     shimWrite,
                                     shimTruncate,
                                     shimSync,
                                     shimFileSize,
                                     shimLock,
                                     shimUnlock,
                                     shimCheckReservedLock,
                                     shimFileControl,
                                     shimSectorSize,
                                     shimDeviceCharacteristics,
                                     shimShmMap,
                                     shimShmLock,
                                     shimShmBarrier,
                                     shimShmUnmap,
                                     shimFetch,
                                     shimUnfetch};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // The real file's storage begins right behind the shim, in the room szOsFile asks for in
    // install(): with a 24-byte ShimFile and a real size of 120, SQLite allocates 144 bytes and
    // the real file starts at byte 24.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->name = name;
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // The engine closes a file whose methods are set, even after a failed open.
    shim->base.pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// Put in front once, for the life of the process: connections opened
// through it may outlive any one test.
void install()
{
    static sqlite3_vfs shim = [] {
        // Looked up before the shim is registered; afterwards the default would be the shim
        // itself, and shimOpen would call itself without end.
        g_real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v = *g_real;
        v.zName = "brontesa-fulldisk";
        v.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
        v.xOpen = shimOpen;
        return v;
    }();
    // The 1 makes the shim the default, so connections that name no VFS pass through it. The
    // static makes later calls do nothing.
    static const bool registered = sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
    Q_UNUSED(registered);
}

} // namespace

FullDisk::FullDisk(const QString& pathPart)
{
    install();
    g_part = pathPart.toUtf8();
    g_refusals = 0;
}

FullDisk::~FullDisk()
{
    // Only the part goes; the shim stays registered and, with an empty part, forwards every write.
    g_part.clear();
}

int FullDisk::refusals() const
{
    return g_refusals;
}

} // namespace plat::testing
