// Host start-up on the delivered empty database, a busy laboratory's (1x)
// and ten times that (10x): the main window built, the database checked
// and the window painted, then the first connection a module makes. Beside
// it the bare open and schema read, and the integrity check the start no
// longer runs. The large databases are made once and kept outside the
// repository (BRONTESA_BENCH_CACHE, default ~/.cache/brontesa-bench); the
// 10x one is left out when the disk has less than 8 GB free.
#include "bench/LargeDatabase.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/Settings.h"
#include "platform/work/DiskWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::median;
using bench::timed;

double bareOpen(const QString& path)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(timed([&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }));
    return median(runs);
}

double bareQuickCheck(const QString& path)
{
    return timed([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

void start(const char* what, const QString& path, const QString& folder, double& emptyStart)
{
    // The program folder names the database through ConnStr.INI's default:
    // tessaro.db beside the program, here a link to the file measured.
    const QString link = folder + QStringLiteral("/tessaro.db");
    bench::placeDatabase(path, link);
    std::vector<double> windows, connects;
    for (int i = 0; i < 5; ++i) {
        windows.push_back(timed([&] {
            host::HostWindow w;
            w.show();
            if (!w.checkDatabase()) {
                std::fprintf(stderr, "start-up refused %s\n", qPrintable(path));
                std::exit(1);
            }
            bench::settle(&w);
        }));
        // A first connection: none left idle by the one before.
        Datovia::DataAccess::closeIdleConnections();
        connects.push_back(timed([&] {
            Datovia::DataAccess da;
            da.Connect();
        }));
    }
    const double window = median(windows), connect = median(connects), bare = bareOpen(path);
    if (emptyStart <= 0)
        emptyStart = window + connect;
    std::printf("%s: %.0f MB\n", what, QFileInfo(path).size() / 1e6);
    std::printf("  %-40s %9.2f ms   bare %8.2f ms   ratio %7.1f\n", "window shown, database checked", window, bare,
                window / bare);
    std::printf("  %-40s %9.2f ms   bare %8.2f ms   ratio %7.1f\n", "first connection of a module", connect, bare,
                connect / bare);
    std::printf("  %-40s %9.2f ms   (%.2fx the start on the empty database)\n", "start-up in all", window + connect,
                (window + connect) / emptyStart);
    std::printf("  %-40s %9.2f ms   (no longer run at start)\n", "bare PRAGMA quick_check", bareQuickCheck(path));
}

// The first start on a disk whose syncs take 2.5 s (a slow network share):
// from the modules' listing to the window shown, with the listing's write
// waited for in a batch as the host once did, and as it is now (in memory,
// written aside); then the program's end right after, which waits for the
// write under way. The floor: the same window with the modules listed.
// A write of a settings file syncs twice, the toolkit's lock file beside
// it and then the file: the seam, held once a write, stands for both.
void firstStart(const QString& dir)
{
    plat::setDiskSyncSeam([] { QThread::msleep(2 * 2500); });
    int fresh = 0;
    const auto freshSettings = [&] {
        const QString folder = dir + QStringLiteral("/settings%1").arg(++fresh);
        QDir().mkpath(folder);
        plat::setSettingsFolder(folder);
    };
    const auto shown = [] {
        host::HostWindow w;
        w.show();
        w.checkDatabase();
        bench::settle(&w);
    };
    freshSettings();
    const double waited = timed([&] {
        {
            plat::SettingsBatch batch;
            host::HostWindow::registerInstalledModules();
            batch.finish();
        }
        shown();
    });
    freshSettings();
    const double aside = timed([&] {
        host::HostWindow::registerInstalledModules();
        shown();
    });
    const double end = timed([] { plat::writeLaterSettings(); });
    const double floor = timed(shown);
    plat::setDiskSyncSeam({});
    std::printf("first start, syncs of 2.5 s (two a settings write: its lock file, then the file)\n");
    std::printf("  %-40s %9.2f ms   bare %8.2f ms   ratio %7.1f\n", "window shown, listing waited (before)", waited,
                floor, waited / floor);
    std::printf("  %-40s %9.2f ms   bare %8.2f ms   ratio %7.1f\n", "window shown, listing aside (now)", aside, floor,
                aside / floor);
    std::printf("  %-40s %9.2f ms   (the write under way, its two syncs whole)\n", "program's end right after", end);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    if (!bench::copyDeliveredDatabase(empty))
        return 1;
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/Iniziali/tmp.db"),
                dir.filePath(QStringLiteral("tmp.db")));
    qputenv("BRONTESA_PROGRAM_DIR", dir.path().toLocal8Bit());
    plat::setSettingsFolder(dir.path());
    bench::stopOnMessages(1);
    double emptyStart = 0;
    start("delivered empty database", empty, dir.path(), emptyStart);
    firstStart(dir.path());
    plat::setSettingsFolder(dir.path());
    for (int scale : {1, 10}) {
        const QString large = bench::largeDatabase(scale);
        if (!large.isEmpty())
            start(scale == 1 ? "busy laboratory (1x)" : "ten times that (10x)", large, dir.path(), emptyStart);
    }
    return 0;
}
