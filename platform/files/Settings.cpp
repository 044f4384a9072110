#include "platform/files/Settings.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/Threads.h"
#include "platform/core/WorkUnderWay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace plat {

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}

QString fileFor(const QString& app)
{
    QDir().mkpath(settingsFolder());
    return QDir(settingsFolder()).filePath(app + QStringLiteral(".ini"));
}

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

void setSettingsFolder(const QString& folder)
{
    // What is kept for later belongs to the folder it was stored in.
    writeLaterSettings();
    folderOverride() = folder;
}

QString settingsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QByteArray env = qgetenv("BRONTESA_SETTINGS_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brontesa2");
}

namespace {
std::atomic<int> g_syncs{0};

// The stores of the open batch, by file; each written at its end.
std::map<QString, std::unique_ptr<QSettings>>* g_batch = nullptr;
std::map<QString, std::unique_ptr<QSettings>> g_batchStores;
QSet<QString> g_batchChanged;

// Settings kept for later: by file, the value of each key path.
std::map<QString, std::map<QString, QString>> g_later;

const QString* laterValue(const QString& file, const QString& path)
{
    const auto f = g_later.find(file);
    if (f == g_later.end())
        return nullptr;
    const auto v = f->second.find(path);
    return v == f->second.end() ? nullptr : &v->second;
}

// A write of the key, or of its whole section, replaces what was kept.
void dropLater(const QString& file, const QString& path, bool section)
{
    const auto f = g_later.find(file);
    if (f == g_later.end())
        return;
    std::erase_if(f->second, [&](const auto& kept) {
        return kept.first == path || (section && kept.first.startsWith(path + QLatin1Char('/')));
    });
    if (f->second.empty())
        g_later.erase(f);
}

// The kept settings moved into the stores a batch writes.
void moveLaterInto(std::map<QString, std::unique_ptr<QSettings>>& stores, QSet<QString>& changed)
{
    for (auto& [file, values] : std::exchange(g_later, {})) {
        auto& store = stores[file];
        if (!store) {
            QDir().mkpath(QFileInfo(file).path());
            store = std::make_unique<QSettings>(file, QSettings::IniFormat);
        }
        for (const auto& [path, value] : values)
            store->setValue(path, value);
        changed.insert(store->fileName());
    }
}

// What was last read of each settings file, with the file as it stood
// then. Qt's store of a file takes the file's lock as it is made, and a
// write (the one aside, on a thread of its own) holds that lock through
// its sync, seconds on a slow disk: a read finds the values here instead,
// with no lock a write holds, and reads the file again only once it is
// another (a write renames a new file into its place) or changed.
struct Snapshot {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::map<QString, QVariant> values;
};

QMutex g_snapshotMutex;
std::map<QString, Snapshot> g_snapshots;

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file as it stands now (its values not read).
Snapshot standing(const QString& file)
{
    Snapshot now;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return now;
    now.exists = true;
    now.device = st.st_dev;
    now.inode = st.st_ino;
    now.size = st.st_size;
    now.modified = st.st_mtim;
    now.changed = st.st_ctim;
    return now;
}

bool sameFile(const Snapshot& a, const Snapshot& b)
{
    if (!a.exists || !b.exists)
        return a.exists == b.exists;
    return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

// The stored value of file at path, if any.
std::optional<QVariant> storedValue(const QString& file, const QString& path)
{
    Snapshot now = standing(file);
    const QMutexLocker hold(&g_snapshotMutex);
    auto known = g_snapshots.find(file);
    if (known == g_snapshots.end() || !sameFile(known->second, now)) {
        // Looked at before it is read: a write meanwhile is read next time.
        if (now.exists) {
            const QSettings store(file, QSettings::IniFormat);
            for (const QString& key : store.allKeys())
                now.values[key] = store.value(key);
        }
        known = g_snapshots.insert_or_assign(file, std::move(now)).first;
    }
    const auto v = known->second.values.find(path);
    if (v == known->second.values.end())
        return std::nullopt;
    return v->second;
}

// What this program wrote is read from the file again.
void forgetRead(const QString& file)
{
    const QMutexLocker hold(&g_snapshotMutex);
    g_snapshots.erase(file);
}

// The settings file is replaced whole through a temporary file by Qt
// itself; a write that failed is told, the old file stays.
bool synced(QSettings& s, bool waited = true)
{
    if (waited)
        ++g_syncs;
    // Its sync is the disk's: never on the window's thread.
    const bool ok = syncAsDisk([&s] {
                        s.sync();
                        return s.status() == QSettings::NoError ? 0 : 1;
                    }) == 0;
    forgetRead(s.fileName());
    return ok;
}

// What is kept for later is written aside, on a thread of its own, at the
// first turn of the event loop after it was kept: nobody waits for that
// write, and the program's end finds it stored, with nothing left to sync
// but a write still in flight.
using Kept = std::map<QString, std::map<QString, QString>>;
std::optional<std::thread> g_writer; // the window's thread only
std::atomic<bool> g_writerDone{false};
Kept g_writing; // what the writer stores
bool g_writeDue = false;

// The writer ended (waited for when still under way): what it stored is
// no longer kept, unless kept anew since.
void collectWriter()
{
    if (!g_writer)
        return;
    g_writer->join();
    g_writer.reset();
    for (const auto& [file, values] : std::exchange(g_writing, {})) {
        const auto f = g_later.find(file);
        if (f == g_later.end())
            continue;
        for (const auto& [path, value] : values)
            if (const auto v = f->second.find(path); v != f->second.end() && v->second == value)
                f->second.erase(v);
        if (f->second.empty())
            g_later.erase(f);
    }
}

// Whether the write under way stores a value of file at path (for a
// section, under it): a write of the window's must not be undone by it.
bool writerStores(const QString& file, const QString& path, bool section)
{
    const auto f = g_writing.find(file);
    if (!g_writer || g_writerDone || f == g_writing.end())
        return false;
    for (const auto& [p, v] : f->second)
        if (p == path || (section && p.startsWith(path + QLatin1Char('/'))))
            return true;
    return false;
}

// Whether it stores a value that is no longer the one kept.
bool writerBehind()
{
    if (!g_writer || g_writerDone)
        return false;
    for (const auto& [file, values] : g_writing)
        for (const auto& [path, value] : values) {
            const QString* kept = laterValue(file, path);
            if (!kept || *kept != value)
                return true;
        }
    return false;
}

// The writer collected once it has ended, or waited for when a write of
// the window's would otherwise race it (rare: the same key written both
// ways at once); never otherwise.
void settleWriter(bool race)
{
    if (g_writer && (g_writerDone || race))
        collectWriter();
}

void writeAside()
{
    g_writeDue = false;
    // One writer at a time; its end asks again.
    if (g_writer && !g_writerDone)
        return;
    collectWriter();
    if (g_later.empty() || g_batch || QCoreApplication::closingDown())
        return;
    g_writing = g_later;
    g_writerDone = false;
    g_writer = newThread([kept = g_writing] {
        // A file that cannot be written keeps its values for the next
        // write; errors are not told, as at the end.
        for (const auto& [file, values] : kept) {
            QDir().mkpath(QFileInfo(file).path());
            QSettings store(file, QSettings::IniFormat);
            for (const auto& [path, value] : values)
                store.setValue(path, value);
            synced(store, false);
        }
        g_writerDone = true;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { writeAside(); }, Qt::QueuedConnection);
    });
    // With no thread to be had, the program's end writes them.
    if (!g_writer)
        g_writing.clear();
}

void writeAsideSoon()
{
    if (std::exchange(g_writeDue, true))
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { writeAside(); });
}

