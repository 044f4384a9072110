#include "platform/files/Settings.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/WorkUnderWay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <map>
#include <memory>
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
int g_syncs = 0;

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

// The settings file is replaced whole through a temporary file by Qt
// itself; a write that failed is told, the old file stays.
bool synced(QSettings& s)
{
    ++g_syncs;
    // Its sync is the disk's: never on the window's thread.
    return syncAsDisk([&s] {
               s.sync();
               return s.status() == QSettings::NoError ? 0 : 1;
           }) == 0;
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

int settingsSyncs() { return g_syncs; }

void writeLaterSettings()
{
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
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    if (const QString* kept = laterValue(fileFor(app), keyPath(section, key)))
        return *kept;
    Store s(app);
    const QVariant v = s->value(keyPath(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    Store s(app);
    // A value already stored leaves the file alone: screens store theirs
    // (the help page, for one) each time they open.
    const QString path = keyPath(section, key);
    dropLater(fileFor(app), path, false);
    if (s->contains(path) && s->value(path).toString() == value)
        return;
    s->setValue(path, value);
    syncOrRaise(*s);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    Store s(app);
    dropLater(fileFor(app), key.isEmpty() ? section : keyPath(section, key), key.isEmpty());
    s->remove(key.isEmpty() ? section : keyPath(section, key));
    syncOrRaise(*s);
}

bool HasSetting(const QString& app, const QString& section, const QString& key)
{
    return laterValue(fileFor(app), keyPath(section, key)) || Store(app)->contains(keyPath(section, key));
}

} // namespace plat
