// The statistics screens on a year of a busy laboratory: 100,000 documents
// for 5,000 customers, 2,000 articles with 1,000,000 stock movements, and
// the association's members and events. Each statistic is run through its
// screen (run button to finished report and chart) beside the bare
// aggregate query it rests on, stepped by SQLite alone; the ratio of the
// two is printed. The data are the same on every run.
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

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace BRT2Statistiche;

namespace {

constexpr int kDocuments = 100000;
constexpr int kCustomers = 5000;
constexpr int kArticles = 2000;
constexpr int kMovements = 1000000;
constexpr int kMembers = 20000;
constexpr int kEvents = 300;
constexpr int kParticipants = 60;
constexpr int kRuns = 5;

// A small linear congruential generator: the same data on every machine.
struct Lcg {
    quint64 state = 20241214;
    quint32 next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    }
    int below(int n) { return int(next() % quint32(n)); }
};

sqlite3* open(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return db;
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", err, sql);
        std::exit(1);
    }
}

bool hasTable(sqlite3* db, const char* name)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select 1 from sqlite_master where type = 'table' and name = ? collate nocase", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

QString day(Lcg& rng)
{
    return QDate(2024, 1, 1).addDays(rng.below(366)).toString(Qt::ISODate);
}

void insertRows(sqlite3* db, const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (int i = 0; i < count; ++i) {
        bind(st, i);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void bindText(sqlite3_stmt* st, int column, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(st, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

bool fill(const QString& path)
{
    sqlite3* db = open(path);
    Lcg rng;
    exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
    insertRows(db, "insert into clienti (Codice, [Ragione sociale]) values (?, ?)", kCustomers,
               [](sqlite3_stmt* st, int i) {
                   bindText(st, 1, QStringLiteral("CL%1").arg(i + 1, 5, 10, QLatin1Char('0')));
                   bindText(st, 2, QStringLiteral("Cliente numero %1 di prova").arg(i + 1));
               });
    const char* types[] = {"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale"};
    insertRows(db, "insert into fatture (data, [Tipo di documento], CodCliente, totale) values (?, ?, ?, ?)",
               kDocuments, [&](sqlite3_stmt* st, int) {
                   bindText(st, 1, day(rng));
                   sqlite3_bind_text(st, 2, types[rng.below(5)], -1, SQLITE_STATIC);
                   bindText(st, 3, QStringLiteral("CL%1").arg(rng.below(kCustomers) + 1, 5, 10, QLatin1Char('0')));
                   sqlite3_bind_double(st, 4, rng.below(500000) / 100.0);
               });
    insertRows(db, "insert into articoli (Codice, Descrizione) values (?, ?)", kArticles, [](sqlite3_stmt* st, int i) {
        bindText(st, 1, QStringLiteral("ART%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        bindText(st, 2, QStringLiteral("Articolo di prova %1").arg(i + 1));
    });
    insertRows(db,
               "insert into MagazzinoC (data, causale, codice, [quantità], imponibile, [codice listino]) "
               "values (?, ?, ?, ?, ?, ?)",
               kMovements, [&](sqlite3_stmt* st, int) {
                   bindText(st, 1, day(rng));
                   const bool load = rng.below(2) == 0;
                   bindText(st, 2, load ? QStringLiteral("(Carico) Acquisto") : QStringLiteral("(Scarico) Vendita"));
                   bindText(st, 3, QStringLiteral("ART%1").arg(rng.below(kArticles) + 1, 5, 10, QLatin1Char('0')));
                   sqlite3_bind_int(st, 4, 1 + rng.below(20));
                   sqlite3_bind_double(st, 5, rng.below(10000) / 100.0);
                   sqlite3_bind_double(st, 6, rng.below(20000) / 100.0);
               });
    insertRows(db, "insert into Soci (Cognome, [fino al], tesserato) values (?, ?, ?)", kMembers,
               [&](sqlite3_stmt* st, int i) {
                   bindText(st, 1, QStringLiteral("Socio %1").arg(i));
                   bindText(st, 2, QDate(2023, 1, 1).addDays(rng.below(1100)).toString(Qt::ISODate));
                   sqlite3_bind_text(st, 3, rng.below(3) ? "1" : "0", -1, SQLITE_STATIC);
               });
    const bool events = hasTable(db, "CalendarioEventi") && hasTable(db, "EventiSoci");
    if (events) {
        insertRows(db, "insert into CalendarioEventi (Descrizione, Luogo, [Data inizio], [Data fine]) values (?, ?, ?, ?)",
                   kEvents, [&](sqlite3_stmt* st, int i) {
                       const QString d = day(rng);
                       bindText(st, 1, QStringLiteral("Evento %1").arg(i + 1));
                       bindText(st, 2, QStringLiteral("Sede"));
                       bindText(st, 3, d);
                       bindText(st, 4, d);
                   });
        insertRows(db, "insert into EventiSoci (IDE, Cognome, Nome, Presente) values (?, ?, ?, ?)",
                   kEvents * kParticipants, [&](sqlite3_stmt* st, int i) {
                       sqlite3_bind_int(st, 1, i / kParticipants + 1);
                       bindText(st, 2, QStringLiteral("Socio %1").arg(rng.below(kMembers)));
                       bindText(st, 3, QStringLiteral("Nome"));
                       sqlite3_bind_int(st, 4, rng.below(3) ? 1 : 0);
                   });
    }
    exec(db, "COMMIT; ANALYZE");
    sqlite3_close(db);
    return events;
}

// One statistic against its bare query, run in turns so that a load on
// the machine weighs on both alike; the medians of kRuns, in milliseconds.
struct Timing {
    double screen = 0, query = 0;
};

// A step's time; a step of a few milliseconds is repeated for 50 ms at
// least and its mean taken, so that the clock's grain does not weigh.
double elapsed(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    int times = 0;
    do {
        step();
        ++times;
    } while (t.nsecsElapsed() < 50'000'000);
    return t.nsecsElapsed() / 1e6 / times;
}

// The bare query on a connection of its own, as each run of a screen
// opens one (with the memory map and cache the suite's connections have),
// stepped to its end.
void bare(const QString& path, const char* sql)
{
    sqlite3* db = open(path);
    exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-8192");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A run as the user sees it: the report written and the chart laid out.
Timing measure(StatisticsScreen* s, const std::function<void()>& run, const QString& path, const char* sql)
{
    std::vector<double> screen, query;
    for (int i = 0; i < kRuns; ++i) {
        screen.push_back(elapsed([&] {
            run();
            if (s->chart())
                s->chart()->axisLabels();
        }));
        query.push_back(elapsed([&] { bare(path, sql); }));
    }
    std::sort(screen.begin(), screen.end());
    std::sort(query.begin(), query.end());
    return {screen[screen.size() / 2], query[query.size() / 2]};
}

void setPeriod(StatisticsScreen* s)
{
    s->findChild<DTPicker*>(QStringLiteral("DTPicker1"))->setDate(QDate(2024, 1, 1));
    s->findChild<DTPicker*>(QStringLiteral("DTPicker2"))->setDate(QDate(2024, 12, 31));
}

void row(const char* name, const Timing& t)
{
    std::printf("%-28s %10.1f %10.1f %8.2f\n", name, t.screen, t.query, t.screen / t.query);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("settings"));
    const QString db = QDir(folder.path()).filePath(QStringLiteral("tessaro.db"));
    if (!QFile::copy(QStringLiteral(BRONTESA_DELIVERED_DATABASE), db)) {
        std::fprintf(stderr, "no delivered database at %s\n", BRONTESA_DELIVERED_DATABASE);
        return 1;
    }
    qputenv("BRONTESA_PROGRAM_DIR", folder.path().toLocal8Bit());
    plat::setSettingsFolder(QDir(folder.path()).filePath(QStringLiteral("settings")));

    QElapsedTimer t;
    t.start();
    const bool events = fill(db);
    std::printf("data: %d documents, %d customers, %d articles, %d stock movements, %d members%s (%.1f s)\n\n",
                kDocuments, kCustomers, kArticles, kMovements, kMembers,
                events ? ", 300 events of 60 participants" : "", t.elapsed() / 1000.0);
    std::printf("%-28s %10s %10s %8s\n", "statistic (median of 5)", "screen ms", "query ms", "ratio");

    {
        auto* s = static_cast<FFatturato*>(screen(QStringLiteral("FFatturato")));
        auto* years = s->findChild<FCombo*>(QStringLiteral("Combo1"));
        years->setListIndex(2024 - 1980);
        row("turnover (year)", measure(s, [&] { s->Command1_Click(); }, db,
                                       "select substr(data, 6, 2), sum(totale) from fatture where data >= "
                                       "'2024-01-01' and data < '2025-01-01' group by 1"));
    }
    for (const auto& [name, label, cause, price] :
         {std::tuple{"FAcquisti", "purchases per article", "(Carico)%", "imponibile"},
          std::tuple{"FVendite", "sales per article", "(Scarico)%", "[codice listino]"}}) {
        auto* s = static_cast<PeriodStatistics*>(screen(QLatin1String(name)));
        setPeriod(s);
        const QByteArray sql = QStringLiteral("select codice, sum([quantità]), sum([quantità] * %1) from magazzinoc "
                                              "where causale like '%2' and data >= '2024-01-01' and "
                                              "data < '2025-01-01' group by codice")
                                   .arg(QLatin1String(price), QLatin1String(cause))
                                   .toUtf8();
        row(label, measure(s, [&] { s->Command1_Click(); }, db, sql.constData()));
    }
    {
        auto* s = static_cast<PeriodStatistics*>(screen(QStringLiteral("FClienti")));
        setPeriod(s);
        row("sales per customer", measure(s, [&] { s->Command1_Click(); }, db,
                                          "select codcliente, count(*), sum(totale) from fatture where data >= "
                                          "'2024-01-01' and data < '2025-01-01' group by codcliente"));
    }
    {
        auto* s = static_cast<FTei*>(screen(QStringLiteral("FTei")));
        row("members", measure(s, [&] { s->Command1_Click(); }, db, "select count(case when [fino al] >= '2024-12-14' then 1 end), "
                     "count(case when [fino al] < '2024-12-14' then 1 end), "
                     "count(case when tesserato = '1' then 1 end), count(case when tesserato <> '1' then 1 end) "
                     "from soci"));
    }
    if (events) {
        auto* s = static_cast<FEventi*>(screen(QStringLiteral("FEventi")));
        s->FCommand3_Click();
        row("event attendance (all)",
            measure(s, [&] { s->FCommand1_Click(); }, db,
                    "select IDE, count(*), count(case when Presente <> 0 then 1 end) from eventisoci group by IDE"));
    }
    resetScreens();
    return 0;
}
