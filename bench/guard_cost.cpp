// What the guard on the engine's opens costs, as the suite meets it: a
// connection opened (its schema read) and a commit with syncs off (its
// journal made and removed) on a database named by the program folder's
// ConnStr.INI where it lies, under the name the suite gives the engine,
// its folder kept as the suite keeps it; beside the same on a bare engine
// (every system call of its storage layer its own again), in the same
// process on the same file, alternated. At 1x and 10x (each when its
// database is there or can be made), and on the delivered database
// sixteen folders down, where a walk from the root would show.
// With strace on the PATH: the system calls of one save of the cash
// operations (Modifica, Salva) through the main window, each a run of
// this program of its own (--saves N) counted whole, with none and with
// kSaves saves.
#include "bench/LargeDatabase.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "host/HostWindow.h"
#include "platform/files/DataFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::median;
using bench::timed;

// Short rounds, guarded and bare in turn, so that a busy machine's
// changing load falls on both alike.
constexpr int kOps = 30;
constexpr int kRounds = 41;
constexpr int kSaves = 20;
constexpr double kGoal = 1.3;

// The engine's system calls as the platform set them, or all its own.
class EngineCalls {
public:
    EngineCalls()
        : m_unix(sqlite3_vfs_find("unix"))
    {
        for (const char* name = m_unix->xNextSystemCall(m_unix, nullptr); name;
             name = m_unix->xNextSystemCall(m_unix, name))
            m_set.push_back({name, m_unix->xGetSystemCall(m_unix, name)});
    }
    void bare() { m_unix->xSetSystemCall(m_unix, nullptr, nullptr); }
    void guarded()
    {
        for (const auto& [name, call] : m_set)
            m_unix->xSetSystemCall(m_unix, name, call);
    }
    // How many of them the platform put its own in place of.
    int hooked()
    {
        bare();
        int n = 0;
        for (const auto& [name, call] : m_set)
            n += m_unix->xGetSystemCall(m_unix, name) != call;
        guarded();
        return n;
    }

private:
    sqlite3_vfs* m_unix;
    std::vector<std::pair<const char*, sqlite3_syscall_ptr>> m_set;
};

double opens(const QByteArray& name)
{
    return timed([&] {
        for (int i = 0; i < kOps; ++i) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }) / kOps;
}

// A row written back as it is: a page changed, its journal made and
// removed, nothing in the file different afterwards.
double commits(const QByteArray& name)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    bool ok = true;
    const double ms = timed([&] {
        for (int i = 0; i < kOps; ++i)
            ok = ok && sqlite3_exec(db, "UPDATE clienti SET Codice = Codice WHERE ID = (SELECT min(ID) FROM clienti)",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    }) / kOps;
    if (!ok) {
        std::fprintf(stderr, "commit refused: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    sqlite3_close(db);
    return ms;
}

bool line(const char* what, const std::vector<double>& guarded, const std::vector<double>& bare)
{
    const double g = median(guarded), b = median(bare);
    const bool met = g <= kGoal * b;
    std::printf("  %-34s %8.3f ms   bare %8.3f ms   ratio %5.2f   goal <= %.1fx: %s\n", what, g, b, g / b, kGoal,
                met ? "met" : "NOT MET");
    return met;
}

QByteArray loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readLine().trimmed() : QByteArray("?");
}

// The database at path, named by ConnStr.INI where it lies, timed through
// the suite's name for it (its folder kept) and bare. False when a
// statement failed.
bool measure(const char* heading, const QString& path, EngineCalls& calls)
{
    if (!bench::placeDatabase(path, QDir(qEnvironmentVariable("BRONTESA_PROGRAM_DIR")).filePath(QStringLiteral("tessaro.db"))))
        return false;
    const QByteArray product = QFile::encodeName(plat::engineName(plat::fileNamed(path)));
    const QByteArray bare = QFile::encodeName(path);
    // A customer to write back (the delivered database has none).
    sqlite3* db = nullptr;
    sqlite3_open_v2(bare.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const bool row = sqlite3_exec(db, "INSERT INTO clienti (Codice) SELECT 'banco' WHERE NOT EXISTS (SELECT 1 FROM clienti)",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!row)
        return false;
    std::vector<double> openGuarded, openBare, commitGuarded, commitBare;
    for (int round = 0; round < kRounds; ++round) {
        calls.guarded();
        openGuarded.push_back(opens(product));
        commitGuarded.push_back(commits(product));
        calls.bare();
        openBare.push_back(opens(bare));
        commitBare.push_back(commits(bare));
    }
    calls.guarded();
    for (const auto* v : {&commitGuarded, &commitBare})
        if (std::find(v->begin(), v->end(), -1.0) != v->end())
            return false;
    std::printf("%s (folder %d deep), load %s\n", heading, int(QDir::cleanPath(path).count(QLatin1Char('/'))) - 1,
                loadAverage().constData());
    line("connection opened, schema read", openGuarded, openBare);
    line("commit, syncs off", commitGuarded, commitBare);
    return true;
}

// --saves N: the main window on the delivered database with a few cash
// movements, the cash operations opened from its menu, and N saves of its
// first movement ("Modifica", "Salva" with nothing changed).
int saves(int argc, char** argv, int n)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = bench::useDeliveredDatabaseIn(dir.path());
    if (db.isEmpty())
        return 1;
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &raw);
    const bool filled =
        sqlite3_exec(raw,
                     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20) "
                     "INSERT INTO OperazioniCassa (Data, Descrizione, Operazione, Importo) "
                     "SELECT '2026-01-01', 'movimento ' || i, 'Uscita', i FROM k",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(raw);
    if (!filled)
        return 1;
    bench::stopOnMessages(1);
    host::HostWindow::registerInstalledModules();
    host::HostWindow host;
    host.show();
    if (!host.checkDatabase())
        return 1;
    QWidget* screen = host.openModule(QStringLiteral("BRT2Funzioni.Cassa"));
    if (!screen)
        return 1;
    bench::settle(screen);
    for (int i = 0; i < n; ++i)
        for (const char* name : {"BtnModifica", "BtnSalva"}) {
            auto* button = screen->findChild<QAbstractButton*>(QLatin1String(name));
            if (!button || !button->isEnabled()) {
                std::fprintf(stderr, "%s not there or not enabled\n", name);
                return 1;
            }
            button->click();
            bench::settle(screen);
        }
    return 0;
}

