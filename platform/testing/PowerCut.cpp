// Longer than our rule: the recording storage layer and the images made
// from its record share one file format and its private helpers; split,
// that format would need a header of its own for test support alone.
#include "platform/testing/PowerCut.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::testing {

// ---------------------------------------------------------------------------
// The recording.

bool DiskRecording::save(const QString& path) const
{
    // The order of the fields here is the file format: name, database, the other files, the number
    // of events, then kind, file, offset and data of each. load() reads them in the same order, so
    // a change to one must be made in both.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&f);
    out << name << database << others << qint64(events.size());
    for (const DiskEvent& e : events)
        out << quint8(e.kind) << e.file << e.offset << e.data;
    // The flush pushes buffered bytes out now, so that a full disk gives false here instead of
    // failing unseen when f is closed by its destructor.
    return out.status() == QDataStream::Ok && f.flush();
}

// Reads what save() wrote. On false the object may be partly filled, as the fields are read
// straight into it, so a caller must not go on with it.
bool DiskRecording::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&f);
    qint64 n = 0;
    in >> name >> database >> others >> n;
    events.clear();
    // The stream's status is tested at each turn, so a file cut short ends the loop at the first
    // failed read instead of running to the count it promised.
    for (qint64 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        DiskEvent e;
        quint8 kind = 0;
        in >> kind >> e.file >> e.offset >> e.data;
        // The kind travels as one byte, so the enumerators' numbers belong to the file format:
        // reordering them changes what saved recordings mean.
        e.kind = DiskEvent::Kind(kind);
        events.append(e);
    }
    return in.status() == QDataStream::Ok;
}

namespace {

// The recorder's storage layer: the system's, each call to a file in the
// database's folder noted once it has succeeded (an unlink before it is
// made: the folder's sync comes inside it).
struct Recorder {
    // Guards the tables and the recording below. It is not recursive: a function that holds it
    // must call noteLocked(), never note().
    std::mutex mutex;
    bool on = false;
    std::string folder; // canonical, with its final '/'
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    // A file keeps its number for the whole recording while its names come and go. That is how the
    // replay follows the same content through a rename.
    std::map<std::string, int> names;                  // name in the folder -> file
    std::map<std::pair<dev_t, ino_t>, int> byInode;    // the system's file -> file
    // Lets synced() tell a file the engine has open, whose syncs recSync() notes, from one that
    // other code writes and syncs by itself.
    std::map<int, int> openThrough;                    // file -> connections' handles open on it
    int files = 0;
    DiskRecording recording;
    sqlite3_vfs vfs;
    sqlite3_vfs* under = nullptr;
    sqlite3_io_methods methods;
};
Recorder& rec()
{
    // Made once and never deleted: SQLite keeps pointers to vfs and methods, and a connection may
    // still be open through them when the program's static objects are destroyed.
    static auto* r = new Recorder;
    return *r;
}

// The caller holds r.mutex and has seen that the recording is on; neither is checked here.
void noteLocked(Recorder& r, DiskEvent::Kind kind, int file, qint64 offset = 0, QByteArray data = {})
{
    DiskEvent e;
    e.kind = kind;
    e.file = file;
    e.offset = offset;
    e.data = std::move(data);
    r.recording.events.append(std::move(e));
}

void note(DiskEvent::Kind kind, int file, qint64 offset = 0, QByteArray data = {})
{
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    if (r.on)
        noteLocked(r, kind, file, offset, std::move(data));
}

// The name in the folder of a path the program gave (its folder's links
// resolved), or empty.
std::string nameInFolder(const Recorder& r, const char* path)
{
    // Only the folder part is resolved, as the file itself may not exist yet. "/tmp/a/x.db" is
    // split into "/tmp/a" and "x.db", "/x.db" into "/" and "x.db", and a bare "x.db" is looked up
    // in the current folder. A folder that does not resolve gives an empty name, which callers
    // take as "not ours".
    if (!path || !*path)
        return {};
    const std::string p = path;
    const size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : p.substr(0, slash);
    const std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    char real[PATH_MAX];
    if (base.empty() || !::realpath(dir.c_str(), real))
        return {};
    std::string folder = real;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder == r.folder ? base : std::string();
}

// The file a name in the folder holds, made known (with what it holds
// now) when the recording has not met it yet.
int fileNamed(Recorder& r, const std::string& name)
{
    // Called with the mutex held and the recording on, since it may append events. A new file
    // takes the next number and is noted as a Create with its name, then, if it holds bytes, as
    // one Write of them at 0, so the replay can build it from nothing.
    if (const auto it = r.names.find(name); it != r.names.end())
        return it->second;
    const int file = r.files++;
    r.names[name] = file;
    const std::string path = r.folder + name;
    struct stat st {};
    // synced() gets a descriptor and no name, so the device and inode are kept here for it to find
    // the number by.
    if (::stat(path.c_str(), &st) == 0)
        r.byInode[{st.st_dev, st.st_ino}] = file;
    noteLocked(r, DiskEvent::Create, file, 0, QByteArray::fromStdString(name));
    QFile existing(QString::fromStdString(path));
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = existing.readAll();
        if (!bytes.isEmpty())
            noteLocked(r, DiskEvent::Write, file, 0, bytes);
    }
    return file;
}

// The engine allocates this as raw memory of szOsFile bytes and hands it back as an sqlite3_file.
// base must therefore stay the first member, or the casts in recOf() point at the wrong place. The
// system's own file lives apart, in inner.
struct RecFile {
    sqlite3_file base;
    const sqlite3_io_methods* real;
    sqlite3_file* inner;
    int which; // the file, or -1 for one outside the folder
};
RecFile* recOf(sqlite3_file* f)
{
    return reinterpret_cast<RecFile*>(f);
}

