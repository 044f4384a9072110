// kind: qsettings
#include <QSettings>
// setValue may only change memory; the destructor of s writes what is pending to path.
void planted(const QString& path) { QSettings s(path, QSettings::IniFormat); s.setValue("a", 1); }
