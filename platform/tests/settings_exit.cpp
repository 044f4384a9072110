// A program of the suite that keeps a setting for later, waits until it
// has been written aside, and then ends through exit() with a code of its
// own, as a tool's error or a benchmark does, never reaching the
// application's end:
//   settings_exit FOLDER CODE
#include "platform/files/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int code = std::atoi(argv[2]);
    plat::setSettingsFolder(folder);
    plat::SaveSettingLater(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile"),
                           QStringLiteral("pagina scritta"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFile file(folder + QStringLiteral("/Tessaro.ini"));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("pagina scritta"))
            std::exit(code);
    });
    poll.start(10);
    return app.exec();
}