// The count falls after the real close. From then on, if no other handle is open, a sync of this
// file reported through synced() is noted again.
int recClose(sqlite3_file* f)
{
    RecFile* file = recOf(f);
    const int rc = file->real->xClose(file->inner);
    sqlite3_free(file->inner);
    file->inner = nullptr;
    if (file->which >= 0) {
        Recorder& r = rec();
        const std::lock_guard<std::mutex> hold(r.mutex);
        --r.openThrough[file->which];
    }
    return rc;
}
int recRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o)
{
    return recOf(f)->real->xRead(recOf(f)->inner, p, n, o);
}
int recWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    RecFile* file = recOf(f);
    const int rc = file->real->xWrite(file->inner, p, n, o);
    // The bytes are copied into the event because the buffer is the engine's and may be reused as
    // soon as this returns. A failed write is left out.
    if (rc == SQLITE_OK && file->which >= 0)
        note(DiskEvent::Write, file->which, o, QByteArray(static_cast<const char*>(p), n));
    return rc;
}
int recTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    RecFile* file = recOf(f);
    const int rc = file->real->xTruncate(file->inner, size);
    // A truncate carries the new size in the offset field and no data; Inode::apply() reads it
    // that way.
    if (rc == SQLITE_OK && file->which >= 0)
        note(DiskEvent::Truncate, file->which, size);
    return rc;
}
int recSync(sqlite3_file* f, int flags)
{
    RecFile* file = recOf(f);
    const int rc = file->real->xSync(file->inner, flags);
    // The replay takes a noted sync as a promise that all earlier writes to the file are on the
    // disk, so one that failed must not be noted.
    if (rc == SQLITE_OK && file->which >= 0)
        note(DiskEvent::Sync, file->which);
    return rc;
}
int recFileSize(sqlite3_file* f, sqlite3_int64* n)
{
    return recOf(f)->real->xFileSize(recOf(f)->inner, n);
}
int recLock(sqlite3_file* f, int l)
{
    return recOf(f)->real->xLock(recOf(f)->inner, l);
}
int recUnlock(sqlite3_file* f, int l)
{
    return recOf(f)->real->xUnlock(recOf(f)->inner, l);
}
int recCheckReserved(sqlite3_file* f, int* out)
{
    return recOf(f)->real->xCheckReservedLock(recOf(f)->inner, out);
}
int recFileControl(sqlite3_file* f, int op, void* arg)
{
    return recOf(f)->real->xFileControl(recOf(f)->inner, op, arg);
}
int recSectorSize(sqlite3_file* f)
{
    return recOf(f)->real->xSectorSize(recOf(f)->inner);
}
// The real answer is passed on because the engine chooses its journal writes and syncs by it.
// Another value here would record an order of calls that the program does not make on this disk.
int recDevice(sqlite3_file* f)
{
    return recOf(f)->real->xDeviceCharacteristics(recOf(f)->inner);
}

int recOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    RecFile* file = recOf(f);
    // The engine calls xClose after a failed open when pMethods is set, so it stays null until the
    // wrapper is complete. which is -1, not recorded, until the name proves to be in the folder.
    file->base.pMethods = nullptr;
    file->which = -1;
    sqlite3_vfs* under = rec().under;
    // Only the layer below knows how large its file object is, so it is allocated with that
    // layer's size. recClose() frees it, and so does the failure path below.
    file->inner = static_cast<sqlite3_file*>(sqlite3_malloc(under->szOsFile));
    if (!file->inner)
        return SQLITE_NOMEM;
    std::memset(file->inner, 0, size_t(under->szOsFile));
    const int rc = under->xOpen(under, name, file->inner, flags, outFlags);
    // A layer may fail and still set pMethods; by SQLite's rules such a file must be closed before
    // its memory is freed.
    if (rc != SQLITE_OK || !file->inner->pMethods) {
        if (file->inner->pMethods)
            file->inner->pMethods->xClose(file->inner);
        sqlite3_free(file->inner);
        file->inner = nullptr;
        return rc;
    }
    {
        Recorder& r = rec();
        const std::lock_guard<std::mutex> hold(r.mutex);
        // The choice is made once, at the open: a file opened while nothing is recorded passes
        // through unnoted for its whole life. Connections to be recorded must be opened after the
        // CommitRecorder is made. A temporary file without a name also stays at -1.
        if (r.on) {
            if (const std::string inFolder = nameInFolder(r, name); !inFolder.empty()) {
                file->which = fileNamed(r, inFolder);
                ++r.openThrough[file->which];
            }
        }
    }
    file->real = file->inner->pMethods;
    file->base.pMethods = &rec().methods;
    return rc;
}

int recDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // unlinked() has released the mutex when it returns, so a folder sync reported from inside
    // xDelete can take it without a deadlock.
    CommitRecorder::unlinked(name);
    sqlite3_vfs* under = rec().under;
    return under->xDelete(under, name, syncDir);
}

} // namespace

