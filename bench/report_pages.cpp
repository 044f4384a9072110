// The cash book's print over a long book (50,000 movements: ten years of
// one account of a busy laboratory): from "Stampa" to the preview's first
// page, to the whole document, and the document saved as a PDF file,
// beside a bare QPdfWriter drawing the same texts and frames on as many
// pages. Also counts how often the window was given its events.
// Movements as the first argument (default 50,000); where to keep the PDF
// as the second.
#include "bench/Timing.h"
#include "functions/cash/CashBook.h"

#include "platform/printing/DataReport.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/LongWork.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ReportPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of this program, ms: the figure that a machine busy with
// other work does not spoil.
double cpuMs() { return std::clock() * 1000.0 / CLOCKS_PER_SEC; }

const char* const kWords[] = {"Versamento contanti", "Pagamento fattura", "Prelievo", "Bonifico fornitore",
                              "Incasso riparazione", "Commissioni bancarie", "Rimborso spese trasferta",
                              "Acquisto ricambi"};

QList<QStringList> movements(int rows)
{
    QList<QStringList> out;
    out.reserve(rows);
    const QDate first(2015, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QString description = QString::fromLatin1(kWords[i % 8]) +
                                    (i % 3 == 0 ? QStringLiteral(" n. %1/%2 Rossi S.r.l.").arg(i).arg(2015 + i % 10)
                                                : QString());
        out << QStringList{first.addDays(i * 3650 / rows).toString(Qt::ISODate), description,
                           i % 3 == 0 ? QStringLiteral("Entrata") : QStringLiteral("Uscita"),
                           QStringLiteral("Banca"), i % 5 == 0 ? QStringLiteral("(Cod. 002) Cassa") : QString(),
                           QStringLiteral("%1,%2").arg(10 + i % 2000).arg(i % 100, 2, 10, QLatin1Char('0'))};
    }
    return out;
}

std::unique_ptr<plat::DataReport> book(const QList<QStringList>& rows)
{
    auto report = BRT2Funzioni::cashBookReport();
    report->setData({"Data", "Descrizione", "Operazione", "SelConto", "Contropartita", "Importo"}, rows);
    report->control(QStringLiteral("Ragionesociale"))->setCaption(QStringLiteral("Laboratorio Rossi S.r.l."));
    report->control(QStringLiteral("entrate"))->setCaption(QStringLiteral("1234567,5"));
    report->control(QStringLiteral("uscite"))->setCaption(QStringLiteral("7654321"));
    return report;
}

// The same texts and frames drawn straight with a QPdfWriter, ten rows a
// page as the book prints them.
double bare(const QList<QStringList>& rows, int pages)
{
    QElapsedTimer t;
    t.start();
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setPageLayout(plat::PageSetup{}.pageLayout());
    QPainter painter(&writer);
    const double s = writer.logicalDpiX() / 1440.0;
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSizeF(9.75);
    const char* captions[] = {"Data:", "Descrizione:", "Operazione:", "Conto:", "Contropartita:", "Importo:"};
    const double lefts[] = {34, 34, 34, 4229, 4229, 4229}, tops[] = {0, 454, 908, 1, 455, 909};
    const int perPage = (rows.size() + pages - 1) / std::max(1, pages);
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0 && r % perPage == 0)
            writer.newPage();
        const double y = 1080 + (r % perPage) * 1361;
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(1080 * s, y * s, 7485 * s, 1247 * s));
        for (int c = 0; c < 6; ++c) {
            painter.setFont(bold);
            painter.drawText(QRectF((1080 + lefts[c]) * s, (y + tops[c]) * s, 1305 * s, 240 * s),
                             Qt::AlignLeft | Qt::AlignTop, QLatin1String(captions[c]));
            painter.setFont(plain);
            painter.drawText(QRectF((1080 + lefts[c] + 1440) * s, (y + tops[c]) * s, 1440 * s, 240 * s),
                             Qt::AlignLeft | Qt::AlignTop, rows[r][c]);
        }
    }
    painter.end();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const QList<QStringList> rows = movements(count);
    QWidget window;
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    bench::settle(&window);

    // From the call to the preview shown, and to the whole document there.
    double firstPage = -1, whole = -1, firstCpu = -1, wholeCpu = -1;
    int pages = 0;
    plat::PrintDocument doc;
    QElapsedTimer clock;
    struct FirstShow : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<plat::ReportPreview*>(o) && seen)
                std::exchange(seen, nullptr)();
            return false;
        }
    } watch;
    double cpu0 = 0;
    watch.seen = [&] {
        firstPage = clock.nsecsElapsed() / 1e6;
        firstCpu = cpuMs() - cpu0;
    };
    app.installEventFilter(&watch);
    plat::setModalHandler([&](QWidget* w) {
        whole = clock.nsecsElapsed() / 1e6;
        wholeCpu = cpuMs() - cpu0;
        if (auto* preview = qobject_cast<plat::ReportPreview*>(w)) {
            pages = preview->pageCount();
            doc = preview->shownDocument();
        }
        w->hide();
        return 0;
    });
    const qint64 pumpsBefore = plat::longWorkPumps();
    auto report = book(rows);
    cpu0 = cpuMs();
    clock.start();
    report->show(true);
    const qint64 pumps = plat::longWorkPumps() - pumpsBefore;
    if (firstPage < 0) {
        firstPage = whole;
        firstCpu = wholeCpu;
    }

    QTemporaryDir dir;
    QString error;
    // A second argument keeps the PDF there, to look at.
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("libro.pdf"));
    double cpu = cpuMs();
    const double pdf = bench::clockOnly([&] { plat::writePdf(path, doc, &error); });
    const double pdfCpu = cpuMs() - cpu;
    cpu = cpuMs();
    const double bareMs = bare(rows, pages);
    const double bareCpu = cpuMs() - cpu;

    std::printf("Cash book of %d movements, %d pages\n", count, pages);
    std::printf("                            %10s   %10s\n", "clock", "processor");
    std::printf("  first page shown          %10.0f ms %10.0f ms\n", firstPage, firstCpu);
    std::printf("  whole document shown      %10.0f ms %10.0f ms   (%lld pumps of the window's events)\n", whole,
                wholeCpu, static_cast<long long>(pumps));
    std::printf("  saved as PDF              %10.0f ms %10.0f ms\n", pdf, pdfCpu);
    std::printf("  bare QPdfWriter, same     %10.0f ms %10.0f ms\n", bareMs, bareCpu);
    std::printf("  whole document / bare: %.2f (clock), %.2f (processor)\n", bareMs > 0 ? whole / bareMs : 0,
                bareCpu > 0 ? wholeCpu / bareCpu : 0);
    return 0;
}
