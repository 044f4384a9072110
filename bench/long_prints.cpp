// The long printouts on a busy laboratory's database (1x) and on ten times
// that (10x), through the suite's main window as a user meets them: the
// cash book of one account over ten years ("Stampa...") and the customers'
// list ("Stampa elenco"), each until its preview is up with its first page
// painted and with all its pages, then the preview's "Salva PDF..." of
// that document until the file is written. Each printout runs in a process
// of its own: its first run (a new screen, a new connection), then
// BENCH_RUNS (3) more for the median, unless a run takes over two minutes.
// Beside the times: the longest the window went without processing
// events, how soon "Annulla" is answered when pressed at 10 %, 50 % and
// 90 % of the run (a press more than BENCH_CANCEL_BUDGET seconds, 600,
// into the run is left out), the peak memory of the first run, and two
// floors: the bare SQLite read of the rows printed, and bare QPdfWriter
// drawing the same text lines on the same number of pages with no layout
// logic. Goals: the first page within 2 s, no gap over 100 ms, "Annulla"
// answered within 200 ms.
// The text print of sales per customer over ten years ("Stampa testo..."
// once the statistic has run, untimed) is timed the same way, beside the
// floor of making one page (its first drawing into a page image), and so
// is its preview's "Salva PDF...". The PDF's floor is a bare QPdfWriter
// painting the same items (texts, lines, boxes) on as many pages, each
// font set where it changes and measured once; goal: within twice it, no
// gap over 100 ms. The floor is checked in the same run against
// pdf_minimal, a program of its own painting the same items and nothing
// else (goal: within 10 %), and the sizes of the suite's file and the
// floor's are printed, with what each is made of when they differ by more
// than half.
// Arguments: the scales (default 1 10); BENCH_ONLY=<text> narrows to the
// printouts whose name holds it; BENCH_PLATFORM=xcb runs them on the
// display (DISPLAY) instead of offscreen.
#include "bench/Bare.h"
#include "bench/FloorDump.h"
#include "bench/LargeDatabase.h"
#include "bench/LongAction.h"
#include "bench/PdfParts.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include "framework/access/DataAccess.h"
#include "host/HostWindow.h"
#include "platform/controls/CommonControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/printing/PrintPage.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/SlowSyncs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <sqlite3.h>
#include <vector>

namespace {

const int kRuns = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3);
const double kCancelBudgetMs =
    1000.0 * (qEnvironmentVariableIsSet("BENCH_CANCEL_BUDGET") ? qEnvironmentVariableIntValue("BENCH_CANCEL_BUDGET") : 600);
constexpr double kRepeatUnderMs = 120000; // a longer run is not repeated
constexpr double kFirstPageGoalMs = 2000, kGapGoalMs = 100, kAnswerGoalMs = 200, kFloorGoal = 2.0;

QString g_folder;

void click(QWidget* window, const char* name);

// A printout: the screen opened in the main window with its inputs set,
// the button that prints, and the bare statement of the rows it prints.
struct Printout {
    const char* label;
    const char* progId;
    std::function<void(QWidget*)> prepare;
    const char* button;
    QByteArray rows;
    bool pdf = true; // its "Salva PDF..." timed too
};