// Takes the folder's content first, then makes the recording layer the default one. The folder
// must be at rest meanwhile, since a change made after its file is read and before r.on is set
// would be in neither the snapshot nor the events.
CommitRecorder::CommitRecorder(const QString& database)
{
    Recorder& r = rec();
    const QFileInfo info(database);
    // The database must exist already: canonicalPath() gives an empty string for a missing file.
    const QString folderPath = info.canonicalPath();
    struct stat folder {};
    ::stat(QFile::encodeName(folderPath).constData(), &folder);
    // What the folder holds as recording begins: the database (file 0),
    // then the others in the order of their names.
    QByteArray first;
    std::pair<dev_t, ino_t> firstInode{0, 0};
    QList<QPair<QString, QByteArray>> others;
    QList<std::pair<dev_t, ino_t>> inodes;
    for (const QString& name : QDir(folderPath).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile f(QDir(folderPath).filePath(name));
        struct stat st {};
        // lstat does not follow links, so a link in the folder is passed over like a socket or a
        // pipe; only regular files get a number.
        if (::lstat(QFile::encodeName(f.fileName()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        if (name == info.fileName()) {
            first = bytes;
            firstInode = {st.st_dev, st.st_ino};
        } else {
            // The two lists grow together: the same index in both is the same file, which later
            // gets the number index + 1.
            others.append({name, bytes});
            inodes.append({st.st_dev, st.st_ino});
        }
    }
    const std::lock_guard<std::mutex> hold(r.mutex);
    // Done by the first recorder alone. Files opened through an earlier one still use these
    // tables, and a second search for the default layer could find this very one, which would then
    // call itself.
    if (!r.under) {
        r.under = sqlite3_vfs_find(nullptr);
        r.vfs = *r.under;
        r.vfs.zName = "brontesa-registro-dischi";
        // The engine allocates this many bytes for each file it opens, so it must be the size of
        // the wrapper and not of the system's own file.
        r.vfs.szOsFile = int(sizeof(RecFile));
        r.vfs.xOpen = recOpen;
        r.vfs.xDelete = recDelete;
        r.vfs.pNext = nullptr;
        // No shared memory nor memory map: every read and write is a call.
        r.methods = {1,         recClose,       recRead,       recWrite,  recTruncate, recSync, recFileSize,
                     recLock,   recUnlock,      recCheckReserved, recFileControl, recSectorSize, recDevice,
                     nullptr,   nullptr,        nullptr,       nullptr,   nullptr,     nullptr};
    }
    // Registered again by each recorder, as the destructor gives the default back to the system's
    // layer. Connections that name no layer go through the recorder from here on.
    sqlite3_vfs_register(&r.vfs, 1);
    r.folder = QFile::encodeName(folderPath).toStdString() + '/';
    r.folderDevice = folder.st_dev;
    r.folderInode = folder.st_ino;
    r.names.clear();
    r.byInode.clear();
    r.openThrough.clear();
    r.recording = DiskRecording();
    r.recording.name = info.fileName();
    r.recording.database = first;
    r.recording.others = others;
    r.names[QFile::encodeName(info.fileName()).toStdString()] = 0;
    r.byInode[firstInode] = 0;
    // With a.txt, x.db (the database) and z.bak in the folder, x.db is 0, a.txt 1 and z.bak 2, and
    // the next new file is 3. stepStates() and checkPowerCuts() number the files again from the
    // recording by the same rule, so the three must agree.
    for (int i = 0; i < others.size(); ++i) {
        r.names[QFile::encodeName(others[i].first).toStdString()] = i + 1;
        r.byInode[inodes[i]] = i + 1;
    }
    r.files = int(others.size()) + 1;
    r.on = true;
}

CommitRecorder::~CommitRecorder()
{
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    r.on = false;
    // Files still open through it keep passing through.
    sqlite3_vfs_register(r.under, 1);
}

// Marks that a new step begins and, with it, that all before it has been told as done: from here
// on the check no longer accepts the states before the last commit. Call it only once the previous
// step's change is reported saved. File and offset mean nothing in this event.
void CommitRecorder::step(const QString& name)
{
    note(DiskEvent::Step, 0, 0, name.toUtf8());
}

DiskRecording CommitRecorder::recording() const
{
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    return r.recording;
}

// For syncs made on a bare descriptor. The caller reports one that has succeeded, as the event
// makes the file's writes durable in the replay. A folder other than the database's is ignored.
void CommitRecorder::synced(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    if (!r.on)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (st.st_dev == r.folderDevice && st.st_ino == r.folderInode)
            noteLocked(r, DiskEvent::FolderSync, 0);
        return;
    }
    // A file the engine has open notes its own syncs.
    const auto it = r.byInode.find({st.st_dev, st.st_ino});
    // Without the test on open handles, an engine's sync that is also reported here would stand
    // twice in the record.
    if (it != r.byInode.end() && r.openThrough[it->second] <= 0)
        noteLocked(r, DiskEvent::Sync, it->second);
}

void CommitRecorder::unlinked(const char* path)
{
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    if (!r.on)
        return;
    const std::string name = nameInFolder(r, path);
    const auto it = r.names.find(name);
    // A name the recording has not met is skipped: the replay would have no file to take it from.
    if (name.empty() || it == r.names.end())
        return;
    noteLocked(r, DiskEvent::Unlink, it->second, 0, QByteArray::fromStdString(name));
    r.names.erase(it);
}

void CommitRecorder::renamed(const char* from, const char* to)
{
    Recorder& r = rec();
    const std::lock_guard<std::mutex> hold(r.mutex);
    if (!r.on)
        return;
    // Only a rename inside the folder is noted; a move in or out of it leaves no event.
    const std::string a = nameInFolder(r, from), b = nameInFolder(r, to);
    if (a.empty() || b.empty())
        return;
    const int file = fileNamed(r, a);
    r.names.erase(a);
    // If the new name was in use, the file that held it loses it here. Its number is not given to
    // another file, so its events stay its own.
    r.names[b] = file;
    // Both names go into one field with a zero byte between them, which a file name cannot
    // contain; renameOf() splits them there.
    noteLocked(r, DiskEvent::Rename, file, 0, QByteArray::fromStdString(a) + '\0' + QByteArray::fromStdString(b));
}

// ---------------------------------------------------------------------------
// The images.

namespace {

// The unit in which a cut tears a write: a block's new content reaches the disk whole or not at
// all, and each block on its own. memSectorSize() tells the engine the same size.
constexpr qint64 kBlock = 4096;

// Images live in memory, each file a buffer its connection reads and
// writes (the engine rolls a hot journal back in them).
struct MemFile {
    // base must come first, as in RecFile. The memory is the engine's and raw, so memOpen() builds
    // the pointer in it with placement new and memClose() calls its destructor by hand; without
    // that the buffer would leak.
    sqlite3_file base;
    std::shared_ptr<QByteArray> bytes;
};
// Stands for the folder of the image being judged, by path. evaluate() empties it before and after
// each image. No lock guards it, so images must be judged one at a time.
std::map<std::string, std::shared_ptr<QByteArray>>& memFiles()
{
    static std::map<std::string, std::shared_ptr<QByteArray>> files;
    return files;
}
MemFile* memOf(sqlite3_file* f)
{
    return reinterpret_cast<MemFile*>(f);
}
int memClose(sqlite3_file* f)
{
    memOf(f)->bytes.~shared_ptr();
    return SQLITE_OK;
}
int memRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o)
{
    const QByteArray& b = *memOf(f)->bytes;
    // The engine requires a read past the end to fill the rest with zeros and to say it was short.
    // For a file of 100 bytes, 16 asked for at 92 give 8 bytes, then 8 zeros. An offset beyond the
    // end gives a negative length, which the clamp makes 0.
    const qint64 have = std::clamp<qint64>(b.size() - o, 0, n);
    if (have > 0)
        std::memcpy(p, b.constData() + o, size_t(have));
    if (have < n) {
        std::memset(static_cast<char*>(p) + have, 0, size_t(n - have));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}
int memWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    QByteArray& b = *memOf(f)->bytes;
    // A write beyond the end fills the gap with zeros, as a disk file does: with 4096 bytes there,
    // 512 written at 8192 first add 4608 zeros.
    if (b.size() < o + n)
        b.append(QByteArray(qsizetype(o + n - b.size()), '\0'));
    std::memcpy(b.data() + o, p, size_t(n));
    return SQLITE_OK;
}
int memTruncate(sqlite3_file* f, sqlite3_int64 n)
{
    memOf(f)->bytes->truncate(qsizetype(n));
    return SQLITE_OK;
}
int memSync(sqlite3_file*, int)
{
    return SQLITE_OK;
}
int memFileSize(sqlite3_file* f, sqlite3_int64* n)
{
    *n = memOf(f)->bytes->size();
    return SQLITE_OK;
}
int memLock(sqlite3_file*, int)
{
    // An image has one connection, so there is nobody to keep out.
    return SQLITE_OK;
}
// The engine takes a journal as hot only if no other connection holds the reserved lock. The
// answer "none" is what lets it roll the journal back.
int memCheckReserved(sqlite3_file*, int* out)
{
    *out = 0;
    return SQLITE_OK;
}
int memFileControl(sqlite3_file*, int, void*)
{
    return SQLITE_NOTFOUND;
}
int memSectorSize(sqlite3_file*)
{
    return int(kBlock);
}
int memDevice(sqlite3_file*)
{
    return 0;
}
// Version 1 of the interface: the shared memory and memory map entries stay null and the engine
// does not call them.
const sqlite3_io_methods g_memMethods = {1,       memClose,         memRead,        memWrite,      memTruncate,
                                         memSync, memFileSize,      memLock,        memLock,       memCheckReserved,
                                         memFileControl, memSectorSize, memDevice, nullptr, nullptr,
                                         nullptr, nullptr,          nullptr,        nullptr};

int memOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    f->pMethods = nullptr;
    auto& files = memFiles();
    const std::string key = name ? name : "";
    auto it = files.find(key);
    if (it == files.end()) {
        // Without SQLITE_OPEN_CREATE a missing name is an error, as on disk, so a forgotten image
        // cannot pass as a new empty database.
        if (!(flags & SQLITE_OPEN_CREATE))
            return SQLITE_CANTOPEN;
        it = files.emplace(key, std::make_shared<QByteArray>()).first;
    }
    new (&memOf(f)->bytes) std::shared_ptr<QByteArray>(it->second);
    f->pMethods = &g_memMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}
int memDelete(sqlite3_vfs*, const char* name, int)
{
    memFiles().erase(name);
    return SQLITE_OK;
}
int memAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    // An empty file counts as absent when existence is asked, as in SQLite's own unix layer. A
    // journal cut down to nothing is thus not taken for a hot one.
    const auto it = memFiles().find(name);
    const bool there = it != memFiles().end();
    *out = flags == SQLITE_ACCESS_EXISTS ? there && !it->second->isEmpty() : there;
    return SQLITE_OK;
}
int memFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    sqlite3_snprintf(n, out, "%s", name);
    return SQLITE_OK;
}

