// Another program on the same database: takes the lock named on its
// command line, says so, and runs until it is ended or closed (its input
// closed, as a user closes the window). With "tenuta" after the lock, it
// also keeps a connection open to its very end, as a screen kept for the
// whole run does.
#include "framework/access/DataAccess.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Datovia::DataAccess da;
    da.Connect();
    da.Execute(QStringLiteral("select * from ID"), true);
    const QString answer = da.LockRecord(QStringLiteral("Altro"), QString::fromLocal8Bit(argv[1]),
                                         QString::fromLocal8Bit(argv[2]), QStringLiteral("14/12/2026 10:00:00"));
    if (argc > 3 && QByteArray(argv[3]) == "tenuta") {
        // Never closed: it outlives the application object, held where
        // a leak check still finds it.
        static Datovia::DataAccess* kept = nullptr;
        kept = new Datovia::DataAccess;
        kept->Connect();
        kept->Execute(QStringLiteral("select * from ID"), true);
    }
    std::printf("%s\n", qPrintable(answer));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    return app.exec();
}
