// The suite's lists and totals on a busy laboratory's database: for each
// register, opened in the suite's main window as the user opens it from the
// menu, the time to open and show its first page (the first open after
// start-up, on a new connection, and the opens after it), to turn a page
// and to come back from the card, and each total, beside the bare SQLite
// statements for the same rows in the same run (a LIMIT 500 page, the
// aggregate of a total). A page turn is set beside the same pages the
// screen turns to, each read once after the first on one connection: a
// page read again is found in the connection's cache and would be no
// measure of a page the user has not seen yet. Each run of a step on a
// screen is followed by a run of its bare statements: both meet the
// machine, its caches and its load, in the same state. Every total is
// checked against its aggregate: a difference fails the run. Every time
// includes processing the events that lay out the screen and painting
// what changed on it. A step's floor is its bare statements plus one
// paint of what it shows (the list page for a turn, the whole screen
// otherwise), drawn with nothing read: the goal is within twice that
// floor. The long actions (inventory, cash book, budget) also print their
// first run and the longest their window went without events. Medians of 7 runs. An argument 10 runs on ten times the data
// (the databases made once and kept in the cache folder); there the
// budget's next page is also set beside the figure of the last 1x run.
// BENCH_ONLY=<text> measures only the screens whose title holds it;
// BENCH_RUNS=<n> takes the median of n runs instead of 7.
#include "bench/Bare.h"
#include "bench/LargeDatabase.h"
#include "bench/LongAction.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

const int kRuns = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 7);
QString g_db;
int g_scale = 1;
int g_failures = 0;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The screen being measured: settled and what changed painted in every time.
QWidget* g_screen = nullptr;

double timed(const std::function<void()>& f)
{
    return bench::timed(f, g_screen);
}

double medianOf(const std::function<void()>& f, const std::function<void()>& between = {})
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(timed(f));
        if (between)
            between();
    }
    return median(runs);
}