const char* memVfs()
{
    static sqlite3_vfs vfs;
    static const bool made = [] {
        // Asked for by name, as the default may be the recorder's layer at this moment. What is
        // not replaced below, such as time and random numbers, stays the system's.
        vfs = *sqlite3_vfs_find("unix");
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(MemFile));
        vfs.zName = "brontesa-immagini";
        vfs.pNext = nullptr;
        vfs.pAppData = nullptr;
        vfs.xOpen = memOpen;
        vfs.xDelete = memDelete;
        vfs.xAccess = memAccess;
        vfs.xFullPathname = memFullPathname;
        vfs.xDlOpen = nullptr;
        vfs.xDlError = nullptr;
        vfs.xDlSym = nullptr;
        vfs.xDlClose = nullptr;
        // Not made the default: it serves only connections that name it, as evaluate() does.
        sqlite3_vfs_register(&vfs, 0);
        return true;
    }();
    Q_UNUSED(made);
    return vfs.zName;
}

const char* const kImage = "/immagine/tessaro.db";
// The engine looks for a journal under the database's own name with "-journal" added, so these two
// constants must change together.
const char* const kImageJournal = "/immagine/tessaro.db-journal";

struct Verdict {
    QString problem; // empty: whole
    // Stays empty when the image does not open or fails the integrity check.
    QByteArray state; // the data it holds (a digest)
};

// Kept for the whole program: many cuts, with different journals, recover to the same database,
// and the integrity check and the digest are the costly part.
QHash<QByteArray, Verdict>& byBytes()
{
    static QHash<QByteArray, Verdict> seen;
    return seen;
}

