#include "platform/Settings.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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

void setSettingsFolder(const QString& folder) { folderOverride() = folder; }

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
// The settings file is replaced whole through a temporary file by Qt
// itself; a write that failed is told, the old file stays.
void syncOrRaise(QSettings& s)
{
    s.sync();
    if (s.status() != QSettings::NoError)
        raise(ErrFileIo, QStringLiteral("Impossibile salvare le impostazioni nel file %1: verificare lo spazio su disco "
                                        "e i permessi della cartella.")
                             .arg(QDir::toNativeSeparators(s.fileName())));
}
} // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    const QVariant v = s.value(keyPath(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    // A value already stored leaves the file alone: screens store theirs
    // (the help page, for one) each time they open.
    const QString path = keyPath(section, key);
    if (s.contains(path) && s.value(path).toString() == value)
        return;
    s.setValue(path, value);
    syncOrRaise(s);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    s.remove(key.isEmpty() ? section : keyPath(section, key));
    syncOrRaise(s);
}

bool HasSetting(const QString& app, const QString& section, const QString& key)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    return s.contains(keyPath(section, key));
}

} // namespace plat