[[noreturn]] void raiseUnsaved(const QString& file)
{
    raise(ErrFileIo, QStringLiteral("Impossibile salvare le impostazioni nel file %1: verificare lo spazio su disco "
                                    "e i permessi della cartella.")
                         .arg(QDir::toNativeSeparators(file)));
}

// Outside a batch a change is on disk before the call returns; inside,
// its file is written when the batch ends.
void syncOrRaise(QSettings& s)
{
    if (g_batch)
        g_batchChanged.insert(s.fileName());
    else if (!synced(s))
        raiseUnsaved(s.fileName());
}

// The store of app's file: the open batch's, or one for this call alone.
class Store {
public:
    explicit Store(const QString& app)
    {
        const QString file = fileFor(app);
        if (!g_batch) {
            m_own = std::make_unique<QSettings>(file, QSettings::IniFormat);
            m_s = m_own.get();
            return;
        }
        auto& held = (*g_batch)[file];
        if (!held)
            held = std::make_unique<QSettings>(file, QSettings::IniFormat);
        m_s = held.get();
    }
    QSettings& operator*() const { return *m_s; }
    QSettings* operator->() const { return m_s; }

private:
    std::unique_ptr<QSettings> m_own;
    QSettings* m_s = nullptr;
};
} // namespace

SettingsBatch::SettingsBatch()
    : m_outer(!g_batch)
{
    if (m_outer)
        g_batch = &g_batchStores;
}