// Opens an image as the engine does after a cut (a hot journal rolled
// back), checks it whole and digests everything it holds.
Verdict evaluate(const QByteArray& database, const QByteArray* journal)
{
    const char* vfsName = memVfs();
    memFiles().clear();
    memFiles()[kImage] = std::make_shared<QByteArray>(database);
    if (journal)
        memFiles()[kImageJournal] = std::make_shared<QByteArray>(*journal);
    Verdict v;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(kImage, &db, SQLITE_OPEN_READWRITE, vfsName);
    // To be called right after the call that failed, as sqlite3_errmsg() tells of the connection's
    // latest one.
    const auto failed = [&](const char* what) {
        v.problem = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db)));
    };
    // The file as the engine leaves it once it has read it (a hot journal
    // rolled back): the same bytes as an image seen before, the same
    // verdict.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    QByteArray recovered;
    if (rc == SQLITE_OK) {
        const QByteArray& now = *memFiles()[kImage];
        // Two hashes with different seeds and the size stand for the bytes, so that whole
        // databases need not be kept as keys.
        recovered = QByteArray::number(qHash(now, 1)) + ':' + QByteArray::number(qHash(now, 2)) + ':' +
                    QByteArray::number(now.size());
        const auto it = byBytes().constFind(recovered);
        if (it != byBytes().constEnd()) {
            sqlite3_close(db);
            memFiles().clear();
            return *it;
        }
    }
    sqlite3_stmt* st = nullptr;
    if (rc != SQLITE_OK) {
        failed("apertura");
    } else if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        failed("integrity_check");
    } else {
        // A whole database answers with the single row "ok". Anything else is a list of problems,
        // of which the first three go into the message.
        QStringList said;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            said << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE)
            failed("integrity_check");
        else if (said != QStringList{QStringLiteral("ok")})
            v.problem = QStringLiteral("integrity_check: ") + said.mid(0, 3).join(QStringLiteral("; "));
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (v.problem.isEmpty()) {
        // The digest is of the schema and the rows, not of the file's bytes: two files with their
        // pages laid out differently but the same rows in the same order are the same state.
        QCryptographicHash digest(QCryptographicHash::Md5);
        QStringList tables;
        if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema ORDER BY name", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                // The engine's automatic indexes have a null sql, which adds nothing here.
                digest.addData(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
                tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        sqlite3_finalize(st);
        for (const QString& t : tables) {
            st = nullptr;
            // A quote inside a name is doubled, so a table called a"b is read as "a""b".
            const QByteArray sql = "SELECT * FROM \"" + QString(t).replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                continue; // an index or trigger: its rows are the table's
            digest.addData(t.toUtf8());
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // The type goes before the value, so that the number 1 (digested as "11") and
                    // the text 1 ("31") differ, and a NULL still leaves a mark. It is asked for
                    // before sqlite3_column_blob(), which may convert the value.
                    const char type = char('0' + sqlite3_column_type(st, c));
                    digest.addData(QByteArrayView(&type, 1));
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    digest.addData(QByteArrayView(p, sqlite3_column_bytes(st, c)));
                }
            }
            if (rc != SQLITE_DONE && v.problem.isEmpty())
                failed("lettura");
            sqlite3_finalize(st);
        }
        v.state = digest.result();
    }
    sqlite3_close(db);
    memFiles().clear();
    // An image that could not even be read has no key and is not remembered here.
    if (!recovered.isEmpty())
        byBytes().insert(recovered, v);
    return v;
}

// One file's content as the disk holds it: what its last sync made
// durable and what was written since (in order).
struct Inode {
    struct Op {
        bool truncate = false;
        qint64 offset = 0;
        QByteArray data;
    };
    int id = 0;
    // Goes up at each sync and is part of a variant's key, so a verdict on the content before a
    // sync is not taken for one after it.
    int serial = 0; // which durable content
    QByteArray durable;
    QList<Op> pending;

    static void apply(QByteArray& bytes, const Op& op)
    {
        if (op.truncate) {
            // For a truncate the offset is the new size; it may also be larger than the old one,
            // and the growth is zeros.
            bytes.resize(qsizetype(op.offset), '\0');
            return;
        }
        if (bytes.size() < op.offset + op.data.size())
            bytes.resize(qsizetype(op.offset + op.data.size()), '\0');
        std::memcpy(bytes.data() + op.offset, op.data.constData(), size_t(op.data.size()));
    }
    // The content as the running program sees it: the durable bytes with every pending change
    // applied in order.
    QByteArray current() const
    {
        QByteArray b = durable;
        for (const Op& op : pending)
            apply(b, op);
        return b;
    }
    void sync()
    {
        durable = current();
        pending.clear();
        ++serial;
    }
};

// A file as a cut can leave it: for each block written since the sync,
// which of its versions reached the disk (0: none of those writes), or,
// for a file also truncated since, how many of its writes did in order.
struct Variant {
    // A variant only points to its Inode and to the BlockVersions it was made from. It must be
    // used before that file syncs and while those versions live.
    const Inode* inode = nullptr;
    QList<QPair<qint64, const QByteArray*>> blocks;
    int prefix = -1;
    QByteArray key;

    QByteArray bytes() const
    {
        // A variant of this kind repeats the first changes in order. With prefix 0 nothing since
        // the sync arrived.
        if (prefix >= 0) {
            QByteArray b = inode->durable;
            for (int i = 0; i < prefix; ++i)
                Inode::apply(b, inode->pending[i]);
            return b;
        }
        QByteArray b = inode->durable;
        for (const auto& [block, content] : blocks) {
            // A block past the durable end may have arrived while those before it did not; the
            // space between then reads as zeros.
            if (b.size() < block * kBlock + content->size())
                b.resize(qsizetype(block * kBlock + content->size()), '\0');
            std::memcpy(b.data() + block * kBlock, content->constData(), size_t(content->size()));
        }
        return b;
    }
};

// Every version each block written since the sync has had, from the
// durable one on (kept while the variants are used).
using BlockVersions = std::map<qint64, QList<QByteArray>>;

