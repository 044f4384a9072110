// The statistics screens over ten years of a busy laboratory (1x) and of
// ten times that (10x): the large databases of LargeDatabase.h, made once
// and kept in the cache folder. Each statistic runs in a process of its
// own, through its screen, from the click on its run button to the report
// written, the chart laid out and the window painted: first the run a user
// meets first (a new screen, a new connection), then BENCH_RUNS (3) more
// for their median, each beside its floor: a plain scan of the same rows
// by bare SQLite (the statistic's grouping read with no index, and every
// customer where the report has a line for each, stepped to its end on a
// connection of its own) plus one paint of the screen as it then shows.
// Runs alternate, screen then scan, so that a load on the machine weighs
// on both alike. Beside the times: the longest the window went without
// processing events, how soon "Annulla" is answered when pressed at 10 %,
// 50 % and 90 % of the median run, and the peak memory of the first run
// and of the second (which meets the first one's report on the screen).
// BENCH_ONLY=<text> runs only the statistics whose name holds it.
// Goals: each run within 2x its floor, no gap over 100 ms, "Annulla"
// answered within 200 ms.
// Arguments: the scales to run (default 1 10; 10 only when its database
// is there or the disk has room for it).
#include "bench/LargeDatabase.h"
#include "bench/LongAction.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "platform/printing/Chart.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/files/Settings.h"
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
constexpr double kGapGoalMs = 100, kAnswerGoalMs = 200;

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

// A statistic: its screen opened and its inputs set, the button that runs
// it and its plain scan.
struct Statistic {
    const char* label;
    std::function<StatisticsScreen*()> open;
    const char* button;
    QByteArray scan;
};

const QByteArray kPeriod = " data >= '2015-01-01' and data < '2025-01-01' ";

QList<Statistic> statistics()
{
    QList<Statistic> list;
    // A year is the most this screen takes: the last one.
    list.append({"turnover (the year 2024)",
                 [] {
                     auto* s = open<FFatturato>(QStringLiteral("FFatturato"));
                     s->findChild<FCombo*>(QStringLiteral("Combo1"))->setListIndex(2024 - 1980);
                     return s;
                 },
                 "Command1",
                 "select substr(data, 6, 2), sum(totale) from fatture not indexed where data >= '2024-01-01' and "
                 "data < '2025-01-01' group by 1"});
    for (const auto& [name, label, cause, price] :
         {std::tuple{"FAcquisti", "purchases per article", "(Carico)%", "imponibile"},
          std::tuple{"FVendite", "sales per article", "(Scarico)%", "[codice listino]"}}) {
        const QString screenName = QLatin1String(name);
        list.append({label,
                     [screenName] {
                         auto* s = open<PeriodStatistics>(screenName);
                         setPeriod(s);
                         return s;
                     },
                     "Command1",
                     "select codice, sum([quantità]), sum([quantità] * " + QByteArray(price) +
                         ") from magazzinoc not indexed where causale like '" + cause + "' and" + kPeriod +
                         "group by codice"});
    }
    // A line for every customer: the customers are read with the documents.
    list.append({"sales per customer",
                  [] {
                      auto* s = open<PeriodStatistics>(QStringLiteral("FClienti"));
                      setPeriod(s);
                      return s;
                  },
                  "Command1",
                  "with d as materialized (select codcliente, count(*) as n, sum(totale) as t from fatture not "
                  "indexed where" + kPeriod + "group by codcliente) select clienti.Codice, clienti.[Ragione "
                  "sociale], d.n, d.t from clienti left join d on d.codcliente = clienti.Codice order by clienti.ID"});
    list.append({"members", [] { return open<FTei>(QStringLiteral("FTei")); }, "Command1",
                 "select count(case when [fino al] >= '2024-12-14' then 1 end), count(case when [fino al] < "
                 "'2024-12-14' then 1 end), count(case when tesserato = '1' then 1 end), count(case when "
                 "tesserato <> '1' then 1 end) from soci"});
    list.append({"event attendance (every event)",
                 [] {
                     auto* s = open<FEventi>(QStringLiteral("FEventi"));
                     press(s, "FCommand3"); // every event: ten years of them
                     bench::settle(s);
                     return s;
                 },
                 "FCommand1",
                 "select IDE, count(*), count(case when Presente <> 0 then 1 end) from eventisoci not indexed "
                 "group by IDE"});
    return list;
}