SettingsBatch::~SettingsBatch()
{
    if (!m_outer || !g_batch)
        return;
    // A write aside of older values ends first: they never land over the
    // batch's.
    settleWriter(writerBehind());
    moveLaterInto(g_batchStores, g_batchChanged);
    g_batch = nullptr;
    for (auto& [file, store] : g_batchStores)
        if (g_batchChanged.contains(store->fileName()))
            synced(*store);
    g_batchStores.clear();
    g_batchChanged.clear();
}

void SettingsBatch::finish()
{
    if (!m_outer || !g_batch)
        return;
    settleWriter(writerBehind());
    moveLaterInto(g_batchStores, g_batchChanged);
    g_batch = nullptr;
    // Every file is written before the first failure is told.
    auto stores = std::move(g_batchStores);
    const QSet<QString> changed = std::exchange(g_batchChanged, {});
    g_batchStores.clear();
    QString failed;
    for (auto& [file, store] : stores)
        if (changed.contains(store->fileName()) && !synced(*store) && failed.isEmpty())
            failed = store->fileName();
    if (!failed.isEmpty())
        raiseUnsaved(failed);
}

int settingsSyncs() { return g_syncs.load(); }

void dropLaterSettings()
{
    // A write under way ends first: it would make the folder again.
    collectWriter();
    g_later.clear();
}

void writeLaterSettings()
{
    collectWriter();
    if (g_later.empty() || g_batch)
        return;
    SettingsBatch batch;
}

void SaveSettingLater(const QString& app, const QString& section, const QString& key, const QString& value)
{
    // Without an application there is no end to wait for.
    if (!QCoreApplication::instance()) {
        SaveSetting(app, section, key, value);
        return;
    }
    if (GetSetting(app, section, key, QString()) == value && HasSetting(app, section, key))
        return;
    static const bool atEnd = [] {
        qAddPostRoutine(writeLaterSettings);
        return true;
    }();
    Q_UNUSED(atEnd);
    g_later[fileFor(app)][keyPath(section, key)] = value;
    writeAsideSoon();
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    if (const QString* kept = laterValue(fileFor(app), keyPath(section, key)))
        return *kept;
    // A batch's store holds its changes, not written yet.
    if (g_batch) {
        Store s(app);
        const QVariant v = s->value(keyPath(section, key));
        return v.isValid() ? v.toString() : defaultValue;
    }
    const std::optional<QVariant> v = storedValue(fileFor(app), keyPath(section, key));
    return v && v->isValid() ? v->toString() : defaultValue;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    Store s(app);
    // A value already stored leaves the file alone: screens store theirs
    // (the help page, for one) each time they open.
    const QString path = keyPath(section, key);
    settleWriter(writerStores(fileFor(app), path, false));
    dropLater(fileFor(app), path, false);
    if (s->contains(path) && s->value(path).toString() == value)
        return;
    s->setValue(path, value);
    syncOrRaise(*s);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    Store s(app);
    settleWriter(writerStores(fileFor(app), key.isEmpty() ? section : keyPath(section, key), key.isEmpty()));
    dropLater(fileFor(app), key.isEmpty() ? section : keyPath(section, key), key.isEmpty());
    s->remove(key.isEmpty() ? section : keyPath(section, key));
    syncOrRaise(*s);
}

bool HasSetting(const QString& app, const QString& section, const QString& key)
{
    if (laterValue(fileFor(app), keyPath(section, key)))
        return true;
    if (g_batch)
        return Store(app)->contains(keyPath(section, key));
    return storedValue(fileFor(app), keyPath(section, key)).has_value();
}

} // namespace plat