BlockVersions blockVersions(const Inode& inode)
{
    BlockVersions versions;
    for (const Inode::Op& op : inode.pending) {
        // A write is split at block boundaries, because a cut may keep one part and lose the
        // other. 4000 bytes at 1000 give 3096 bytes to block 0 (1000 to 4095) and 904 to block 1
        // (4096 to 4999), each a new version of its block.
        for (qint64 at = op.offset; at < op.offset + op.data.size();) {
            const qint64 block = at / kBlock;
            const qint64 end = std::min(op.offset + op.data.size(), (block + 1) * kBlock);
            auto it = versions.find(block);
            if (it == versions.end())
                it = versions.emplace(block, QList<QByteArray>{inode.durable.mid(block * kBlock, kBlock)}).first;
            // Each version is the one before it with one more write, so version k holds the
            // block's first k writes and version 0 is the durable block, which may be short at the
            // end of the file.
            QByteArray next = it->second.last();
            const qint64 inBlock = at - block * kBlock;
            if (next.size() < end - block * kBlock)
                next.resize(qsizetype(end - block * kBlock), '\0');
            std::memcpy(next.data() + inBlock, op.data.constData() + (at - op.offset), size_t(end - at));
            it->second.append(next);
            at = end;
        }
    }
    return versions;
}

// Lists the forms a cut can leave a file in, within about limit of them. exhaustive is only ever
// cleared here, so one call that has to leave forms out marks the whole check.
QList<Variant> variantsOf(const Inode& inode, const BlockVersions& versions, qint64 limit, bool& exhaustive)
{
    const QByteArray base = QByteArray::number(inode.id) + ':' + QByteArray::number(inode.serial);
    QList<Variant> out;
    const bool truncated =
        std::any_of(inode.pending.begin(), inode.pending.end(), [](const Inode::Op& op) { return op.truncate; });
    if (truncated) {
        // Versions of blocks cannot express a file that shrinks, so the pending changes are taken
        // in order: three of them give four forms, from none to all. The limit does not apply
        // here.
        for (int i = 0; i <= inode.pending.size(); ++i) {
            Variant v;
            v.inode = &inode;
            v.prefix = i;
            v.key = base + ":p" + QByteArray::number(i);
            out.append(v);
        }
        exhaustive = exhaustive && inode.pending.size() <= 1;
        return out;
    }
    std::vector<std::pair<qint64, const QList<QByteArray>*>> blocks;
    for (const auto& [block, list] : versions)
        blocks.emplace_back(block, &list);
    const auto make = [&](const std::vector<int>& choice) {
        Variant v;
        v.inode = &inode;
        v.key = base;
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Version 0 is already in the durable bytes, so the block is left out of the list and
            // the key. A form with nothing written has the bare base key.
            if (choice[i] == 0)
                continue;
            v.blocks.append({blocks[i].first, &(*blocks[i].second)[choice[i]]});
            v.key += ',' + QByteArray::number(blocks[i].first) + '=' + QByteArray::number(choice[i]);
        }
        out.append(v);
    };
    // Every version of every block, when they are few enough.
    qint64 product = 1;
    // The product stops at limit + 1, which is enough to tell that it is too large and keeps it
    // from overflowing. Blocks with 3 and 2 versions make 6 forms.
    for (const auto& b : blocks)
        product = std::min<qint64>(product * b.second->size(), limit + 1);
    if (product <= limit) {
        std::vector<int> choice(blocks.size(), 0);
        // Counts like an odometer: for 3 and 2 versions it goes (0,0), (1,0), (2,0), (0,1) and so
        // on, and ends when the last wheel turns over. With no blocks it makes the one durable
        // form and returns.
        for (;;) {
            make(choice);
            size_t i = 0;
            for (; i < blocks.size(); ++i) {
                if (++choice[i] < blocks[i].second->size())
                    break;
                choice[i] = 0;
            }
            if (i == blocks.size())
                return out;
        }
    }
    // Otherwise each block before its writes or after them all: every
    // subset of the blocks when they are few enough, else the blocks in as
    // many neighbouring groups as the limit allows, and each block alone
    // the other way round.
    int groups = 0;
    // The largest number of groups whose subsets fit the limit: 6 for a limit of 64. The bound of
    // 30 keeps the shifts in range.
    while (groups < 30 && (qint64(1) << (groups + 1)) <= limit)
        ++groups;
    if (groups < int(blocks.size())) {
        exhaustive = false;
        // Makes room for the two extra forms of each block. With a limit of 64 and 10 blocks, 6
        // groups would need 64 + 20 forms, so 5 are used: 32 + 20 = 52.
        while (groups > 0 && (qint64(1) << groups) + 2 * qint64(blocks.size()) > limit)
            --groups;
    }
    groups = std::min<int>(groups, int(blocks.size()));
    const auto latest = [&](size_t i) { return int(blocks[i].second->size()) - 1; };
    for (qint64 mask = 0; mask < (qint64(1) << groups); ++mask) {
        std::vector<int> choice(blocks.size(), 0);
        for (size_t i = 0; i < blocks.size(); ++i)
            if (mask & (qint64(1) << (i * size_t(groups) / blocks.size())))
                choice[i] = latest(i);
        make(choice);
    }
    for (size_t one = 0; groups < int(blocks.size()) && one < blocks.size(); ++one) {
        std::vector<int> alone(blocks.size(), 0), without(blocks.size(), 0);
        for (size_t i = 0; i < blocks.size(); ++i)
            without[i] = i == one ? 0 : latest(i);
        alone[one] = latest(one);
        make(alone);
        make(without);
    }
    return out;
}

QString describe(const Variant& db, const Variant* journal)
{
    const auto one = [](const Variant& v) {
        if (v.prefix >= 0)
            return QStringLiteral("%1 di %2 scritture").arg(v.prefix).arg(v.inode->pending.size());
        return QStringLiteral("%1 blocchi scritti dopo l'ultimo sync").arg(v.blocks.size());
    };
    return QStringLiteral("database con %1, %2")
        .arg(one(db), journal ? QStringLiteral("giornale con ") + one(*journal) : QStringLiteral("senza giornale"));
}


// A rename's two names.
QPair<QByteArray, QByteArray> renameOf(const DiskEvent& e)
{
    const qsizetype zero = e.data.indexOf('\0');
    return {e.data.left(zero), e.data.mid(zero + 1)};
}

