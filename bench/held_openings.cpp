// The opening of Clienti and of Fatture picked from the main window while
// another workstation holds the whole database (an exclusive transaction)
// for longer than the suite waits: the time from the pick to its one
// warning, and how many statements began to wait on the way. The wait is
// the suite's own (5 s); a healthy opening tells within one wait.
#include "bench/LargeDatabase.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"
#include "platform/work/BusyWait.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/Settings.h"
#include "platform/testing/DatabaseHolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Told {
    double ms = -1;
    int messages = 0;
    QString first;
};

void openHeld(host::HostWindow& window, const QString& db, const char* name, const QString& module, int runs)
{
    std::vector<double> times;
    qint64 waits = 0;
    int messages = 0;
    bool opened = false;
    QString said;
    for (int run = 0; run < runs; ++run) {
        Told told;
        QElapsedTimer clock;
        const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
            if (told.messages++ == 0) {
                told.ms = clock.nsecsElapsed() / 1e6;
                told.first = call.prompt;
            }
            return int(plat::vbOK);
        });
        const qint64 before = plat::busyWaitsBegun();
        QWidget* screen = nullptr;
        {
            plat::testing::DatabaseHolder other(db, plat::testing::DatabaseHolder::Exclusive);
            clock.start();
            const plat::UserAction pick;
            screen = window.openModule(module);
        }
        bench::settle(&window);
        plat::setMsgBoxHandler(previous);
        waits += plat::busyWaitsBegun() - before;
        messages += told.messages;
        opened = opened || screen;
        said = told.first.section(QLatin1Char('\n'), 0, 0);
        times.push_back(told.ms);
        if (screen)
            screen->close();
        bench::settle(&window);
    }
    std::printf("| %s | %.0f | %.1f | %.1f | %s | %s |\n", name, bench::median(times), double(waits) / runs,
                double(messages) / runs, opened ? "opened" : "not opened", qPrintable(said.left(60)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = bench::useDeliveredDatabaseIn(dir.path());
    if (db.isEmpty())
        return 1;
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    host::HostWindow::registerInstalledModules();
    host::HostWindow window;
    window.resize(1024, 800);
    window.show();
    if (!window.checkDatabase())
        return 2;
    bench::settle(&window);
    Datovia::DataAccess::setBusyTimeout(5000);
    std::printf("held openings, the suite's 5 s wait, medians of %d runs\n\n", runs);
    std::printf("| screen | pick to warning, ms | waits begun | messages | screen | warning |\n|---|---|---|---|---|---|\n");
    openHeld(window, db, "Clienti", QStringLiteral("BRT2Base.Clienti"), runs);
    openHeld(window, db, "Fatture", QStringLiteral("BRT2Base.Fatture|Fattura"), runs);
    return 0;
}
