#pragma once
// The per-user settings store: application, section, key, text value.
// One INI file per application name in the user's configuration folder
// ($BRONTESA_SETTINGS_DIR, or the folder a test sets).
#include <QString>
#include <QStringList>

namespace plat {

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});
bool HasSetting(const QString& app, const QString& section, const QString& key);

// Folder holding the settings files; empty restores the default.
void setSettingsFolder(const QString& folder);
QString settingsFolder();

// The suite's own application name.
inline const QString kAppName = QStringLiteral("Tessaro");

} // namespace plat