// The data each step may leave: what it began with (all that was told
// before it) and what each of its commits made (the journal's name gone,
// the journal emptied where it is kept, or a whole file renamed to the
// database's name).
// begun: the step each state was found at the start of, first.
QList<QSet<QByteArray>> stepStates(const DiskRecording& recording, int& commitCount,
                                   QHash<QByteArray, QString>& begun)
{
    const QByteArray dbName = recording.name.toUtf8();
    const QByteArray journalName = dbName + "-journal";
    // Replays the events as the running program saw them, with no regard to syncs. What a cut may
    // leave is compared with these states later.
    std::map<int, QByteArray> content{{0, recording.database}};
    for (int i = 0; i < recording.others.size(); ++i)
        content[i + 1] = recording.others[i].second;
    QHash<QByteArray, int> names{{dbName, 0}};
    for (int i = 0; i < recording.others.size(); ++i)
        names.insert(recording.others[i].first.toUtf8(), i + 1);
    const auto state = [&] { return evaluate(content[names.value(dbName, 0)], nullptr).state; };
    // The first set is for what happens before any Step event. checkPowerCuts() counts steps in
    // the same way and uses its count as the index into this list.
    QList<QSet<QByteArray>> steps{{state()}};
    for (const DiskEvent& e : recording.events) {
        bool commit = false;
        switch (e.kind) {
        case DiskEvent::Step:
            // A new step accepts only the state it starts from; what earlier steps passed through
            // is no longer good, because their result has been told as done.
            steps.append({state()});
            if (!begun.contains(*steps.last().begin()))
                begun.insert(*steps.last().begin(), QString::fromUtf8(e.data));
            break;
        case DiskEvent::Create:
            // Does nothing for a file already known, so its content is not lost.
            content.try_emplace(e.file);
            names.insert(e.data, e.file);
            break;
        case DiskEvent::Write:
        case DiskEvent::Truncate:
            Inode::apply(content[e.file], {e.kind == DiskEvent::Truncate, e.offset, e.data});
            // The journal's name is looked up at this moment, since a journal gets a new file
            // number when it is created again after an unlink.
            commit = e.kind == DiskEvent::Truncate && e.offset == 0 && names.value(journalName, -1) == e.file;
            break;
        case DiskEvent::Unlink:
            names.remove(e.data);
            commit = e.data == journalName;
            break;
        case DiskEvent::Rename: {
            const auto [from, to] = renameOf(e);
            names.remove(from);
            names.insert(to, e.file);
            commit = to == dbName;
            break;
        }
        case DiskEvent::Sync:
        case DiskEvent::FolderSync:
            break;
        }
        // The event has been applied by now, so the state is what the commit made: the engine has
        // written the database before it ends the journal.
        if (commit) {
            ++commitCount;
            steps.last().insert(state());
        }
    }
    return steps;
}

QList<int> distinct(const QList<int>& values)
{
    QList<int> out;
    for (int v : values)
        if (!out.contains(v))
            out.append(v);
    return out;
}

} // namespace

