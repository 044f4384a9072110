// Saves on a shared disk whose every sync takes 200 ms (a network share),
// beside three other workstations that keep writing the same database and
// the program's own heartbeat beating four times a second (so that every
// save meets beats): each save is Clienti's "Modifica", a new name typed
// and "Salva", as a user does. Printed: the saves stored, those told that
// the database was in use though they were stored (false, goal 0), those
// told stored with their window not read again (another workstation held
// the database right after the commit), the
// median save, and the longest stretch without events during the saves.
// Beside it the floor: the same update by bare SQLite on a connection of
// its own, on the same disk, beside the same workstations, with the
// engine's default synchronous=FULL and with synchronous=EXTRA (the
// journal's deletion synced with its folder, as every connection of the
// suite commits): the cost of a commit that survives a power cut.
// BENCH_BACKUP=<brontesa-dati> also runs the tool's backup of the same
// database in a loop meanwhile, in a process of its own whose syncs are
// slowed as much (BENCH_SLOWSYNC_LIB: the LD_PRELOAD shim, by default
// libbrontesa_slowsync.so beside the build's tests).
#include "bench/Bare.h"
#include "bench/LargeDatabase.h"
#include "bench/LongAction.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"
#include "platform/controls/ListView.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/SlowSyncs.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace {

constexpr int kSyncMs = 200;
const QString kInUse = QStringLiteral("in uso da un'altra postazione");
const QString kSavedUnrefreshed = QStringLiteral("Le modifiche sono state salvate, ma la finestra");

// Another workstation: commits a change of its own client every one to
// three seconds, each commit holding the write lock through its syncs.
class Workstation {
public:
    Workstation(const QString& db, int n)
    {
        m_thread = std::thread([this, db, n] {
            sqlite3* c = nullptr;
            sqlite3_open_v2(QFile::encodeName(db).constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
            // Commits as the suite's do.
            sqlite3_exec(c, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
            sqlite3_busy_timeout(c, 10000);
            const QByteArray code = QByteArray("ALTRA") + QByteArray::number(n);
            sqlite3_exec(c, ("insert into clienti (Codice, Nome, Cognome) values ('" + code + "', 'Altra', 'Postazione')")
                                .constData(),
                         nullptr, nullptr, nullptr);
            std::mt19937 random(unsigned(n) * 7919U);
            for (int i = 0; !m_stop; ++i) {
                const QByteArray sql =
                    "update clienti set Nome = 'Altra " + QByteArray::number(i) + "' where Codice = '" + code + "'";
                sqlite3_exec(c, sql.constData(), nullptr, nullptr, nullptr);
                for (int ms = 1000 + int(random() % 2000); ms > 0 && !m_stop; ms -= 50)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            sqlite3_close(c);
        });
    }
    ~Workstation()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The tool's backup of the database, run again as soon as it ends, each
// copy removed once made, until the object goes.
class BackupLoop {
public:
    BackupLoop(const QString& tool, const QString& shim, const QString& db, const QString& folder)
    {
        if (tool.isEmpty())
            return;
        m_thread = std::thread([this, tool, shim, db, folder] {
            const QString copy = folder + QStringLiteral("/copia.db");
            const QString said = folder + QStringLiteral("/copia.txt");
            const QByteArray command = "LD_PRELOAD='" + QFile::encodeName(shim) + "' BRONTESA_SLOW_SYNC_MS=" +
                                       QByteArray::number(kSyncMs) + " '" + QFile::encodeName(tool) +
                                       "' backup '" + QFile::encodeName(copy) + "' --database '" +
                                       QFile::encodeName(db) + "' >'" + QFile::encodeName(said) + "' 2>&1";
            while (!m_stop) {
                const int rc = std::system(command.constData());
                (rc == 0 ? m_made : m_failed)++;
                QFile out(said);
                if (rc != 0 && out.open(QIODevice::ReadOnly)) {
                    const std::lock_guard<std::mutex> hold(m_mutex);
                    m_lastFailure = QString::fromUtf8(out.readAll()).trimmed();
                }
                QFile::remove(copy);
            }
        });
    }
    ~BackupLoop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int made() const { return m_made; }
    int failed() const { return m_failed; }
    // What the tool said when it last failed.
    QString lastFailure() const
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_lastFailure;
    }

private:
    mutable std::mutex m_mutex;
    QString m_lastFailure;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_made{0}, m_failed{0};
    std::thread m_thread;
};

void press(QWidget* window, QWidget* screen, const char* name)
{
    plat::testing::clickWhereDrawn(window, plat::testing::control(screen, QLatin1String(name)));
    bench::settle(window);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The host's application: each event one user action, as it delivers them.
    plat::GuardedApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = bench::useDeliveredDatabaseIn(dir.path());
    if (db.isEmpty())
        return 1;
    const int saves = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    // Every sync of the program, its connections' and the others', slow.
    sqlite3_vfs_register(sqlite3_vfs_find(plat::testing::slowSyncsVfs()), 1);
    plat::testing::setSyncHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(kSyncMs)); });
    {
        sqlite3* c = nullptr;
        sqlite3_open_v2(QFile::encodeName(db).constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(c, "insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(c);
    }

    host::HostWindow::registerInstalledModules();
    host::HostWindow window;
    window.resize(1024, 800);
    window.show();
    if (!window.checkDatabase())
        return 2;
    Datovia::DataAccess::setHeartbeatInterval(250);
    QWidget* screen = nullptr;
    {
        const plat::UserAction pick;
        screen = window.openModule(QStringLiteral("BRT2Base.Clienti"));
    }
    bench::settle(&window);
    if (!screen)
        return 3;
    auto* tabs = plat::testing::control<QTabBar>(screen, QStringLiteral("TabStrip1"));
    plat::testing::clickWhereDrawn(&window, tabs, tabs->tabRect(0).center());
    bench::settle(&window);
    plat::testing::pickRow(plat::testing::control<plat::ListView>(screen, QStringLiteral("ListView1")), 1);
    plat::testing::clickWhereDrawn(&window, tabs, tabs->tabRect(1).center());
    bench::settle(&window);

    int told = 0;
    // Every message is printed with the save it came in: what a user
    // read besides the false "in uso". A save told stored whose window
    // another workstation kept from being read again is no such refusal.
    int current = 0, toldOther = 0, toldUnrefreshed = 0;
    plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
        if (call.prompt.startsWith(kSavedUnrefreshed))
            ++toldUnrefreshed;
        else if (call.prompt.contains(kInUse))
            ++told;
        else
            ++toldOther;
        std::fprintf(stderr, "save %d: %s\n", current + 1, qPrintable(call.prompt));
        return int(plat::vbOK);
    });
    sqlite3* reader = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &reader, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(reader, 30000);
    const auto storedName = [&] {
        QList<QStringList> rows;
        bench::readRows(reader, "select Nome from clienti where Codice = 'CL00001'", &rows);
        return rows.isEmpty() ? QString() : rows.first().value(0);
    };

