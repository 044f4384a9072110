// Another program of the suite writing one setting through Qt's settings
// store, as the report programs and older versions of the suite do:
//   settings_writer FILE KEY VALUE
// Ends 0 once the value is in the file.
#include <QSettings>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QSettings store(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    store.setValue(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    store.sync();
    return store.status() == QSettings::NoError ? 0 : 1;
}
