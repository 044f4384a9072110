#pragma once
// The per-user settings store: application, section, key, text value.
// One INI file per application name in the user's configuration folder
// ($BRONTESA_SETTINGS_DIR, or the folder a test sets), in the text of Qt's
// settings store, which the other programs of the suite write too.
//
// A read never waits on a write, this program's or another's: what this
// program wrote is kept in memory, the rest read from the file's text as
// it stands (a file another program wrote is seen once it is in place).
// Writes go on a thread of their own; a caller that waits for one lets
// the window's events through meanwhile, and is told when another
// program kept the file's lock for seconds, or something not a file
// stands in the lock file's place (name.lock: never opened, never waited
// on).
#include <QString>
#include <QStringList>

namespace plat {

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});
bool HasSetting(const QString& app, const QString& section, const QString& key);

// Many settings written as one: while a batch is open, SaveSetting and
// DeleteSetting change the store in memory and every read sees the
// change; finish() writes each changed file once and syncs it. Outside a
// batch each write is on disk when SaveSetting returns.
//
//     plat::SettingsBatch batch;
//     for (...) plat::SaveSetting(...);
//     batch.finish(); // raises when a file cannot be written
//
// A batch left without finish() (a failure on the way) still writes what
// it holds, reporting nothing. Batches do not nest: an inner one joins
// the outer.
class SettingsBatch {
public:
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    void finish();

private:
    bool m_outer = false;
};

// A setting stored again each time a screen opens (its help page): the
// value the key already has changes nothing; another is kept in memory,
// where every read of this process sees it at once, and written aside, on
// a thread of its own, at the next turn of the event loop (or with a
// batch, or when the settings folder changes, whichever comes first);
// opening a screen never waits for the file's lock and sync, and the
// program's end finds it stored. A later SaveSetting or DeleteSetting of
// the key takes its place.
void SaveSettingLater(const QString& app, const QString& section, const QString& key, const QString& value);
// Writes what SaveSettingLater keeps and is not stored yet, in one write a
// file (as a batch does), once a write aside under way has ended (a write
// aside waiting for the store's lock gives up). It waits seconds at most
// for the lock another program holds; what it cannot write is said on the
// error output and kept beside its file (name.pending, written as every
// file is), where the next start that reads the file takes it and writes
// it. The program's end runs it.
void writeLaterSettings();

// Tests: how many times a settings file has been written and synced for
// a caller that waits for it (the writes aside are not counted).
int settingsSyncs();
// Tests: forgets what SaveSettingLater keeps, unwritten (its folder goes).
void dropLaterSettings();

// Folder holding the settings files; empty restores the default.
void setSettingsFolder(const QString& folder);
QString settingsFolder();

// The suite's own application name.
inline const QString kAppName = QStringLiteral("Tessaro");

} // namespace plat