    std::vector<double> times, floors, extraFloors;
    int stored = 0, falseInUse = 0, toldInUse = 0, backups = 0, backupsFailed = 0;
    QString backupFailure;
    double longest = 0;
    const QString tool = qEnvironmentVariable("BENCH_BACKUP");
    QString shim = qEnvironmentVariable("BENCH_SLOWSYNC_LIB");
    if (shim.isEmpty())
        shim = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/libbrontesa_slowsync.so");
    {
        Workstation a(db, 1), b(db, 2), c(db, 3);
        BackupLoop backup(tool, shim, db, dir.path());
        bench::EventGaps gaps;
        for (int i = 0; i < saves; ++i) {
            current = i;
            press(&window, screen, "BtnModifica");
            const QString name = QStringLiteral("Nome %1").arg(i);
            plat::testing::type(screen, QStringLiteral("Nome"), name);
            const int before = told;
            gaps.begin();
            times.push_back(bench::timed([&] { press(&window, screen, "BtnSalva"); }, &window));
            longest = std::max(longest, gaps.end("Salva"));
            const bool saved = storedName() == name;
            stored += saved ? 1 : 0;
            toldInUse += told > before ? 1 : 0;
            falseInUse += saved && told > before ? 1 : 0;
            // A save refused leaves the card open for a change.
            if (!saved)
                press(&window, screen, "BtnAnnulla");
            bench::settle(&window);
        }
        // The floor: the same update, bare, on the same disk beside them,
        // committed as the engine does by default and durably.
        for (auto* into : {&floors, &extraFloors}) {
            sqlite3* bare = nullptr;
            sqlite3_open_v2(QFile::encodeName(db).constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(bare, 30000);
            if (into == &extraFloors)
                sqlite3_exec(bare, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
            for (int i = 0; i < saves; ++i) {
                const QByteArray sql = "update clienti set Nome = 'Nudo " + QByteArray::number(i) +
                                       "' where Codice = 'CL00001'";
                into->push_back(
                    bench::clockOnly([&] { sqlite3_exec(bare, sql.constData(), nullptr, nullptr, nullptr); }));
            }
            sqlite3_close(bare);
        }
        backups = backup.made();
        backupsFailed = backup.failed();
        backupFailure = backup.lastFailure();
    }
    sqlite3_close(reader);
    const double median = bench::median(times), floor = bench::median(floors),
                 extraFloor = bench::median(extraFloors);
    std::printf("saves on a disk with %d ms syncs, beside three other workstations and beats every 250 ms\n\n",
                kSyncMs);
    std::printf("| saves | stored | told \"in uso\" | false \"in uso\" (goal 0) | median save, ms | floor EXTRA, ms "
                "| ratio | floor FULL, ms | EXTRA over FULL | longest stretch without events, ms |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d | %d | %d | %.0f | %.0f | %.2f | %.0f | %.2f | %.0f |\n", saves, stored, toldInUse,
                falseInUse, median, extraFloor, extraFloor > 0 ? median / extraFloor : 0.0, floor,
                floor > 0 ? extraFloor / floor : 0.0, longest);
    std::printf("\ntold saved, the window not read again (another workstation held it): %d\nother messages: %d\n",
                toldUnrefreshed, toldOther);
    if (!tool.isEmpty())
        std::printf("backups of the same database meanwhile: %d made, %d failed%s%s\n", backups, backupsFailed,
                    backupFailure.isEmpty() ? "" : "; the last failure said: ", qPrintable(backupFailure));
    return falseInUse == 0 ? 0 : 4;
}