PowerCutFindings checkPowerCuts(const DiskRecording& recording, int imagesPerCut, const QRegularExpression& keptNames)
{
    PowerCutFindings found;
    QHash<QByteArray, QString> begun;
    // A first pass over the events finds the states each step allows; the loop further down goes
    // over them again, this time with what is durable and what is not.
    const QList<QSet<QByteArray>> allowed = stepStates(recording, found.commits, begun);
    const QByteArray dbName = recording.name.toUtf8();
    const QByteArray journalName = dbName + "-journal";
    // The files, as their number gives them: the database first.
    std::map<int, std::unique_ptr<Inode>> inodes;
    const auto inode = [&](int file) -> Inode& {
        auto& slot = inodes[file];
        if (!slot) {
            slot = std::make_unique<Inode>();
            slot->id = file;
        }
        return *slot;
    };
    // What the folder held when recording began counts as durable, here and for the other files.
    inode(0).durable = recording.database;
    // Each name: the file it holds now (-1: none), and every one it held
    // since the folder's last sync (one of which a cut leaves it).
    QHash<QByteArray, int> now{{dbName, 0}};
    for (int i = 0; i < recording.others.size(); ++i) {
        inode(i + 1).durable = recording.others[i].second;
        now.insert(recording.others[i].first.toUtf8(), i + 1);
    }
    QHash<QByteArray, QList<int>> since;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        since.insert(it.key(), {it.value()});
    const auto held = [&](const QByteArray& name) {
        return since.contains(name) ? distinct(since[name]) : QList<int>{now.value(name, -1)};
    };
    const auto name = [&](const QByteArray& n, int file) {
        // The first change of a name after a folder sync also notes what it held before, as a cut
        // may bring that back. A journal created as file 3 leaves -1 and 3, so images with and
        // without it are judged.
        if (!since.contains(n))
            since.insert(n, {now.value(n, -1)});
        if (file < 0)
            now.remove(n);
        else
            now.insert(n, file);
        since[n].append(file);
    };
    // The data held when recording began, which must never be lost.
    const bool keep = !keptNames.pattern().isEmpty();
    // An empty pattern turns off the search for a kept copy of the first data.
    const QByteArray first = keep ? evaluate(recording.database, nullptr).state : QByteArray();
    // Verdicts by variant key, across cuts. This works because pending changes are only added
    // until the next sync, so version k of a block means the same bytes at a later cut.
    // found.images counts an image once for this reason.
    QHash<QByteArray, Verdict> seen;
    int step = 0;
    QString stepName = QStringLiteral("(inizio)");
    QStringList order;
    QHash<QString, int> counts;
    QHash<QString, QString> firstImage;
    const auto fault = [&](const QString& text, const QString& image) {
        // Each fault once for its step, with the first image that shows it
        // and how many do.
        const QString what = QStringLiteral("durante \"%1\": %2").arg(stepName, text);
        if (!counts.contains(what)) {
            order << what;
            firstImage.insert(what, image);
        }
        ++counts[what];
    };

    // Judges the images a power cut at this point can leave: each form of the database with each
    // form of its journal, then, if asked, whether the first data survive under a kept name.
    const auto cut = [&] {
        ++found.cuts;
        bool firstGone = false;
        // Owns the block versions for the length of the cut, since the variants point into them.
        // Held by pointer, they stay where they are when the vector grows.
        std::vector<std::unique_ptr<BlockVersions>> versions;
        const auto variants = [&](int file, qint64 limit) {
            versions.push_back(std::make_unique<BlockVersions>(blockVersions(inode(file))));
            return variantsOf(inode(file), *versions.back(), limit, found.exhaustive);
        };
        QList<Variant> dbVariants;
        for (int file : held(dbName)) {
            if (file < 0)
                fault(QStringLiteral("il database non ha più il suo nome"), QStringLiteral("senza database"));
            else
                dbVariants += variants(file, imagesPerCut);
        }
        // The journal's name as far as no folder sync settled it, and each
        // journal's content as far as no sync settled it.
        std::map<int, QList<Variant>> jVariants;
        // Shares the budget between the two files, with at least 16 forms for a journal: 1000
        // images and 50 database forms leave 20, while 200 database forms would leave 5 and get
        // 16.
        const qint64 perJournal = std::max<qint64>(16, imagesPerCut / std::max<qsizetype>(1, dbVariants.size()));
        const QList<int> journals = held(journalName);
        for (int n : journals)
            if (n >= 0)
                jVariants[n] = variants(n, perJournal);
        for (const Variant& d : dbVariants) {
            const QByteArray dbBytes = d.bytes();
            const auto check = [&](const Variant* j) {
                const QByteArray key = d.key + '|' + (j ? j->key : QByteArray("-"));
                auto it = seen.find(key);
                if (it == seen.end()) {
                    const QByteArray jBytes = j ? j->bytes() : QByteArray();
                    it = seen.insert(key, evaluate(dbBytes, j ? &jBytes : nullptr));
                    ++found.images;
                }
                QString problem = it->problem;
                // An image can be whole and still wrong. Its data must be a state of the current
                // step; if they are instead those an earlier step began with, work already told as
                // done has been lost, and the message names that step.
                if (problem.isEmpty() && !allowed[step].contains(it->state))
                    problem = begun.contains(it->state)
                                  ? QStringLiteral("perso quanto detto fatto da \"%1\" in poi").arg(begun[it->state])
                                  : QStringLiteral("i dati non sono quelli di un passo concluso né di un commit");
                firstGone = firstGone || it->state != first;
                if (!problem.isEmpty())
                    fault(problem, describe(d, j));
            };
            for (int n : journals) {
                if (n < 0)
                    check(nullptr);
                else
                    for (const Variant& j : jVariants[n])
                        check(&j);
            }
        }
        // While all images still hold the first data in the database itself, no copy of them is
        // needed.
        if (!keep || !firstGone)
            return;
        // Some image's database holds other data: a kept name holds the
        // first whole in every form a cut can leave it.
        QSet<QByteArray> candidates(now.keyBegin(), now.keyEnd());
        for (auto it = since.cbegin(); it != since.cend(); ++it)
            candidates.insert(it.key());
        for (const QByteArray& candidate : std::as_const(candidates)) {
            // The database and its journal do not count as copies, even if the pattern matches
            // their names.
            if (candidate == dbName || candidate == journalName ||
                !keptNames.match(QString::fromUtf8(candidate)).hasMatch())
                continue;
            bool whole = true;
            for (int file : held(candidate)) {
                // A cut may leave this name without a file, so it cannot be relied on, however
                // good its content is.
                if (file < 0) {
                    whole = false;
                    break;
                }
                for (const Variant& v : variants(file, imagesPerCut)) {
                    const QByteArray key = v.key + "|kept";
                    auto s = seen.find(key);
                    if (s == seen.end()) {
                        s = seen.insert(key, evaluate(v.bytes(), nullptr));
                        ++found.images;
                    }
                    whole = whole && s->problem.isEmpty() && s->state == first;
                }
            }
            // One name that holds the first data in each of its forms is enough.
            if (whole)
                return;
        }
        QStringList names;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            names << QString::fromUtf8(it.key());
        names.sort();
        fault(QStringLiteral("i dati di prima non sono interi sotto nessun nome che resta"),
              QStringLiteral("nomi presenti ora: ") + names.join(QStringLiteral(", ")));
    };

    for (const DiskEvent& e : recording.events) {
        // The cut is judged before the event takes effect, when the most is still unsettled. Other
        // events need no cut of their own: the earlier versions of a block and the earlier holders
        // of a name are still among the choices at the next one. A Step has one because the
        // accepted states change there.
        if (e.kind == DiskEvent::Step || e.kind == DiskEvent::Sync || e.kind == DiskEvent::FolderSync)
            cut();
        switch (e.kind) {
        case DiskEvent::Step:
            ++step;
            stepName = QString::fromUtf8(e.data);
            break;
        case DiskEvent::Create:
            inode(e.file);
            name(e.data, e.file);
            break;
        case DiskEvent::Write:
        case DiskEvent::Truncate:
            inode(e.file).pending.append({e.kind == DiskEvent::Truncate, e.offset, e.data});
            break;
        case DiskEvent::Sync:
            // Settles this file's content alone; its name stays open until the folder is synced.
            inode(e.file).sync();
            break;
        case DiskEvent::FolderSync:
            // With no entry left in since, each name is just what now says.
            since.clear();
            break;
        case DiskEvent::Unlink:
            // Only the name goes. The file's content is kept, as a cut before the next folder sync
            // can bring the name back.
            name(e.data, -1);
            break;
        case DiskEvent::Rename: {
            const auto [from, to] = renameOf(e);
            name(from, -1);
            name(to, e.file);
            break;
        }
        }
    }
    // Covers what came after the last sync or step, judged by the last step's states.
    cut();
    for (const QString& what : order)
        found.faults << QStringLiteral("%1 [%2 immagini, come: %3]").arg(what).arg(counts[what]).arg(firstImage[what]);
    return found;
}

} // namespace plat::testing