// Bare SQLite on its own connection, each value turned into text as a
// list needs it.
class BareConnection {
public:
    BareConnection() { sqlite3_open_v2(g_db.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr); }
    ~BareConnection() { sqlite3_close(m_db); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    void untimed(const QString& sql)
    {
        if (!bench::readRows(m_db, sql.toUtf8()))
            ++g_failures;
    }
    double read(const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        return bench::clockOnly([&] {
            if (!bench::readRows(m_db, text))
                ++g_failures;
        });
    }

private:
    sqlite3* m_db = nullptr;
};

// Untimed first when given, then each statement of timed stepped once;
// the median of those.
double bareRuns(const QList<QByteArray>& timed, const QByteArray& untimed = {})
{
    BareConnection db;
    if (!untimed.isEmpty())
        db.untimed(QString::fromUtf8(untimed));
    std::vector<double> runs;
    for (const QByteArray& text : timed)
        runs.push_back(db.read(QString::fromUtf8(text)));
    return median(runs);
}

// Runs of a step on the screen, each followed by its bare statements
// (bareOf(i): those standing beside run i) and then by between(i); the
// medians of both.
struct Paired {
    double ms = 0, bareMs = 0;
    double first = 0; // the first run of the step
    // The longest the window went without events: in the first run, in any.
    double firstGap = 0, worstGap = 0;
};

Paired paired(BareConnection& db, const std::function<void()>& step, const std::function<QStringList(int)>& bareOf,
              const std::function<void(int)>& between = {})
{
    std::vector<double> runs, bares;
    bench::EventGaps gaps;
    double firstGap = 0, worstGap = 0;
    for (int i = 0; i < kRuns; ++i) {
        gaps.begin();
        runs.push_back(timed(step));
        const double gap = gaps.end();
        if (i == 0)
            firstGap = gap;
        worstGap = std::max(worstGap, gap);
        double b = 0;
        for (const QString& sql : bareOf(i))
            b += db.read(sql);
        bares.push_back(b);
        if (between)
            between(i);
    }
    return {median(runs), median(bares), runs.front(), firstGap, worstGap};
}

// A long action's first run and its gaps without events (goal: 100 ms).
void printGaps(const char* what, const Paired& p)
{
    std::printf("  %-30s first run %.2f ms; longest gap without events: first run %.1f ms, worst of %d %.1f ms   "
                "goal <= 100 ms: %s\n",
                what, p.first, p.firstGap, kRuns, p.worstGap, p.worstGap <= 100 ? "met" : "NOT MET");
}

// One statement, read kRuns times.
double bare(const QString& sql)
{
    return bareRuns(QList<QByteArray>(kRuns, sql.toUtf8()));
}

// What no bare statement pays: putting a page of rows into a list on
// screen (the list control's own cost).
double listFill(const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_db.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QList<QStringList> rows;
    bench::readRows(db, sql.toUtf8(), &rows);
    sqlite3_close(db);
    plat::ListView list;
    list.resize(800, 500);
    for (int c = 0; c < (rows.isEmpty() ? 1 : int(rows.first().size())); ++c)
        list.addColumnHeader(QStringLiteral("c%1").arg(c));
    list.show();
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(bench::timed(
            [&] {
                list.clearItems();
                list.addRows(rows);
            },
            &list));
    return median(runs);
}

double aggregate(const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_db.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    double v = 0;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

QWidget* openModule(const QString& progId, const QString& tipoDoc = {})
{
    QObject* module = nullptr;
    QVariantList args{QVariant(qint64(0))};
    try {
        module = plat::createObject(progId);
        if (!tipoDoc.isEmpty())
            plat::trySetProperty(module, "TipoDoc", tipoDoc);
        plat::callByName(module, "Main", args);
    } catch (const plat::RuntimeError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(progId), qPrintable(e.description()));
        std::exit(2);
    }
    QWidget* screen = plat::widgetFor(args.value(0).toLongLong());
    if (screen) {
        screen->resize(1024, 768);
        screen->show();
    }
    g_screen = screen;
    delete module;
    return screen;
}

// The suite started as a user starts it (the module libraries listed, the
// main window shown, the database checked): the registers open in it from
// its menu's entry, as the user meets them.
host::HostWindow* g_host = nullptr;

void startHost()
{
    host::HostWindow::registerInstalledModules();
    g_host = new host::HostWindow;
    g_host->resize(1024, 800);
    g_host->show();
    if (!g_host->checkDatabase())
        std::exit(2);
    bench::settle(g_host);
}

QWidget* openInHost(const QString& progId, const QString& tipoDoc)
{
    QWidget* screen = g_host->openModule(tipoDoc.isEmpty() ? progId : progId + QLatin1Char('|') + tipoDoc);
    if (!screen) {
        std::fprintf(stderr, "%s: not opened\n", qPrintable(progId));
        std::exit(2);
    }
    g_screen = screen;
    return screen;
}

void closeScreen(QWidget* screen)
{
    if (!screen)
        return;
    screen->close();
    if (g_screen == screen)
        g_screen = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T>
T* child(QWidget* screen, const char* name)
{
    return screen ? screen->findChild<T*>(QLatin1String(name)) : nullptr;
}

void click(QWidget* screen, const char* name)
{
    if (auto* b = child<QAbstractButton>(screen, name))
        b->click();
}

void selectTab(QWidget* screen, int index)
{
    if (auto* tabs = child<TabStrip>(screen, "TabStrip1"))
        tabs->selectTab(index);
}

// Scrolls a list to its end: a list that fetches as the user scrolls
// reads its next page.
void scrollToEnd(plat::ListView* list)
{
    QCoreApplication::processEvents();
    list->scrollToBottom();
    QCoreApplication::processEvents();
}

// A step against its floor: its bare statements plus one paint of what it
// shows (the list page, or the whole screen), the least it can take. The
// goal: within twice that floor.
struct Line {
    const char* what;
    double ms;
    double bareMs;
    double paintMs;
};

bool printLines(const char* screen, const std::vector<Line>& lines, const QString& note = {})
{
    std::printf("%s%s\n", screen, note.isEmpty() ? "" : qPrintable(QStringLiteral("  (") + note + QLatin1Char(')')));
    bool met = true;
    for (const Line& l : lines) {
        const double floor = l.bareMs + l.paintMs;
        const double ratio = floor > 0 ? l.ms / floor : 0;
        const bool ok = ratio <= 2;
        met = met && ok;
        std::printf("  %-30s %9.2f ms   bare %8.2f + paint %6.2f = floor %8.2f ms   ratio %5.2f   goal <= 2x "
                    "floor: %s\n",
                    l.what, l.ms, l.bareMs, l.paintMs, floor, ratio, ok ? "met" : "NOT MET");
    }
    std::fflush(stdout);
    return met;
}

// What drawing a screen costs with nothing read: its list page painted
// again, and the whole screen.
struct Paints {
    double page = 0, screen = 0;
};

Paints paintsOf(QWidget* screen, plat::ListView* list)
{
    bench::settle(screen);
    Paints p;
    p.page = list ? medianOf([&] { list->viewport()->update(); }) : 0;
    p.screen = medianOf([&] { (void)screen->grab(); });
    return p;
}

void checkTotal(const char* what, const QString& shown, const QString& expected)
{
    const bool same = shown == expected;
    if (!same)
        ++g_failures;
    std::printf("  total %-22s %s   aggregate %s   %s\n", what, qPrintable(shown), qPrintable(expected),
                same ? "equal" : "DIFFERENT");
}

QString textOf(QWidget* screen, const char* name)
{
    QWidget* w = child<QWidget>(screen, name);
    if (!w)
        return {};
    const QVariant t = w->property("Text");
    if (t.isValid())
        return t.toString();
    const QVariant c = w->property("text");
    return c.toString();
}

// Whether the run measures the screen of that title (BENCH_ONLY).
bool wanted(const char* title)
{
    return !qEnvironmentVariableIsSet("BENCH_ONLY") || QString::fromLatin1(title).contains(qEnvironmentVariable("BENCH_ONLY"));
}

// A register with a list tab, a card tab and "next page" (Command2).
void registerScreen(const char* title, const QString& progId, const QString& tipoDoc, const QString& firstPage)
{
    if (!wanted(title))
        return;
    // Each run of the screen is followed by its bare statement, so that
    // both meet the machine in the same state: the first page for an open
    // and a return, and for a turn the page the screen turned to, each
    // read once after the first (a page read again is found in the
    // connection's cache and would be no measure of a page the user has
    // not seen yet).
    // Beside the first open, the page read first on a new connection, as
    // the screen's first connection reads it.
    double firstBare = 0;
    {
        BareConnection fresh;
        firstBare = fresh.read(firstPage);
    }
    BareConnection bareDb;
    bareDb.untimed(firstPage);
    QWidget* screen = nullptr;
    const Paired open = paired(
        bareDb, [&] { screen = openInHost(progId, tipoDoc); }, [&](int) { return QStringList{firstPage}; },
        [&](int i) {
            if (i + 1 < kRuns)
                closeScreen(screen);
        });
    selectTab(screen, 1);
    const Paired turn = paired(bareDb, [&] { click(screen, "Command2"); },
                               [&](int i) { return QStringList{firstPage + QStringLiteral(" offset %1").arg(500 * (i + 1))}; });
    selectTab(screen, 1); // back to the first page
    selectTab(screen, 2);
    bench::settle(screen); // the card shown, as the user leaves it
    const Paired ret = paired(
        bareDb, [&] { selectTab(screen, 1); }, [&](int) { return QStringList{firstPage}; },
        [&](int) {
            selectTab(screen, 2);
            bench::settle(screen);
        });
    auto* list = child<plat::ListView>(screen, "ListView1");
    // The least any of them can take: drawing what the user sees again,
    // nothing read or changed (the list shown).
    selectTab(screen, 1);
    const Paints paint = paintsOf(screen, list);
    const double fill = listFill(firstPage + QStringLiteral(" offset 500"));
    printLines(title,
               {{"first open after start-up", open.first, firstBare, paint.screen},
                {"open, first page", open.ms, open.bareMs, paint.screen},
                {"turn a page", turn.ms, turn.bareMs, paint.page},
                {"return from the card", ret.ms, ret.bareMs, paint.screen}},
               QStringLiteral("%1 rows shown").arg(list ? list->itemCount() : -1));
    std::printf("  the list control alone, 500 rows:   %6.2f ms (paid by every page shown, by no bare statement)\n",
                fill);
    closeScreen(screen);
}

// The budget's next page does not grow with the data: the 1x run keeps
// its figure in the cache folder, a larger run sets its own beside it.
void budgetPageAgainstOneX(double ms)
{
    QFile kept(bench::cacheFolder() + QStringLiteral("/budget-next-page-1x.txt"));
    if (g_scale == 1) {
        if (kept.open(QIODevice::WriteOnly))
            kept.write(QByteArray::number(ms, 'f', 3));
        return;
    }
    const double oneX = kept.open(QIODevice::ReadOnly) ? kept.readAll().toDouble() : 0;
    if (oneX <= 0) {
        std::printf("  next income page against 1x: no 1x figure kept (run at 1x first)\n");
        return;
    }
    std::printf("  next income page against 1x:  %9.2f ms   at 1x %8.2f ms   ratio %5.2f   goal <= 2x the 1x figure: "
                "%s\n",
                ms, oneX, ms / oneX, ms <= 2 * oneX ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = dir.filePath(QStringLiteral("tessaro.db"));
    if (!bench::copyDeliveredDatabase(g_db))
        return 1;
    for (const char* scratch : {"tmp.db"})
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/") + QLatin1String(scratch),
                    dir.filePath(QLatin1String(scratch)));
    qputenv("BRONTESA_PROGRAM_DIR", dir.path().toLocal8Bit());
    plat::setSettingsFolder(dir.path());
    QElapsedTimer made;
    made.start();
    const int scale = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;
    g_scale = scale;
    const bench::LargeSizes sizes = bench::LargeSizes().times(scale);
    // The large database of that scale, made once and kept.
    g_db = bench::linkLargeDatabase(scale, g_db);
    if (g_db.isEmpty())
        return scale > 1 ? 0 : 1; // a larger one is left out on a short disk
    startHost();
    std::printf("database: %d customers, %d articles, %d documents with %d lines, %d stock movements, %d cash rows "
                "(made in %.1f s); medians of %d runs\n\n",
                sizes.customers, sizes.articles, sizes.documents, sizes.documents * sizes.linesPerDocument,
                sizes.movements, sizes.cashRows, made.elapsed() / 1000.0, kRuns);

    registerScreen("Customers (BRT2Base.Clienti)", QStringLiteral("BRT2Base.Clienti"), {},
                   "select Codice,[Ragione sociale], Nome, Cognome from clienti order by codice, ID limit 500");
    registerScreen("Articles (BRT2Base.Articoli)", QStringLiteral("BRT2Base.Articoli"), {},
                   "select Codice,Descrizione from articoli order by ID limit 500");
    const QString docs = QStringLiteral(
        "select Data, Destinatario, Format(Percentuale,'#,0.00') as Percentuale, Format(Totale,'#,0.00') as "
        "Totale, ID from Fatture where [tipo di documento]='Fattura' order by data,destinatario,id limit 500");
    registerScreen("Documents, invoices (BRT2Base.Fatture)", QStringLiteral("BRT2Base.Fatture"),
                   QStringLiteral("Fattura"),
                   QString(docs).replace(QStringLiteral("Format(Percentuale,'#,0.00')"), QStringLiteral("Percentuale"))
                       .replace(QStringLiteral("Format(Totale,'#,0.00')"), QStringLiteral("Totale")));
    const QString moves = QStringLiteral(
        "select ifnull(data,''),ifnull(causale,''),ifnull(codice,''),ifnull([quantità],''),ifnull([codice listino],''),"
        "ID from MagazzinoC order by codice, ID limit 500");
    registerScreen("Stock movements (BRT2Base.MagazzinoC)", QStringLiteral("BRT2Base.MagazzinoC"), {}, moves);
    registerScreen("Cash operations (BRT2Funzioni.Cassa)", QStringLiteral("BRT2Funzioni.Cassa"), {},
                   "select ID,Data,Descrizione from OperazioniCassa order by ID limit 500");

    // Deep pages: the stock movements' list as the framework pages it,
    // a page turn near the start against one near the end (each page
    // continues from the one before it, read untimed first), and a deep
    // page opened cold. Each run on a new connection: no rows kept, no
    // page of the file in its cache.
    if (wanted("Stock movements, deep pages")) {
        const QString moves = QStringLiteral(
            "select ifnull(data,''),ifnull(causale,''),ifnull(codice,''),ifnull([quantità],''),"
            "ifnull([codice listino],''),ID from MagazzinoC order by codice, ID");
        qint64 total = 0;
        {
            Datovia::DataAccess da;
            da.Connect();
            da.Execute(moves, true);
            total = da.ResultRows();
        }
        // A turn from the page at from to the page at to.
        const auto turn = [&](qint64 from, qint64 to) {
            std::vector<double> runs;
            for (int i = 0; i < kRuns; ++i) {
                Datovia::DataAccess::closeIdleConnections();
                Datovia::DataAccess da;
                da.Connect();
                da.Execute(moves, true);
                da.ReadRows(from, 500);
                runs.push_back(bench::clockOnly([&] {
                    da.Execute(moves, true);
                    da.ReadRows(to, 500);
                }));
            }
            return median(runs);
        };
        const auto cold = [&](qint64 start) {
            std::vector<double> runs;
            for (int i = 0; i < kRuns; ++i) {
                Datovia::DataAccess::closeIdleConnections();
                Datovia::DataAccess da;
                da.Connect();
                runs.push_back(bench::clockOnly([&] {
                    da.Execute(moves, true);
                    da.ReadRows(start, 500);
                }));
            }
            return median(runs);
        };
        const qint64 deep = std::max<qint64>(501, (total - 1) / 500 * 500 + 1); // the last page
        const double second = turn(1, 501), last = turn(deep - 500, deep), coldDeep = cold(deep);
        // "< Precedenti" from the last page (read cold, untimed, first).
        const double back = turn(deep, deep - 500);
        const double bareSecond = bare(moves + QStringLiteral(" limit 500 offset 500"));
        const double bareLast = bare(moves + QStringLiteral(" limit 500 offset %1").arg(deep - 1));
        const double bareBack = bare(moves + QStringLiteral(" limit 500 offset %1").arg(deep - 501));
        std::printf("Stock movements, deep pages (%lld rows), through the framework\n", static_cast<long long>(total));
        std::printf("  %-28s %9.2f ms   bare %8.2f ms   ratio %6.2f\n", "turn to page 2", second, bareSecond,
                    second / bareSecond);
        std::printf("  %-28s %9.2f ms   bare %8.2f ms   ratio %6.2f   goal <= 2x the turn to page 2: %s (%.1fx)\n",
                    "turn to the last page", last, bareLast, last / bareLast, last <= 2 * second ? "met" : "NOT MET",
                    last / second);
        std::printf("  %-28s %9.2f ms   bare %8.2f ms   ratio %6.2f   goal <= 2x the turn to page 2: %s (%.1fx)\n",
                    "< Precedenti from the last", back, bareBack, back / bareBack, back <= 2 * second ? "met" : "NOT MET",
                    back / second);
        std::printf("  %-28s %9.2f ms   (the last page opened cold: by OFFSET)\n", "last page, cold", coldDeep);
    }

    // Inventory: every article listed a page at a time, the total by its aggregate.
    if (wanted("Inventory (BRT2Base.Inventario)")) {
        const QString listSql =
            QStringLiteral("select Codice,Descrizione, Giacenza,[Costo base], ID from articoli order by codice, ID");
        const QString totalSql = QStringLiteral("select total(Giacenza * [Costo base]) from articoli");
        BareConnection bareDb;
        bareDb.untimed(listSql + QStringLiteral(" limit 500"));
        QWidget* screen = nullptr;
        const Paired open = paired(
            bareDb, [&] { screen = openModule(QStringLiteral("BRT2Base.Inventario")); },
            [&](int) { return QStringList{listSql + QStringLiteral(" limit 500"), totalSql}; },
            [&](int i) {
                if (i + 1 < kRuns)
                    closeScreen(screen);
            });
        auto* list = child<plat::ListView>(screen, "ListView1");
        const Paired turn = paired(bareDb, [&] { scrollToEnd(list); }, [&](int i) {
            return QStringList{listSql + QStringLiteral(" limit 500 offset %1").arg(500 * (i + 1))};
        });
        const Paired card = paired(
            bareDb,
            [&] {
                list->selectIndex(4);
                emit list->itemClick(4);
            },
            [&](int) { return QStringList{QStringLiteral("select * from articoli where ID=4")}; });
        const Paints paint = paintsOf(screen, list);
        printLines("Inventory (BRT2Base.Inventario)",
                   {{"open, first page and total", open.ms, open.bareMs, paint.screen},
                    {"next page (scrolled to end)", turn.ms, turn.bareMs, paint.page},
                    {"article's card (row click)", card.ms, card.bareMs, paint.screen}},
                   QStringLiteral("%1 rows fetched").arg(list->itemCount()));
        printGaps("open, first page and total", open);
        checkTotal("value", textOf(screen, "Label5"),
                   QStringLiteral("Totale valore magazzino €: ") +
                       plat::formatNumber(aggregate(totalSql), QStringLiteral("#,0.00")));
        closeScreen(screen);
    }

    // Cash book: one account over ten years.
    if (wanted("Cash book (BRT2Funzioni.LibroCassa), ten years of one account")) {
        const QString filter = QStringLiteral(" where data >='2015-01-01' and data <'2025-01-01' and "
                                              "primoconto='(Cod. B1) Banca Uno' and SelConto='Banca'");
        const QString listSql =
            QStringLiteral("Select [Data], Descrizione,Operazione,SelConto,Contropartita,Importo from operazionicassa") +
            filter;
        const QString inSql = QStringLiteral("select total(Importo) from operazionicassa") + filter +
                              QStringLiteral(" and Operazione = 'Entrata' collate binary");
        const QString outSql = QStringLiteral("select total(Importo) from operazionicassa") + filter +
                               QStringLiteral(" and not (Operazione = 'Entrata' collate binary)");
        QWidget* screen = openModule(QStringLiteral("BRT2Funzioni.LibroCassa"));
        child<DTPicker>(screen, "Dal")->setDate(QDate(2015, 1, 1));
        child<DTPicker>(screen, "Al")->setDate(QDate(2024, 12, 31));
        auto* account = child<QComboBox>(screen, "Tipo");
        const int entry = account->findText(QLatin1String(bench::kBookAccount));
        BareConnection bareDb;
        bareDb.untimed(listSql + QStringLiteral(" limit 500"));
        const Paired book = paired(
            bareDb, [&] { account->setCurrentIndex(entry); },
            [&](int) { return QStringList{listSql + QStringLiteral(" limit 500"), inSql, outSql}; },
            [&](int) {
                account->setCurrentIndex(0);
                bench::settle(screen);
            });
        account->setCurrentIndex(entry);
        auto* list = child<plat::ListView>(screen, "ListView1");
        const Paired turn = paired(bareDb, [&] { scrollToEnd(list); }, [&](int i) {
            return QStringList{listSql + QStringLiteral(" limit 500 offset %1").arg(500 * (i + 1))};
        });
        const Paints paint = paintsOf(screen, list);
        printLines("Cash book (BRT2Funzioni.LibroCassa), ten years of one account",
                   {{"book: first page and totals", book.ms, book.bareMs, paint.screen},
                    {"next page (scrolled to end)", turn.ms, turn.bareMs, paint.page}},
                   QStringLiteral("%1 rows fetched").arg(list->itemCount()));
        printGaps("book: first page and totals", book);
        std::printf("  totals alone: bare aggregates %.2f ms\n", bare(inSql) + bare(outSql));
        // Money to its four decimals, as the book shows it.
        const auto money = [](double v) { return plat::numberText(plat::moneySum(v)); };
        checkTotal("in", textOf(screen, "TxtEntrate"), money(aggregate(inSql)));
        checkTotal("out", textOf(screen, "TxtUscite"), money(aggregate(outSql)));
        closeScreen(screen);
    }

    // Budget statement: ten years.
    if (wanted("Budget statement (BRT2Funzioni.Bilancio), ten years")) {
        const QString where = QStringLiteral(" from operazionicassa where data >='2015-01-01' and data <'2025-01-01' "
                                             "and operazione='%1' and bilancio <>''");
        QWidget* screen = openModule(QStringLiteral("BRT2Funzioni.Bilancio"));
        child<DTPicker>(screen, "Dal")->setDate(QDate(2015, 1, 1));
        auto* to = child<DTPicker>(screen, "Al");
        // A side's page as the screen reads ten years: the dates checked
        // on the way through the items (the "+" it writes).
        const auto side = [&](const char* which) {
            return QStringLiteral("Select [Data], bilancio,Importo") +
                   QString(where).replace(QStringLiteral("where data >="), QStringLiteral("where +data >="))
                       .replace(QStringLiteral("and data <"), QStringLiteral("and +data <"))
                       .arg(QLatin1String(which)) +
                   QStringLiteral(" order by bilancio, ID limit 500");
        };
        BareConnection bareDb;
        bareDb.untimed(side("Entrata"));
        const Paired period = paired(
            bareDb, [&] { to->setDate(QDate(2024, 12, 31)); },
            [&](int) {
                QStringList statements;
                for (const char* which : {"Entrata", "Uscita"})
                    statements << side(which) << QStringLiteral("select total(Importo)") + where.arg(QLatin1String(which));
                return statements;
            },
            [&](int) {
                to->setDate(QDate(2015, 1, 1));
                bench::settle(screen);
            });
        to->setDate(QDate(2024, 12, 31));
        auto* income = child<plat::ListView>(screen, "ListView1");
        const Paired turn = paired(bareDb, [&] { scrollToEnd(income); }, [&](int i) {
            return QStringList{side("Entrata") + QStringLiteral(" offset %1").arg(500 * (i + 1))};
        });
        const Paints paint = paintsOf(screen, income);
        printLines("Budget statement (BRT2Funzioni.Bilancio), ten years",
                   {{"period: both sides, totals", period.ms, period.bareMs, paint.screen},
                    {"next income page (scrolled)", turn.ms, turn.bareMs, paint.page}},
                   QStringLiteral("%1 income rows fetched").arg(income->itemCount()));
        printGaps("period: both sides, totals", period);
        budgetPageAgainstOneX(turn.ms);
        checkTotal("in", textOf(screen, "TxtEntrate"),
                   plat::formatNumber(aggregate(QStringLiteral("select total(Importo)") + where.arg(QStringLiteral("Entrata")))));
        checkTotal("out", textOf(screen, "TxtUscite"),
                   plat::formatNumber(aggregate(QStringLiteral("select total(Importo)") + where.arg(QStringLiteral("Uscita")))));
        closeScreen(screen);
    }

    if (g_failures) {
        std::printf("\nFAILED: %d total(s) or statement(s) differ\n", g_failures);
        return 1;
    }
    std::printf("\nevery total equals its aggregate\n");
    return 0;
}