QList<Printout> printouts()
{
    const auto tenYearsOfTheAccount = [](QWidget* screen) {
        screen->findChild<DTPicker*>(QStringLiteral("Dal"))->setDate(QDate(2015, 1, 1));
        screen->findChild<DTPicker*>(QStringLiteral("Al"))->setDate(QDate(2024, 12, 31));
        auto* account = screen->findChild<QComboBox*>(QStringLiteral("Tipo"));
        account->setCurrentIndex(account->findText(QLatin1String(bench::kBookAccount)));
    };
    return {
        {"cash book, ten years of one account", "BRT2Funzioni.LibroCassa", tenYearsOfTheAccount,
         "BtnStampa",
         "Select [Data], Descrizione,Operazione,SelConto,Contropartita,Importo from operazionicassa where data "
         ">='2015-01-01' and data <'2025-01-01' and primoconto='(Cod. B1) Banca Uno' and SelConto='Banca'"},
        // One deposit's receipt, its account's ten years listed: one page
        // (its preview stays beside the screen).
        {"deposit receipt, ten years of one account listed", "BRT2Funzioni.RicevutaV", tenYearsOfTheAccount,
         "BtnStampa",
         "Select [Data], Descrizione,Operazione,SelConto,Contropartita,Importo from operazionicassa where ID = (select "
         "min(ID) from operazionicassa where data >='2015-01-01' and data <'2025-01-01' and primoconto='(Cod. B1) "
         "Banca Uno' and operazione='Entrata')"},
        // The registry prints the rows it has read: its first page.
        {"customers' list", "BRT2Base.Clienti", [](QWidget*) {}, "Command3", "Select * from clienti limit 500"},
        {"sales per customer, text print", "BRT2Statistiche.Clienti",
         [](QWidget* screen) {
             screen->findChild<DTPicker*>(QStringLiteral("DTPicker1"))->setDate(QDate(2015, 1, 1));
             screen->findChild<DTPicker*>(QStringLiteral("DTPicker2"))->setDate(QDate(2024, 12, 31));
             click(screen, "Command1");
             bench::controlBack();
         },
         "FCommand2", "Select Codice, [Ragione sociale] from clienti"},
    };
}

// What a shown preview is timed by: when it came up with its first page
// painted, with all its pages, and what is done while it is up.
struct PreviewWatch {
    qint64 firstPage = 0, allPages = 0; // ns, 0: not shown
    int pages = 0;
    plat::PrintDocument document; // kept by the first run, for the floor
    // The gap watch of the run, stopped as the preview comes up.
    bench::EventGaps* gaps = nullptr;
    double* gap = nullptr;
    std::function<void(plat::ReportPreview*)> whileUp;
};

PreviewWatch g_watch;

// The preview's first page on screen: the first paint of its window,
// whether it comes up with the whole document or before the rest of it.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !g_watch.firstPage)
            if (auto* w = qobject_cast<QWidget*>(watched); w && qobject_cast<plat::ReportPreview*>(w->window()))
                g_watch.firstPage = bench::nowNs();
        return false;
    }
};

int onModal(QWidget* window)
{
    auto* preview = qobject_cast<plat::ReportPreview*>(window);
    if (!preview)
        return 0;
    // The result is up: a press still waiting is too late.
    bench::controlBack();
    preview->show();
    bench::settle(preview);
    // The preview has the whole document once the window is handed over.
    g_watch.allPages = bench::nowNs();
    if (!g_watch.firstPage)
        g_watch.firstPage = g_watch.allPages;
    if (g_watch.gaps) {
        *g_watch.gap = g_watch.gaps->end();
        g_watch.gaps = nullptr;
    }
    g_watch.pages = preview->pageCount();
    if (g_watch.whileUp)
        g_watch.whileUp(preview);
    preview->hide();
    return 0;
}

