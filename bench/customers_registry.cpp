// The customers registry on 100,000 customers: opening the screen and
// paging forward and back through the real buttons, against bare SQLite
// running the same list query and reading the same page. Then the screen
// opened again after another screen stored its help page (as a user
// going from screen to screen), BENCH_RUNS (5) times: the median opening
// and the settings files written and synced meanwhile (goal: none).
#include "LargeDatabase.h"
#include "ProgramFolder.h"
#include "base/registries/Modules.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/files/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sqlite3.h>

namespace {

// Times the paging of a customers screen against plain SQLite, then the reopening of that screen
// after a settings value has changed. main fills a temporary database before the first opening,
// turns pages by clicking the buttons, and pairs each click with a bare() read of the page the
// screen should then show. The two sides share the database file but no connection. Timers start
// and stop around the work itself, so showing the window and resetting the screens stay out of the
// figures.
constexpr int kRows = 100000;
constexpr int kPages = 10;
// bare() appends its limit and offset to this text, so it must end without a semicolon. The order
// by decides which rows make up a page.
const char* kList = "select Codice,[Ragione sociale], Nome, Cognome from clienti order by codice";

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// Customers in shuffled code order, as a registry grows.
void fill(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // 7919 shares no factor with 100000, so each code comes up exactly once: i = 1 gives CL07919,
    // and i = 13 gives 102947, cut to 2947 and padded to CL02947. The row count is written into
    // this SQL, so kRows must change together with it.
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
             "INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, Nazione) "
             "SELECT 'CL' || substr('00000' || ((i * 7919) % 100000), -5), 'Ditta ' || i, 'Cognome' || i, "
             "'Nome' || i, 'Via Roma ' || i, '20100', 'Milano', 'Italia' FROM n");
    sqlite3_close(db);
}

// Bare SQLite: the page's 500 rows of the list query (LIMIT and OFFSET),
// kept as text (what the screen's list needs).
double bare(const QString& path, int page)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The timer starts after the open, but SQLite reads the schema only when the first statement
    // is prepared, so that cost is counted on each call.
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    // Pages count from 0 here: page 3 starts at offset 1500.
    const QByteArray sql = QByteArray(kList) + " limit 500 offset " + QByteArray::number(page * 500);
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QList<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows << cells;
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double clickTimed(QWidget* screen, const char* button)
{
    QElapsedTimer t;
    t.start();
    // click() runs directly connected slots before it returns, so their work is inside the time;
    // repaints left to the event loop are not. The button must exist, and a disabled one would
    // ignore the click.
    screen->findChild<QAbstractButton*>(QLatin1String(button))->click();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = bench::useDeliveredDatabaseIn(dir.path());
    if (db.isEmpty())
        return 1;
    fill(db);

    QElapsedTimer t;
    t.start();
    QVariant handle = 0;
    BRT2Base::Clienti().Main(handle);
    auto* screen = plat::widgetFor(handle.toLongLong());
    const double open = t.nsecsElapsed() / 1e6;
    screen->show();
    screen->findChild<QWidget*>(QStringLiteral("TabStrip1"))->setProperty("SelectedIndex", 1);

    double forward = 0, back = 0, bareSum = 0;
    for (int p = 1; p <= kPages; ++p) {
        forward += clickTimed(screen, "Command2");
        bareSum += bare(db, p);
    }
    // Ten clicks forward leave the screen on page 10, so the first click back shows page 9 and the
    // last one page 0.
    for (int p = kPages - 1; p >= 0; --p) {
        back += clickTimed(screen, "Command1");
        bareSum += bare(db, p);
    }
    const auto* list = screen->findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const double page = (forward + back) / (2 * kPages);
    const double barePage = bareSum / (2 * kPages);
    std::printf("customers registry, %d customers, pages of 500\n", kRows);
    std::printf("  open (load, first page, card):   %8.1f ms\n", open);
    std::printf("  page forward (mean of %d):        %8.1f ms\n", kPages, forward / kPages);
    std::printf("  page back (mean of %d):           %8.1f ms\n", kPages, back / kPages);
    std::printf("  bare SQLite, same query and page: %8.1f ms\n", barePage);
    std::printf("  ratio page turn / bare:           %8.2f\n", page / barePage);
    std::printf("  ratio open / bare:                %8.2f  (the first read of the list, the card and the screen)\n",
                open / barePage);
    // After equal clicks forward and back this should be page 0 again, whose lowest code from
    // fill() is CL00000.
    std::printf("  last page shown starts at %s\n", qPrintable(list->itemText(1)));
    BRT2Base::resetScreens();

    // A value that is not a number reads as 0 and is raised to 1, so opens is never empty when the
    // median is taken.
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS")) : 5;
    std::vector<double> opens;
    int synced = 0;
    for (int i = 0; i < runs; ++i) {
        plat::SaveSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile"),
                          QStringLiteral("pagina di un'altra schermata"));
        // Read after SaveSetting, so syncs made by that call itself stay out of the sum.
        const int before = plat::settingsSyncs();
        QElapsedTimer again;
        again.start();
        QVariant h = 0;
        BRT2Base::Clienti().Main(h);
        opens.push_back(again.nsecsElapsed() / 1e6);
        synced += plat::settingsSyncs() - before;
        BRT2Base::resetScreens();
    }
    std::sort(opens.begin(), opens.end());
    std::printf("  open after another screen's help page (median of %d): %8.1f ms, worst %.1f ms; settings files "
                "synced meanwhile: %d   goal 0: %s\n",
                runs, opens[opens.size() / 2], opens.back(), synced, synced == 0 ? "met" : "NOT MET");
    // A missed goal shows only in the printed text; the exit code stays 0.
    return 0;
}
