// The statistics screens over ten years of a busy laboratory (1x) and of
// ten times that (10x): the large databases of LargeDatabase.h, made once
// and kept in the cache folder. Each statistic is run through its screen,
// from the click on its run button to the report written, the chart laid
// out and the window painted, beside its floor: a plain scan of the same
// rows by bare SQLite (the statistic's grouping read with no index, and
// every customer where the report has a line for each, stepped to its end
// on a connection of its own) plus one paint of the screen as it then
// shows. Runs alternate, screen then scan, so that a load on the machine
// weighs on both alike; medians of BENCH_RUNS (3).
// BENCH_ONLY=<text> runs only the statistics whose name holds it.
// The goal: each screen within 2x its floor.
// Arguments: the scales to run (default 1 10; 10 only when its database
// is there or the disk has room for it).
#include "bench/LargeDatabase.h"
#include "bench/Timing.h"

#include "platform/Chart.h"
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/Settings.h"
#include "statistics/Modules.h"
#include "statistics/articles/ArticleMovements.h"
#include "statistics/association/EventAttendance.h"
#include "statistics/association/MemberCounts.h"
#include "statistics/customers/CustomerSales.h"
#include "statistics/turnover/Turnover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace BRT2Statistiche;

namespace {

const int kRuns = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3);
const QDate kFrom(2015, 1, 1), kTo(2024, 12, 31);
int g_notMet = 0;

// The plain scan: the statement stepped to its end on a connection of its
// own, with the memory map and cache the suite's connections have.
double scan(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-8192", nullptr, nullptr, nullptr);
    const double ms = bench::clockOnly([&] {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "scan: %s\n", sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_text(st, c);
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    return ms;
}

void press(QWidget* screen, const char* button)
{
    screen->findChild<QAbstractButton*>(QLatin1String(button))->click();
}

void measure(const char* what, StatisticsScreen* s, const char* button, const QString& path, const QByteArray& sql)
{
    if (qEnvironmentVariableIsSet("BENCH_ONLY") && !QString::fromLatin1(what).contains(qEnvironmentVariable("BENCH_ONLY")))
        return;
    std::vector<double> screenRuns, scanRuns;
    for (int i = 0; i < kRuns; ++i) {
        screenRuns.push_back(bench::timed(
            [&] {
                press(s, button);
                // A chart left hidden is laid out once it is shown.
                if (s->chart() && s->chart()->isVisible())
                    s->chart()->axisLabels();
            },
            s));
        scanRuns.push_back(scan(path, sql));
    }
    // What drawing the screen costs with nothing run: the window as the
    // last run left it, painted once.
    std::vector<double> paints;
    for (int i = 0; i < kRuns; ++i)
        paints.push_back(bench::clockOnly([&] { (void)s->grab(); }));
    const double ms = bench::median(screenRuns), bare = bench::median(scanRuns), paint = bench::median(paints);
    const double floor = bare + paint;
    const bool met = ms <= 2 * floor;
    g_notMet += met ? 0 : 1;
    std::printf("  %-34s %10.1f ms   plain scan %9.1f + paint %5.1f = floor %9.1f ms   ratio %5.2f (to the scan "
                "%5.2f)   goal <= 2x floor: %s\n",
                what, ms, bare, paint, floor, ms / floor, ms / bare, met ? "met" : "NOT MET");
    std::fflush(stdout);
}

template <class T>
T* open(const QString& name)
{
    auto* s = static_cast<T*>(screen(name));
    s->resize(1024, 768);
    s->show();
    bench::settle(s);
    return s;
}

void setPeriod(StatisticsScreen* s)
{
    s->findChild<DTPicker*>(QStringLiteral("DTPicker1"))->setDate(kFrom);
    s->findChild<DTPicker*>(QStringLiteral("DTPicker2"))->setDate(kTo);
}

void run(int scale, const QString& folder)
{
    const QString cached = bench::linkLargeDatabase(scale, QDir(folder).filePath(QStringLiteral("tessaro.db")));
    if (cached.isEmpty())
        return;
    const bench::LargeSizes sizes = bench::LargeSizes().times(scale);
    std::printf("%dx: %d documents, %d articles, %d stock movements, %d members, %d events; ten years "
                "(%s to %s); medians of %d\n",
                scale, sizes.documents, sizes.articles, sizes.movements, sizes.members, sizes.events,
                qPrintable(kFrom.toString(Qt::ISODate)), qPrintable(kTo.toString(Qt::ISODate)), kRuns);
    const QByteArray period = " data >= '2015-01-01' and data < '2025-01-01' ";
    {
        // A year is the most this screen takes: the last one.
        auto* s = open<FFatturato>(QStringLiteral("FFatturato"));
        auto* years = s->findChild<FCombo*>(QStringLiteral("Combo1"));
        years->setListIndex(2024 - 1980);
        measure("turnover (the year 2024)", s, "Command1", cached,
                "select substr(data, 6, 2), sum(totale) from fatture not indexed where data >= '2024-01-01' and "
                "data < '2025-01-01' group by 1");
    }
    for (const auto& [name, label, cause, price] :
         {std::tuple{"FAcquisti", "purchases per article", "(Carico)%", "imponibile"},
          std::tuple{"FVendite", "sales per article", "(Scarico)%", "[codice listino]"}}) {
        auto* s = open<PeriodStatistics>(QLatin1String(name));
        setPeriod(s);
        measure(label, s, "Command1", cached,
                "select codice, sum([quantità]), sum([quantità] * " + QByteArray(price) +
                    ") from magazzinoc not indexed where causale like '" + cause + "' and" + period +
                    "group by codice");
    }
    {
        auto* s = open<PeriodStatistics>(QStringLiteral("FClienti"));
        setPeriod(s);
        // A line for every customer: the customers are read with the
        // documents.
        measure("sales per customer", s, "Command1", cached,
                "with d as materialized (select codcliente, count(*) as n, sum(totale) as t from fatture not indexed "
                "where" + period + "group by codcliente) select clienti.Codice, clienti.[Ragione sociale], d.n, d.t "
                "from clienti left join d on d.codcliente = clienti.Codice order by clienti.ID");
    }
    {
        auto* s = open<FTei>(QStringLiteral("FTei"));
        measure("members", s, "Command1", cached,
                "select count(case when [fino al] >= '2024-12-14' then 1 end), count(case when [fino al] < "
                "'2024-12-14' then 1 end), count(case when tesserato = '1' then 1 end), count(case when "
                "tesserato <> '1' then 1 end) from soci");
    }
    {
        auto* s = open<FEventi>(QStringLiteral("FEventi"));
        press(s, "FCommand3"); // every event: ten years of them
        measure("event attendance (every event)", s, "FCommand1", cached,
                "select IDE, count(*), count(case when Presente <> 0 then 1 end) from eventisoci not indexed "
                "group by IDE");
    }
    resetScreens();
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("settings"));
    qputenv("BRONTESA_PROGRAM_DIR", folder.path().toLocal8Bit());
    plat::setSettingsFolder(QDir(folder.path()).filePath(QStringLiteral("settings")));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/tmp.db"),
                QDir(folder.path()).filePath(QStringLiteral("tmp.db")));
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::max(1, QString::fromLocal8Bit(argv[i]).toInt()));
    if (scales.empty())
        scales = {1, 10};
    for (int scale : scales)
        run(scale, folder.path());
    std::printf(g_notMet ? "%d statistic(s) NOT within 2x their floor\n" : "every statistic within 2x its floor\n",
                g_notMet);
    return 0;
}