void click(QWidget* window, const char* name)
{
    auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
    if (!b) {
        std::fprintf(stderr, "no button %s\n", name);
        std::exit(2);
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

// The bare floor of a document: QPdfWriter painting its items (texts,
// lines, boxes), each at its place, page after page, into a file; each
// font set where it changes and measured once, each text placed by its
// font's ascent. A page the preview draws from its layout is drawn off the
// clock, and so is the note of its items that pdf_minimal paints again.
struct Floor {
    double ms = 0;
    qint64 bytes = 0;
    int lines = 0;
    QString items; // the items' file
    QString pdf;
};

Floor pdfFloor(const plat::PrintDocument& doc)
{
    Floor floor;
    floor.pdf = QDir(g_folder).filePath(QStringLiteral("floor.pdf"));
    floor.items = QDir(g_folder).filePath(QStringLiteral("floor.items"));
    QFile note(floor.items);
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return floor;
    QDataStream out(&note);
    bench::floor::writeSheet(out, doc.setup.pageLayout());
    qint64 ns = 0;
    QElapsedTimer clock;
    clock.start();
    {
        QPdfWriter writer(floor.pdf);
        writer.setPageLayout(doc.setup.pageLayout());
        QPainter painter(&writer);
        const double unit = writer.logicalDpiX() / plat::kTwipsPerInch;
        ns += clock.nsecsElapsed();
        QList<QFont> sources, fonts;
        QList<double> ascents;
        // Pages are made ready (drawn, their items and fonts noted) a batch
        // at a time off the clock, then painted one after the other as a
        // writer that has them does; pdf_minimal paints the same batches.
        std::vector<std::vector<bench::floor::Item>> batch;
        bench::floor::PainterState state;
        bool firstPage = true;
        const auto paintBatch = [&] {
            clock.restart();
            for (const auto& items : batch) {
                if (!firstPage)
                    writer.newPage();
                firstPage = false;
                for (const bench::floor::Item& item : items)
                    bench::floor::paint(painter, item, unit, fonts, ascents, state);
            }
            ns += clock.nsecsElapsed();
            batch.clear();
        };
        for (int p = 0; p < doc.pageCount(); ++p) {
            std::vector<bench::floor::Item> items;
            QByteArray page;
            QDataStream pageOut(&page, QIODevice::WriteOnly);
            pageOut.setVersion(QDataStream::Qt_6_4);
            for (const plat::PrintItem& item : doc.page(p).items) {
                bench::floor::Item i;
                i.rect = item.rect;
                i.color = item.color;
                i.filled = item.filled;
                if (item.kind == plat::PrintItem::Line) {
                    i.kind = bench::floor::Line;
                } else if (item.kind == plat::PrintItem::Box) {
                    i.kind = bench::floor::Box;
                } else if (item.kind == plat::PrintItem::Text) {
                    i.kind = bench::floor::Text;
                    i.text = item.text;
                    i.font = qint32(sources.indexOf(item.font));
                    if (i.font < 0) {
                        i.font = qint32(fonts.size());
                        sources.append(item.font);
                        // Painted in the family it resolves to here (the
                        // suite's substitutes applied), so that pdf_minimal,
                        // which has none, paints the same font.
                        QFont resolved = item.font;
                        resolved.setFamily(QFontInfo(item.font).family());
                        fonts.append(resolved);
                        ascents.append(QFontMetricsF(resolved, &writer).ascent());
                        bench::floor::writeFont(pageOut, resolved);
                    }
                    ++floor.lines;
                } else {
                    continue;
                }
                bench::floor::writeItem(pageOut, i);
                items.push_back(std::move(i));
            }
            out << qint32(items.size());
            out.writeRawData(page.constData(), int(page.size()));
            batch.push_back(std::move(items));
            if (int(batch.size()) == bench::floor::kBatchPages)
                paintBatch();
        }
        paintBatch();
        out << qint32(-1);
        clock.restart();
    }
    ns += clock.nsecsElapsed();
    floor.ms = ns / 1e6;
    floor.bytes = QFileInfo(floor.pdf).size();
    return floor;
}

// The same items painted by pdf_minimal, a program that does nothing
// else: its milliseconds and the size of its file; 0 when it failed.
std::pair<double, qint64> minimalFloor(const Floor& floor)
{
    QProcess minimal;
    const QString pdf = QDir(g_folder).filePath(QStringLiteral("minimal.pdf"));
    minimal.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pdf_minimal"), {floor.items, pdf});
    minimal.waitForFinished(-1);
    const QList<QByteArray> said = minimal.readAllStandardOutput().trimmed().split(' ');
    QFile::remove(pdf);
    if (minimal.exitStatus() != QProcess::NormalExit || minimal.exitCode() != 0 || said.size() != 2)
        return {0, 0};
    return {said[0].toDouble(), said[1].toLongLong()};
}

double bareRead(const QString& db, const QByteArray& sql)
{
    sqlite3* c = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &c, SQLITE_OPEN_READONLY, nullptr);
    const double ms = bench::clockOnly([&] { bench::readRows(c, sql); });
    sqlite3_close(c);
    return ms;
}

double median(std::vector<double> v) { return bench::median(std::move(v)); }

// The floor beside the minimal program painting the same items, and the
// suite's file beside the floor's: sizes, and what each is made of when
// they differ by more than half.
void printFloorCheck(const Floor& floor, double minimal, const QString& pdf, qint64 size)
{
    std::printf("  floor check: the same items painted by pdf_minimal, a program doing nothing else, %s ms: the "
                "floor is %.2fx it   goal within 10%%: %s\n",
                minimal > 0 ? bench::ms(minimal).constData() : "(failed)", minimal > 0 ? floor.ms / minimal : 0.0,
                minimal > 0 && std::abs(floor.ms / minimal - 1) <= 0.10 ? "met" : "NOT MET");
    const double ratio = floor.bytes > 0 ? double(size) / floor.bytes : 0;
    std::printf("  file sizes: the suite's %s KB, the floor's %s KB (%.2fx)\n", bench::ms(size / 1024.0).constData(),
                bench::ms(floor.bytes / 1024.0).constData(), ratio);
    if (ratio > 1.5 || (ratio > 0 && ratio < 1 / 1.5)) {
        std::printf("    the suite's %s\n    the floor's %s\n", bench::describe(bench::pdfParts(pdf)).constData(),
                    bench::describe(bench::pdfParts(floor.pdf)).constData());
    }
    QFile::remove(floor.pdf);
    QFile::remove(floor.items);
}

// The preview's "Salva PDF..." of the document it shows: its first run,
// the median, the gaps, the answers and the memory, printed after the
// print's own lines.
std::function<void(const Floor& floor, double minimal)> g_pdfLines;

// The heartbeats the program has sent so far.
std::atomic<int> g_beats{0};

void measurePdf(plat::ReportPreview* preview)
{
    const QString pdf = QDir(g_folder).filePath(QStringLiteral("stampa.pdf"));
    plat::setFileDialogHandler([pdf](const plat::FileDialogCall&) { return pdf; });
    bench::EventGaps gaps;
    const auto save = [&](double* gap) {
        QFile::remove(pdf);
        if (gap)
            gaps.begin();
        const double ms = bench::timed(
            [&] {
                click(preview, "BtnPdf");
                bench::controlBack();
            },
            preview);
        if (gap)
            *gap = gaps.end();
        return ms;
    };
    double first = 0, firstGap = 0;
    bench::Memory memory;
    const int beatsBefore = g_beats;
    bench::memoryOf(memory, [&] { first = save(&firstGap); });
    const int beats = g_beats - beatsBefore;
    const qint64 size = QFileInfo(pdf).size();
    // The first file is kept to tell what it is made of.
    const QString kept = QDir(g_folder).filePath(QStringLiteral("kept.pdf"));
    QFile::remove(kept);
    QFile::copy(pdf, kept);
    std::vector<double> runs;
    double worstGap = firstGap;
    for (int i = 0; i < kRuns && first < kRepeatUnderMs; ++i) {
        double gap = 0;
        runs.push_back(save(&gap));
        worstGap = std::max(worstGap, gap);
    }
    const double med = runs.empty() ? first : median(runs);
    const std::vector<bench::Answer> answers =
        bench::answers(preview, med, kCancelBudgetMs, [&](bench::CancelPress&) {
            save(nullptr);
            return !QFile::exists(pdf);
        });
    g_pdfLines = [=](const Floor& floor, double minimal) {
        // The bare writer in this process can be slower than the same one
        // in a process doing nothing else: the faster of the two is the floor.
        const double bare = minimal > 0 ? std::min(floor.ms, minimal) : floor.ms;
        std::printf("  \"Salva PDF...\" of it (%s KB)   first %s ms   median of %d %s ms   floor: bare QPdfWriter, "
                    "the same items, the faster of here and pdf_minimal %s ms (ratio first %.2f, median %.2f)   "
                    "goal <= %.0fx: %s\n",
                    bench::ms(size / 1024.0).constData(), bench::ms(first).constData(), int(runs.size()),
                    runs.empty() ? "-" : bench::ms(med).constData(), bench::ms(bare).constData(), first / bare,
                    med / bare, kFloorGoal, std::max(first, med) / bare <= kFloorGoal ? "met" : "NOT MET");
        printFloorCheck(floor, minimal, kept, size);
        std::printf("  longest gap without events: first run %s ms, worst of %d runs %s ms   goal <= %.0f ms: %s\n",
                    bench::ms(firstGap).constData(), int(runs.size()) + 1, bench::ms(worstGap).constData(), kGapGoalMs,
                    worstGap <= kGapGoalMs ? "met" : "NOT MET");
        std::printf("  heartbeats during the first run: %d%s\n", beats,
                    qEnvironmentVariableIntValue("BENCH_SLOW_SYNCS") > 0 ? " (every sync slowed)" : "");
        bench::printAnswers(answers, kAnswerGoalMs);
        bench::printPeak("the first run", memory);
        std::fflush(stdout);
        QFile::remove(kept);
    };
    QFile::remove(pdf);
}

// As on a desktop, the main window is active again once a preview has
// closed: a print's work shows its bar there.
void activate(QWidget* host)
{
    host->activateWindow();
    bench::settle(host);
}

int measureOne(const Printout& printout, int scale)
{
    const QString db = bench::linkLargeDatabase(scale, QDir(g_folder).filePath(QStringLiteral("tessaro.db")));
    if (db.isEmpty())
        return 1;
    host::HostWindow::registerInstalledModules();
    auto* host = new host::HostWindow;
    host->resize(1024, 800);
    host->show();
    host->activateWindow();
    if (!host->checkDatabase())
        return 2;
    bench::settle(host);
    QWidget* screen = host->openModule(QLatin1String(printout.progId));
    if (!screen) {
        std::fprintf(stderr, "%s: not opened\n", printout.progId);
        return 2;
    }
    printout.prepare(screen);
    activate(host);
    plat::setModalHandler(onModal);
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);

    std::printf("%s (%dx)   load %s\n", printout.label, scale, bench::load().constData());
    std::fflush(stdout);
    bench::EventGaps gaps;
    // A print from the click to the preview up; false when no preview came.
    const auto print = [&](double* firstPage, double* allPages, double* gap) {
        g_watch.firstPage = g_watch.allPages = 0;
        if (QApplication::activeWindow() != host)
            std::printf("  (the main window is not the active one: the work's bar has nowhere to show)\n");
        const qint64 t0 = bench::nowNs();
        if (gap) {
            gaps.begin();
            g_watch.gaps = &gaps;
            g_watch.gap = gap;
        }
        click(screen, printout.button);
        bench::controlBack();
        // A preview left beside the screen (a receipt's) is up once the
        // click has returned.
        if (!g_watch.allPages)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<plat::ReportPreview*>(w); preview && preview->isVisible()) {
                    onModal(preview);
                    delete preview;
                    break;
                }
        if (g_watch.gaps) // no preview came: watched to the end
            *g_watch.gap = g_watch.gaps->end();
        g_watch.gaps = nullptr;
        activate(host);
        if (firstPage)
            *firstPage = (g_watch.firstPage - t0) / 1e6;
        if (allPages)
            *allPages = (g_watch.allPages - t0) / 1e6;
        return g_watch.allPages != 0;
    };

    // The first run; while its preview is up, its "Salva PDF...".
    double first = 0, firstAll = 0, firstGap = 0;
    bench::Memory memory;
    bool pdfDone = false;
    g_watch.whileUp = [&](plat::ReportPreview* preview) {
        memory.stop();
        g_watch.document = preview->shownDocument();
        g_watch.whileUp = nullptr;
        measurePdf(preview);
        pdfDone = true;
    };
    if (!printout.pdf)
        g_watch.whileUp = [&](plat::ReportPreview* preview) {
            memory.stop();
            g_watch.document = preview->shownDocument();
            g_watch.whileUp = nullptr;
            pdfDone = true;
        };
    memory.start();
    const bool shown = print(&first, &firstAll, &firstGap);
    if (!shown || !pdfDone) {
        std::printf("  no preview came up\n");
        return 3;
    }
    const int pages = g_watch.pages;

    std::vector<double> firstPages, allPages;
    double worstGap = firstGap;
    for (int i = 0; i < kRuns && firstAll < kRepeatUnderMs; ++i) {
        double f = 0, a = 0, gap = 0;
        print(&f, &a, &gap);
        firstPages.push_back(f);
        allPages.push_back(a);
        worstGap = std::max(worstGap, gap);
    }
    const double medAll = allPages.empty() ? firstAll : median(allPages);
    const std::vector<bench::Answer> answers =
        bench::answers(screen->window(), medAll, kCancelBudgetMs,
                       [&](bench::CancelPress&) { return !print(nullptr, nullptr, nullptr); });
    const double bare = bareRead(db, printout.rows);
    // One page made: drawn from the document and painted into the image
    // the preview shows, the first time.
    const double onePage = bench::clockOnly([&] {
        plat::ReportPreview::pageImage(g_watch.document.page(0), g_watch.document.setup, 100);
    });
    const Floor floor = pdfFloor(g_watch.document);
    const int lines = floor.lines;
    g_watch.document = {};
    const double minimal = minimalFloor(floor).first;

    std::printf("  %d pages, %d text lines   first page up: first run %s ms, median %s ms   goal <= %s ms: %s\n",
                pages, lines, bench::ms(first).constData(),
                firstPages.empty() ? "-" : bench::ms(median(firstPages)).constData(),
                bench::ms(kFirstPageGoalMs).constData(),
                std::max(first, firstPages.empty() ? 0 : median(firstPages)) <= kFirstPageGoalMs ? "met" : "NOT MET");
    std::printf("  all pages up: first run %s ms, median of %d %s ms   floor: bare QPdfWriter, the same lines and "
                "pages %s ms (ratio first %.1f, median %.1f); bare read of the rows %s ms\n",
                bench::ms(firstAll).constData(), int(allPages.size()),
                allPages.empty() ? "-" : bench::ms(medAll).constData(), bench::ms(floor.ms).constData(),
                firstAll / floor.ms, medAll / floor.ms, bench::ms(bare).constData());
    std::printf("  floor of making one page (drawn and painted as the preview shows it) %s ms; first page up "
                "/ that floor: first run %.0f\n",
                bench::ms(onePage).constData(), first / onePage);
    std::printf("  longest gap without events: first run %s ms, worst of %d runs %s ms   goal <= %.0f ms: %s\n",
                bench::ms(firstGap).constData(), int(allPages.size()) + 1, bench::ms(worstGap).constData(),
                kGapGoalMs, worstGap <= kGapGoalMs ? "met" : "NOT MET");
    bench::printAnswers(answers, kAnswerGoalMs);
    bench::printPeak("the first run to its preview", memory);
    if (g_pdfLines)
        g_pdfLines(floor, minimal);
    else
        printFloorCheck(floor, minimal, {}, 0);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::floor::keepHeapTop();
    // BENCH_PLATFORM=xcb (under a display): the suite as on a desktop.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("BENCH_PLATFORM") ? QByteArray("offscreen")
                                                                              : qgetenv("BENCH_PLATFORM"));
    QApplication app(argc, argv);
    // BENCH_SLOW_SYNCS=<ms>: a disk whose every sync takes that long (a
    // database on a network share), met by the saves and the heartbeats.
    if (const int slow = qEnvironmentVariableIntValue("BENCH_SLOW_SYNCS"); slow > 0) {
        sqlite3_vfs_register(sqlite3_vfs_find(plat::testing::slowSyncsVfs()), 1);
        plat::testing::setSyncHook([slow] { std::this_thread::sleep_for(std::chrono::milliseconds(slow)); });
    }
    Datovia::DataAccess::setHeartbeatSeam([] { ++g_beats; });
    QTemporaryDir dir;
    g_folder = dir.path();
    const QList<Printout> all = printouts();
    QString action;
    int scale = 1;
    if (bench::oneAction(argc, argv, &action, &scale)) {
        if (!bench::copyDeliveredDatabase(dir.filePath(QStringLiteral("tessaro.db"))))
            return 1;
        bench::useProgramFolder(dir.path());
        bench::stopOnMessages(2);
        for (const Printout& p : all)
            if (action == QLatin1String(p.label))
                return measureOne(p, scale);
        return 2;
    }
    QStringList labels;
    for (const Printout& p : all)
        labels << QLatin1String(p.label);
    return bench::runEachApart(argc, argv, labels);
}