// One statistic at one scale, in this process: its first run, its median,
// its gaps, its answers to "Annulla" and its peak memory.
int measureOne(const Statistic& stat, int scale, const QString& folder)
{
    const QString cached = bench::linkLargeDatabase(scale, QDir(folder).filePath(QStringLiteral("tessaro.db")));
    if (cached.isEmpty())
        return 1;
    StatisticsScreen* s = stat.open();
    bench::EventGaps gaps;
    // A run from the click to the window painted; gap: its longest
    // interval without events.
    const auto run = [&](double* gap) {
        if (gap)
            gaps.begin();
        const double ms = bench::timed(
            [&] {
                press(s, stat.button);
                bench::controlBack();
                // A chart left hidden is laid out once it is shown.
                if (s->chart() && s->chart()->isVisible())
                    s->chart()->axisLabels();
            },
            s);
        if (gap)
            *gap = gaps.end();
        return ms;
    };
    double first = 0, firstGap = 0;
    bench::Memory memory;
    bench::memoryOf(memory, [&] { first = run(&firstGap); });
    // Known by its hash: a copy would stand in the next runs' memory.
    const size_t whole = qHash(s->reportText());
    std::vector<double> screenRuns, scanRuns;
    double worstGap = firstGap;
    // The second run meets the first one's report and chart on the screen.
    bench::Memory second;
    for (int i = 0; i < kRuns; ++i) {
        double gap = 0;
        if (i == 0)
            bench::memoryOf(second, [&] { screenRuns.push_back(run(&gap)); });
        else
            screenRuns.push_back(run(&gap));
        worstGap = std::max(worstGap, gap);
        scanRuns.push_back(scan(cached, stat.scan));
    }
    // What drawing the screen costs with nothing run: the window as the
    // last run left it, painted once.
    std::vector<double> paints;
    for (int i = 0; i < kRuns; ++i)
        paints.push_back(bench::clockOnly([&] { (void)s->grab(); }));
    const double median = bench::median(screenRuns), bare = bench::median(scanRuns), paint = bench::median(paints);
    // "Annulla" at three moments of a run: stopped, the screen keeps the
    // report it had (here an empty one); run to its end, it shows the
    // whole report.
    const std::vector<bench::Answer> answers = bench::answers(
        s, median, 1e9,
        [&](bench::CancelPress&) {
            run(nullptr);
            return qHash(s->reportText()) != whole;
        },
        [&] { s->setReportText(QString()); });
    const double floor = bare + paint;
    const bool met = std::max(first, median) <= 2 * floor;
    std::printf("  %-32s first %10s ms   median %10s ms   plain scan %9s + paint %5.1f = floor %9s ms   ratio "
                "first %5.2f, median %5.2f (to the scan %5.2f)   goal <= 2x floor: %s\n",
                stat.label, bench::ms(first).constData(), bench::ms(median).constData(), bench::ms(bare).constData(),
                paint, bench::ms(floor).constData(), first / floor, median / floor, median / bare,
                met ? "met" : "NOT MET");
    std::printf("  longest gap without events: first run %s ms, worst of %d runs %s ms   goal <= %.0f ms: %s\n",
                bench::ms(firstGap).constData(), kRuns + 1, bench::ms(worstGap).constData(), kGapGoalMs,
                worstGap <= kGapGoalMs ? "met" : "NOT MET");
    bench::printAnswers(answers, kAnswerGoalMs);
    bench::printPeak("the first run", memory);
    bench::printPeak("the second run", second);
    std::printf("\n");
    std::fflush(stdout);
    resetScreens();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    bench::useProgramFolder(folder.path());
    const QList<Statistic> all = statistics();
    QString action;
    int scale = 1;
    if (bench::oneAction(argc, argv, &action, &scale)) {
        for (const Statistic& stat : all)
            if (action == QLatin1String(stat.label))
                return measureOne(stat, scale, folder.path());
        return 2;
    }
    QStringList labels;
    for (const Statistic& stat : all)
        labels << QLatin1String(stat.label);
    return bench::runEachApart(argc, argv, labels, [](int scale) {
        const bench::LargeSizes sizes = bench::LargeSizes().times(scale);
        std::printf("%dx: %d documents, %d articles, %d stock movements, %d members, %d events; ten years "
                    "(%s to %s); each statistic in a process of its own: its first run, then the median of %d; "
                    "load %s\n",
                    scale, sizes.documents, sizes.articles, sizes.movements, sizes.members, sizes.events,
                    qPrintable(kFrom.toString(Qt::ISODate)), qPrintable(kTo.toString(Qt::ISODate)), kRuns,
                    bench::load().constData());
    });
}
