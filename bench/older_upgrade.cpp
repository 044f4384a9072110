// A busy laboratory's database as an older build left it (its notes
// declared with the bare MEMO type) brought up to date by the suite's main
// window: Anagrafiche › Clienti from the menu, until the screen shows. The
// time, the longest the window went without events (a 2 ms precise timer)
// and the rows kept, beside the bare statements of the same rebuild (each
// table renamed, made again, its rows copied, the old one dropped, its
// indexes made again, in one transaction a table) on another copy, with
// the ratio. At 1x; at 10x too when that database is in the cache already.
// BENCH_RUNS=<n> runs each n times (default 3): each run on a new copy
// under a name of its own, since the suite keeps the file it checked under
// a name for the program's life and refuses another one put there.
#include "bench/LargeDatabase.h"
#include "bench/LongAction.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

const int kRuns = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3);

QString one(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

QStringList column(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

bool exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), sqlite3_errmsg(db));
    return false;
}

// A copy of the database at from, as an older build declared it; the
// tables with a note column in older, and their rows in all.
bool olderCopy(const QString& from, const QString& to, QStringList& older, qint64& rows)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    sqlite3* db = nullptr;
    sqlite3_open(to.toUtf8().constData(), &db);
    older = column(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND sql LIKE '%MEMO TEXT%'"));
    rows = 0;
    for (const QString& t : older)
        rows += one(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong();
    const int version = one(db, QStringLiteral("PRAGMA schema_version")).toInt();
    const bool ok = exec(db, QStringLiteral("PRAGMA writable_schema = ON;"
                                            "UPDATE sqlite_schema SET sql = replace(sql, 'MEMO TEXT', 'MEMO') "
                                            "WHERE type = 'table';"
                                            "PRAGMA schema_version = %1; PRAGMA writable_schema = OFF;")
                                 .arg(version + 1));
    sqlite3_close(db);
    return ok;
}

// The whole file read once, so that it is in the system's cache.
void warm(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.read(1 << 20).isEmpty()) {
        }
}

// The plain SQLite rebuild of the same tables: ms.
double bareRebuild(const QString& path, const QStringList& tables)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    exec(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    for (const QString& table : tables) {
        exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        const QString def = one(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = '%1'").arg(table));
        const QStringList indexes =
            column(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = '%1' AND "
                                      "sql IS NOT NULL")
                           .arg(table));
        exec(db, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1__old\"").arg(table));
        exec(db, QString(def).replace(QLatin1String(" MEMO "), QLatin1String(" MEMO TEXT ")));
        exec(db, QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%1__old\"").arg(table));
        exec(db, QStringLiteral("DROP TABLE \"%1__old\"").arg(table));
        for (const QString& index : indexes)
            exec(db, index);
        exec(db, QStringLiteral("COMMIT"));
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

struct Run {
    double ms = 0, gap = 0;
    bool bar = false;
};

// Anagrafiche › Clienti on the older copy at path, in a new main window;
// false (and why on stderr) when it failed.
bool openCustomers(const QString& path, const QString& folder, qint64 rows, const QStringList& tables, Run& run)
{
    const QString link = folder + QStringLiteral("/tessaro.db");
    if (!bench::placeDatabase(path, link)) {
        std::fprintf(stderr, "ConnStr.INI not written\n");
        return false;
    }
    Datovia::DataAccess::closeIdleConnections();
    host::HostWindow host;
    host.resize(1024, 800);
    host.show();
    if (!host.checkDatabase()) {
        std::fprintf(stderr, "the main window refused %s\n", qPrintable(path));
        return false;
    }
    bench::settle(&host);
    auto* entry = host.findChild<QAction*>(QStringLiteral("BRT2Base.Clienti"));
    if (!entry) {
        std::fprintf(stderr, "no menu entry Anagrafiche > Clienti\n");
        return false;
    }
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* text = host.findChild<QLabel*>(QStringLiteral("LongWorkText")); text && text->isVisible())
            run.bar = true;
    });
    look.start(20);
    bench::EventGaps gaps;
    gaps.begin();
    run.ms = bench::timed([&] { entry->trigger(); }, &host);
    run.gap = gaps.end("the upgrade");
    look.stop();
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    qint64 kept = 0;
    for (const QString& t : tables)
        kept += one(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong();
    const QString left = one(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                                "sql LIKE '%MEMO %' AND sql NOT LIKE '%MEMO TEXT%'"));
    sqlite3_close(db);
    if (kept != rows || left != QLatin1String("0")) {
        std::fprintf(stderr, "upgrade lost rows (%lld of %lld) or left %s tables older\n", kept, rows,
                     qPrintable(left));
        return false;
    }
    return true;
}

// False when a run failed.
bool measure(int scale, const QString& folder)
{
    const QString large = scale == 1 ? bench::largeDatabase(1)
                                     : (QFileInfo::exists(bench::cacheFolder() + QStringLiteral("/tessaro-10x.db"))
                                            ? bench::cacheFolder() + QStringLiteral("/tessaro-10x.db")
                                            : QString());
    if (large.isEmpty()) {
        std::printf("%dx: no database in the cache, left out\n", scale);
        return true;
    }
    // The bare rebuild's copy is never the suite's: one name does.
    const QString bareCopy = folder + QStringLiteral("/bare.db");
    std::vector<double> times, bares, gapsMs;
    bool bar = true;
    QStringList tables;
    qint64 rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        const QString older = folder + QStringLiteral("/older-%1x-%2.db").arg(scale).arg(i);
        if (!olderCopy(large, older, tables, rows))
            return false;
        warm(older);
        Run run;
        const bool done = openCustomers(older, folder, rows, tables, run);
        QFile::remove(older);
        if (!done)
            return false;
        times.push_back(run.ms);
        gapsMs.push_back(run.gap);
        bar = bar && run.bar;
        if (!olderCopy(large, bareCopy, tables, rows))
            return false;
        warm(bareCopy);
        bares.push_back(bareRebuild(bareCopy, tables));
    }
    QFile::remove(bareCopy);
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    const double ms = bench::median(times), bare = bench::median(bares);
    std::printf("%dx: %d tables with notes, %lld rows; %d runs, load %s\n", scale, int(tables.size()), rows, kRuns,
                load.readLine().trimmed().constData());
    std::printf("  %-44s %9.0f ms (first %.0f)   bare %8.0f ms   ratio %5.2f   goal <= 2x: %s\n",
                "Anagrafiche > Clienti, older file upgraded", ms, times.front(), bare, ms / bare,
                ms <= 2 * bare ? "met" : "NOT MET");
    std::printf("  %-44s %9.1f ms (worst %.1f)   goal <= 100 ms: %s;  bar shown: %s\n", "longest gap without events",
                bench::median(gapsMs), *std::max_element(gapsMs.begin(), gapsMs.end()),
                *std::max_element(gapsMs.begin(), gapsMs.end()) <= 100 ? "met" : "NOT MET", bar ? "yes" : "NO");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::useProgramFolder(dir.path());
    bench::stopOnMessages(1);
    host::HostWindow::registerInstalledModules();
    bool ok = true;
    for (int scale : {1, 10})
        if (!measure(scale, dir.path())) {
            std::printf("%dx: FAILED\n", scale);
            ok = false;
        }
    return ok ? 0 : 2;
}
