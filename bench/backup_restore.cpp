// The backup and the restore as the README gives them (brontesa-dati
// backup COPY, brontesa-dati restore COPY) on a busy laboratory's
// database, beside SQLite's own shell doing the same (sqlite3 DB ".backup
// COPY", sqlite3 DB ".restore COPY") plus one PRAGMA integrity_check, with
// the ratio; the goal is at most 2x. During the backup two more
// workstations save once a second as the suite does (waiting up to 5 s for
// the database, or for the copy's end when the copy holds it and then 5 s
// again), the first on a share whose syncs take 1.5 s: how many saves
// failed and the longest wait are shown too. At 1x and 10x (10x when the
// disk has room for it), or the scales named (backup_restore 10).
// BENCH_RUNS=<n> runs each n times (default 1): the median is shown.
#include "bench/LargeDatabase.h"
#include "bench/Timing.h"
#include "platform/work/BusyWait.h"
#include "platform/testing/SlowSyncs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace {

const int kRuns = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 1);

QString tool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../program/brontesa-dati");
}

// Runs a program to its end: ms, or -1 (and why) when it failed.
double run(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRONTESA_PROGRAM_DIR"), folder);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(program), qPrintable(args.join(' ')),
                     p.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

// The whole file read once, so that it is in the system's cache.
void warm(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.read(1 << 20).isEmpty()) {
        }
}

// Another workstation saving once a second while it runs, as the suite
// saves: a write transaction that waits up to 5 s for the database, or
// for a copy's end when a copy holds it. vfs: the slow share's.
class Writer {
public:
    explicit Writer(const QString& path, const char* vfs = nullptr)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
        plat::waitWhenBusy(m_db, 5000);
        sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS BenchNote (Nota TEXT)", nullptr, nullptr, nullptr);
        m_thread = std::thread([this] {
            while (!m_stop) {
                QElapsedTimer t;
                t.start();
                const int rc = sqlite3_exec(m_db, "INSERT INTO BenchNote VALUES ('nota')", nullptr, nullptr, nullptr);
                const double ms = t.nsecsElapsed() / 1e6;
                m_longest = std::max(m_longest.load(), ms);
                ++(rc == SQLITE_OK ? m_saved : m_failed);
                for (int i = 0; i < 100 && !m_stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Writer()
    {
        m_stop = true;
        m_thread.join();
        sqlite3_close(m_db);
    }
    int saved() const { return m_saved; }
    int failed() const { return m_failed; }
    double longest() const { return m_longest; }

private:
    sqlite3* m_db = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_saved{0}, m_failed{0};
    std::atomic<double> m_longest{0};
};

void line(const char* what, const std::vector<double>& ours, const std::vector<double>& bare)
{
    const double ms = bench::median(ours), b = bench::median(bare);
    std::printf("  %-30s %9.0f ms   sqlite3 + integrity_check %9.0f ms   ratio %5.2f   goal <= 2x: %s\n", what, ms, b,
                ms / b, ms <= 2 * b ? "met" : "NOT MET");
}

bool measure(int scale)
{
    const QString large = bench::largeDatabase(scale);
    if (large.isEmpty()) {
        std::printf("%dx: no database, left out\n", scale);
        return true;
    }
    QTemporaryDir dir(bench::cacheFolder() + QStringLiteral("/backup-XXXXXX"));
    const QString folder = dir.path();
    const QString db = folder + QStringLiteral("/tessaro.db");
    const QString copy = folder + QStringLiteral("/copia.db");
    const QString shellCopy = folder + QStringLiteral("/copia-sqlite3.db");
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::printf("%dx: no sqlite3 program to compare with (apt-get install sqlite3), left out\n", scale);
        return true;
    }
    if (!QFile::copy(large, db))
        return false;
    std::vector<double> backups, bareBackups, restores, bareRestores, checks;
    int saved = 0, failed = 0, slowSaved = 0, slowFailed = 0;
    double longest = 0, slowLongest = 0;
    for (int i = 0; i < kRuns; ++i) {
        QFile::remove(copy);
        QFile::remove(shellCopy);
        warm(db);
        double ms;
        {
            // The first queued behind a held copy commits slowly: the
            // other's wait goes on past the copy's end.
            Writer slow(db, plat::testing::slowSyncsVfs());
            Writer writer(db);
            ms = run(tool(), {QStringLiteral("backup"), copy}, folder);
            saved += writer.saved();
            failed += writer.failed();
            longest = std::max(longest, writer.longest());
            slowSaved += slow.saved();
            slowFailed += slow.failed();
            slowLongest = std::max(slowLongest, slow.longest());
        }
        if (ms < 0)
            return false; // the folder goes, with the copies in it
        backups.push_back(ms);
        warm(db);
        const double shellBackup = run(sqlite3, {db, QStringLiteral(".backup '%1'").arg(shellCopy)}, folder);
        const double check = run(sqlite3, {shellCopy, QStringLiteral("PRAGMA integrity_check")}, folder);
        if (shellBackup < 0 || check < 0)
            return false; // the folder goes, with the copies in it
        checks.push_back(check);
        bareBackups.push_back(shellBackup + check);

        warm(copy);
        ms = run(tool(), {QStringLiteral("restore"), copy}, folder);
        if (ms < 0)
            return false; // the folder goes, with the copies in it
        restores.push_back(ms);
        for (const QString& aside : QDir(folder).entryList({QStringLiteral("tessaro-sostituito-*")}, QDir::Files))
            QFile::remove(QDir(folder).filePath(aside));
        warm(shellCopy);
        const double shellRestore = run(sqlite3, {db, QStringLiteral(".restore '%1'").arg(shellCopy)}, folder);
        if (shellRestore < 0)
            return false; // the folder goes, with the copies in it
        bareRestores.push_back(shellRestore + check);
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    std::printf("%dx: %.0f MB; %d runs, load %s\n", scale, QFileInfo(db).size() / 1e6, kRuns,
                load.readLine().trimmed().constData());
    line("backup (copy + check)", backups, bareBackups);
    line("restore (check + aside + copy)", restores, bareRestores);
    std::printf("  %-30s %9.0f ms\n", "of which one integrity_check", bench::median(checks));
    std::printf("  %-30s %d saved, %d failed, longest wait %.0f ms   goal: none failed: %s\n",
                "saves beside the backup", saved, failed, longest, failed == 0 ? "met" : "NOT MET");
    std::printf("  %-30s %d saved, %d failed, longest wait %.0f ms   goal: none failed: %s\n",
                "saves with 1.5 s syncs", slowSaved, slowFailed, slowLongest, slowFailed == 0 ? "met" : "NOT MET");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A workstation on a share whose syncs take 1.5 s.
    plat::testing::setSyncHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
    // The scales named (backup_restore 10), else both.
    QList<int> scales;
    for (int i = 1; i < argc; ++i)
        if (const int scale = QByteArray(argv[i]).toInt(); scale > 0)
            scales << scale;
    for (int scale : scales.isEmpty() ? QList<int>{1, 10} : scales)
        if (!measure(scale))
            return 2;
    return 0;
}