// The system calls of a run of this program with n saves, by name (and
// "total"); empty when strace could not count them.
QMap<QString, qint64> syscallsOf(const QString& strace, const QString& program, int n)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("calls.txt"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(strace, {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-U"), QStringLiteral("calls,name"),
                     QStringLiteral("-o"), out, program, QStringLiteral("--saves"), QString::number(n)});
    p.waitForFinished(-1);
    QMap<QString, qint64> calls;
    QFile f(out);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "strace of %d saves: exit %d\n", n, p.exitCode());
        return {};
    }
    while (!f.atEnd()) {
        const QList<QByteArray> cells = f.readLine().simplified().split(' ');
        bool number = false;
        const qint64 count = cells.value(0).toLongLong(&number);
        if (number && cells.size() == 2)
            calls.insert(QString::fromLatin1(cells.at(1)), count);
    }
    return calls;
}

void saveCalls(const QString& program)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        std::printf("system calls of a save: strace not found, left out\n");
        return;
    }
    const QMap<QString, qint64> none = syscallsOf(strace, program, 0), some = syscallsOf(strace, program, kSaves);
    if (none.isEmpty() || some.isEmpty())
        return;
    const auto per = [&](const QString& name) { return double(some.value(name) - none.value(name)) / kSaves; };
    std::printf("system calls of a save of the cash operations (Modifica, Salva), strace -f -c of runs with %d and "
                "none:\n  %.0f a save, of them openat %.1f, newfstatat %.1f, fstat %.1f, close %.1f, pread64 %.1f, "
                "pwrite64 %.1f, fsync %.1f, fdatasync %.1f, unlink %.1f\n",
                kSaves, per(QStringLiteral("total")), per(QStringLiteral("openat")), per(QStringLiteral("newfstatat")),
                per(QStringLiteral("fstat")), per(QStringLiteral("close")), per(QStringLiteral("pread64")),
                per(QStringLiteral("pwrite64")), per(QStringLiteral("fsync")), per(QStringLiteral("fdatasync")),
                per(QStringLiteral("unlink")));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--saves")
        return saves(argc, argv, QByteArray(argv[2]).toInt());
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::max(1, QByteArray(argv[i]).toInt()));
    if (scales.empty())
        scales = {1, 10};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bench::useProgramFolder(dir.path());
    EngineCalls calls;
    std::printf("guarded opens against a bare engine (%d system calls of its storage layer put back), medians of %d "
                "rounds of %d\n",
                calls.hooked(), kRounds, kOps);
    bool ok = true;
    for (int scale : scales) {
        const QString large = bench::largeDatabase(scale);
        if (large.isEmpty())
            continue;
        ok = measure(qPrintable(QStringLiteral("%1x database").arg(scale)), large, calls) && ok;
    }
    // The delivered database sixteen folders down.
    QString deep = dir.filePath(QStringLiteral("profonda"));
    for (int i = 0; i < 15; ++i)
        deep += QStringLiteral("/c%1").arg(i);
    QDir().mkpath(deep);
    const QString delivered = deep + QStringLiteral("/tessaro.db");
    ok = bench::copyDeliveredDatabase(delivered) && measure("delivered database", delivered, calls) && ok;
    saveCalls(QCoreApplication::applicationFilePath());
    return ok ? 0 : 1;
}
