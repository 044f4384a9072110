// A print meant for the printer: on paper when a printer is installed;
// without one, in the print preview, from where "Salva PDF..." keeps it and
// "Stampa..." says that no printer is installed. The global printer is
// left as it was, whatever the job did.
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "platform/printing/DataReport.h"
#include "platform/work/LongWork.h"
#include "platform/printing/TextPrint.h"
#include "platform/printing/ReportPreview.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PdfHold.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"
#include "LongTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

using namespace plat::testing;

namespace {

bool printLines(const QStringList& lines)
{
    plat::Printer& p = plat::printer();
    for (const QString& line : lines)
        p.print(line);
    p.endDoc();
    return true;
}

plat::PrintDocument twoPages()
{
    plat::PrintDocument doc;
    doc.name = QStringLiteral("Elenco");
    plat::PrintItem item;
    for (const char* text : {"prima", "seconda"}) {
        item.text = QString::fromLatin1(text);
        item.rect = QRectF(0, 0, 2000, 300);
        doc.pages.append(plat::PrintPage{{item}});
    }
    return doc;
}

// How the print roads are taken in the print-system test.
enum Road { PaperJob, TwoPaperJobs, DirectJob, NoPrinterPreviewAndPdf, PreviewPrintsCopies, PreviewPrintsToFile,
            PreviewSavesPdf, BandedReportShownAndSaved, PrinterMadeAndReset };

} // namespace

Q_DECLARE_METATYPE(Road)

class TstPrintJob : public QObject {
    Q_OBJECT

private slots:
    void onPaperWithAPrinter()
    {
        PrinterRecorder printer;
        ModalDriver modals;
        QVERIFY(plat::printOrPreview(QStringLiteral("Scheda"), [] { return printLines({"Codice: A1"}); }));
        QCOMPARE(modals.count(), 0);
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts(), QStringList{"Codice: A1"});
    }

    void previewWithoutPrinter()
    {
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        MsgBoxRecorder boxes;
        ModalDriver modals;
        QTemporaryDir dir;
        PreviewRecorder preview(modals, dir.filePath(QStringLiteral("scheda.pdf")));
        QVERIFY(plat::printOrPreview(QStringLiteral("Scheda A1"), [] {
            return printLines({"Codice: A1", "Descrizione: Alimentatore"});
        }));
        QVERIFY(preview.shown());
        QCOMPARE(preview.title(), QStringLiteral("Scheda A1"));
        QCOMPARE(preview.texts(), (QStringList{"Codice: A1", "Descrizione: Alimentatore"}));
        QVERIFY(preview.pdfText().contains(QStringLiteral("Descrizione: Alimentatore")));
        QCOMPARE(boxes.count(), 0);
        // The printer is again the one without a device.
        QCOMPARE(printer.count(), 0);
        QVERIFY(!plat::printerInstalled());
        QVERIFY(!plat::ignoreErrors([] { plat::printer().print(QStringLiteral("x")); }));
    }

    // "Stampa..." in the preview with no printer: the one message, nothing
    // printed; a file chosen in the printer dialog is still written.
    void printFromPreviewWithoutPrinter()
    {
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        MsgBoxRecorder boxes;
        ModalDriver modals;
        DialogRecorder dialogs;
        dialogs.answerPrinter({});
        QTemporaryDir dir;
        plat::PrinterChoice toFile;
        toFile.outputFileName = dir.filePath(QStringLiteral("stampa.pdf"));
        dialogs.answerPrinter(toFile);
        modals.onNext([](QWidget* w) {
            click(w, QStringLiteral("BtnStampa"));
            click(w, QStringLiteral("BtnStampa"));
        });
        plat::printOrPreview(QStringLiteral("Elenco"), [] { return printLines({"riga"}); });
        QCOMPARE(boxes.prompts(), QStringList{plat::kNoPrinter});
        QVERIFY(pdfText(toFile.outputFileName).contains(QStringLiteral("riga")));
    }

    // The print system is for paper: laying out, previewing and writing a
    // PDF never ask it; a print on paper asks it once, its copies included.
    void printSystemIsAskedOnlyForPaper_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("printed");
        QTest::newRow("a print on paper") << PaperJob << true << 1 << 1;
        QTest::newRow("two prints on paper") << TwoPaperJobs << true << 2 << 2;
        QTest::newRow("a job with no check before it") << DirectJob << true << 1 << 1;
        QTest::newRow("no printer: preview and its PDF") << NoPrinterPreviewAndPdf << false << 1 << 0;
        QTest::newRow("preview's Stampa with three copies") << PreviewPrintsCopies << true << 1 << 1;
        QTest::newRow("preview's Stampa to a file") << PreviewPrintsToFile << true << 0 << 0;
        QTest::newRow("preview's Salva PDF") << PreviewSavesPdf << true << 0 << 0;
        QTest::newRow("banded report shown and saved") << BandedReportShownAndSaved << true << 0 << 0;
        QTest::newRow("the printer made and reset") << PrinterMadeAndReset << true << 0 << 0;
    }
    void printSystemIsAskedOnlyForPaper()
    {
        QFETCH(Road, road);
        QFETCH(bool, installed);
        PrintSystemRecorder system;
        system.setNoPrinter(!installed);
        MsgBoxRecorder boxes;
        ModalDriver modals;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
        const auto job = [] { return printLines({"Codice: A1"}); };
        switch (road) {
        case PaperJob:
            QVERIFY(plat::printOrPreview(QStringLiteral("Scheda"), job));
            break;
        case TwoPaperJobs:
            QVERIFY(plat::printOrPreview(QStringLiteral("Scheda"), job));
            QVERIFY(plat::printOrPreview(QStringLiteral("Scheda"), job));
            break;
        case DirectJob:
            QVERIFY(job());
            break;
        case NoPrinterPreviewAndPdf: {
            PreviewRecorder preview(modals, pdf);
            QVERIFY(plat::printOrPreview(QStringLiteral("Scheda"), job));
            QVERIFY(preview.pdfText().contains(QStringLiteral("Codice: A1")));
            break;
        }
        case PreviewPrintsCopies: {
            plat::PrinterChoice three;
            three.copies = 3;
            dialogs.answerPrinter(three);
            plat::ReportPreview preview(twoPages(), QStringLiteral("Elenco"));
            QVERIFY(preview.printReport());
            QCOMPARE(system.documents().last().copies, 3);
            QCOMPARE(system.documents().last().pageCount(), 2);
            break;
        }
        case PreviewPrintsToFile: {
            plat::PrinterChoice toFile;
            toFile.copies = 3;
            toFile.outputFileName = pdf;
            dialogs.answerPrinter(toFile);
            plat::ReportPreview preview(twoPages(), QStringLiteral("Elenco"));
            QVERIFY(preview.printReport());
            // Every copy is in the file.
            QCOMPARE(pdfText(pdf).count(QStringLiteral("seconda")), 3);
            break;
        }
        case PreviewSavesPdf:
            dialogs.answerText(pdf);
            QVERIFY(plat::savePdfAs(twoPages(), QStringLiteral("Elenco")));
            QVERIFY(QFileInfo(pdf).size() > 0);
            QCOMPARE(dialogs.last().title, QStringLiteral("Salva \"Elenco\" come PDF"));
            break;
        case BandedReportShownAndSaved: {
            plat::DataReport report;
            report.addSection(plat::ReportSection::Detail, QStringLiteral("D"), 300);
            modals.onNext([](QWidget* w) { click(w, QStringLiteral("BtnPdf")); });
            dialogs.answerText(pdf);
            report.show();
            QCOMPARE(modals.count(), 1);
            QVERIFY(QFileInfo(pdf).size() > 0);
            break;
        }
        case PrinterMadeAndReset: {
            plat::Printer own(std::make_shared<plat::SystemPrinterBackend>());
            own.reset();
            plat::printer().reset();
            break;
        }
        }
        QTEST(system.lookups(), "asked");
        QTEST(system.count(), "printed");
        QCOMPARE(boxes.count(), 0);
    }

    // A print is alive from its click: while the print system is slow to
    // answer (a print server far away) the question waits on a thread of
    // its own and the window goes on with its events; the print then goes
    // on with the answer, on paper or in the preview.
    void aliveWhileThePrintSystemAnswers_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("a printer installed") << true;
        QTest::newRow("no printer") << false;
    }
    void aliveWhileThePrintSystemAnswers()
    {
        QFETCH(bool, installed);
        PrintSystemRecorder system;
        system.setNoPrinter(!installed);
        plat::PrintSystemHandler recorder = plat::setPrintSystemHandler({});
        std::atomic<QThread*> askedOn = nullptr;
        // The window's loop turns while the question waits: a slow print
        // server is held until the window has had its events kBeats times
        // meanwhile (or, asked on the window's thread, answers at once: the
        // test then fails on the thread, not on a wait).
        constexpr int kBeats = 10;
        HeldWork server;
        std::atomic<int> beats = 0;
        std::atomic<int> beatsAtAnswer = -1;
        plat::PrintSystemHandler slow = recorder;
        slow.find = [&](const QString& name) {
            askedOn = QThread::currentThread();
            server.hold();
            beatsAtAnswer = beats.load();
            return recorder.find(name);
        };
        plat::setPrintSystemHandler(slow);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MsgBoxRecorder boxes;
        ModalDriver modals;
        QTemporaryDir dir;
        PreviewRecorder preview(modals, dir.filePath(QStringLiteral("scheda.pdf")));
        // Each turn of the window's loop while the question waits.
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&] {
            if (server.waiting() && ++beats == kBeats)
                server.go();
        });
        bool printed = false, over = false;
        QTimer::singleShot(0, this, [&] {
            beat.start(0);
            printed = plat::printOrPreview(QStringLiteral("Scheda"), [] { return printLines({"Codice: A1"}); });
            beat.stop();
            over = true;
        });
        BRONTESA_WAIT_UNTIL(over, "the print never ended");
        plat::setPrintSystemHandler(recorder);
        QVERIFY(printed);
        QVERIFY(askedOn && askedOn != QThread::currentThread());
        QVERIFY2(beatsAtAnswer >= kBeats, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(beatsAtAnswer.load())));
        QCOMPARE(system.lookups(), 1);
        QCOMPARE(system.count(), installed ? 1 : 0);
        QCOMPARE(preview.shown(), !installed);
        QCOMPARE(boxes.count(), 0);
    }

    // A text print without a printer is alive from its click: its lines
    // are measured while the window takes its events, and the preview is
    // up before its first page is laid out: Esc there stops it, and no
    // preview stays.
    void textPrintAliveToItsPreview_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("shown") << false;
        QTest::newRow("Esc while its first page is drawn") << true;
    }
    void textPrintAliveToItsPreview()
    {
        QFETCH(bool, stopped);
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        QWidget window;
        window.show();
        QApplication::setActiveWindow(&window);
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("%1  Socio %1  Via Roma %1, 35100 Padova  Consigliere").arg(i, 5);
        const auto timing = plat::setLongWorkTiming(0, 0);
        qint64 atStart = -1, atFirstLine = -1;
        plat::LongWork::setStepHook([&](plat::LongWork& work) {
            if (work.text() == QLatin1String("Stampa in corso...") && atFirstLine < 0)
                atFirstLine = plat::longWorkPumps();
        });
        bool pressed = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // The preview is up before its first page is laid out: Esc there.
            plat::LongWork* work = plat::LongWork::current();
            QWidget* preview = work && work->panel() ? work->panel()->window() : nullptr;
            if (stopped && !pressed && work && work->text() == QLatin1String("Impaginazione in corso...") &&
                qobject_cast<plat::ReportPreview*>(preview)) {
                pressed = true;
                QTest::keyClick(preview, Qt::Key_Escape);
            }
        });
        watch.start(0);
        ModalDriver modals;
        QVERIFY(plat::previewInstead(QStringLiteral("Elenco soci"), [&] {
            atStart = plat::longWorkPumps();
            plat::TextPrintFont font;
            font.name = QStringLiteral("Lucida Console");
            QVERIFY(plat::printTextLines(lines, font));
        }));
        plat::LongWork::setStepHook({});
        plat::setLongWorkTiming(timing.first, timing.second);
        // Every line measured gave the window its events.
        QVERIFY2(atFirstLine - atStart >= lines.size(), qPrintable(QString::number(atFirstLine - atStart)));
        QCOMPARE(pressed, stopped);
        QCOMPARE(modals.count(), stopped ? 0 : 1);
    }

    // A text print of some 300,000 lines without a printer keeps the
    // window's loop turning in every phase. Its lines are read and
    // measured a slice at a time; its pages are laid out a slice at a
    // time, the preview up before the first slice, showing the first pages
    // from the first slice on,
    // while the user already turns them (or stops the rest with the
    // preview's "Annulla": no preview then); closing it lets its pages go
    // on a worker thread, not the window's.
    void longTextPrintInSlices_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("shown whole") << false;
        QTest::newRow("\"Annulla\" while its pages are laid out") << true;
    }
    void longTextPrintInSlices()
    {
        QFETCH(bool, stopped);
        constexpr int kLines = 300000;
        WithoutPrinter machine;
        const QString text = customersText(kLines);
        const int slices = kLines / plat::textPrintSlice();
        const auto timing = plat::setLongWorkTiming(0, 0);
        int measured = 0, laidOut = 0;
        int shownAt = -1, turnedTo = 0, barsInWindow = -1, barsInPreview = -1;
        qint64 pumpsMeasuring = -1, pumpsLaying = -1, pumpsBefore = plat::longWorkPumps();
        QPointer<plat::ReportPreview> preview;
        plat::LongWork::setStepHook([&](plat::LongWork& work) {
            if (work.text() != QLatin1String("Impaginazione in corso...")) {
                ++measured;
                return;
            }
            if (++laidOut == 1) {
                pumpsMeasuring = plat::longWorkPumps() - pumpsBefore;
                pumpsBefore = plat::longWorkPumps();
                preview = qobject_cast<plat::ReportPreview*>(work.panel() ? work.panel()->window() : nullptr);
                if (preview && preview->isVisible())
                    shownAt = preview->pageCount();
            } else if (laidOut == 10 && preview) {
                // The next page, clicked where drawn while the rest come.
                clickWhereDrawn(preview, preview->findChild<QWidget*>(QStringLiteral("BtnSuccessiva")));
                turnedTo = preview->currentPage();
                // One bar for the one piece of work: the preview's.
                barsInWindow = 0;
                for (QWidget* bar : workBarsShown(&machine.window))
                    barsInWindow += bar->window() == &machine.window;
                barsInPreview = int(workBarsShown(preview).size());
            } else if (laidOut == 20 && stopped && preview) {
                stopWork(preview, QStringLiteral("Annulla"));
            }
            pumpsLaying = plat::longWorkPumps() - pumpsBefore;
        });
        ModalDriver modals;
        int pages = 0;
        qint64 freedBefore = -1;
        modals.onNext([&](QWidget* w) {
            auto* shown = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(shown);
            pages = shown->pageCount();
            QCOMPARE(shown->document().page(pages - 1).texts().last(),
                     QStringLiteral("CL%1  Cliente %1  Via Roma %2, Padova  0,00").arg(kLines).arg(kLines % 97));
            freedBefore = plat::valuesFreedLater();
        });
        QVERIFY(plat::previewInstead(QStringLiteral("Elenco clienti"), [&] {
            plat::TextPrintFont font;
            font.name = QStringLiteral("Lucida Console");
            font.size = 8;
            QVERIFY(plat::printPlainText(text, font));
        }));
        plat::LongWork::setStepHook({});
        plat::setLongWorkTiming(timing.first, timing.second);
        // Read and measured a slice at a time, the window's loop turning.
        QVERIFY2(measured >= slices, qPrintable(QString::number(measured)));
        QVERIFY(pumpsMeasuring >= slices);
        // Shown before its first slice is laid out.
        QCOMPARE(shownAt, 0);
        QVERIFY2(laidOut >= (stopped ? 20 : slices), qPrintable(QString::number(laidOut)));
        QVERIFY(pumpsLaying >= laidOut - 1);
        QCOMPARE(turnedTo, 2);
        QCOMPARE(barsInWindow, 0);
        QCOMPARE(barsInPreview, 2); // its bar and its "Annulla"
        QCOMPARE(modals.count(), stopped ? 0 : 1);
        QVERIFY(!preview);
        if (!stopped) {
            QVERIFY(pages > 1000 && shownAt < pages / 100);
            // The pages went to a worker thread to be freed.
            QVERIFY(plat::valuesFreedLater() > freedBefore);
        }
    }

    // A job that fails or stops with an error leaves the printer as it was.
    void failedJobRestoresThePrinter()
    {
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        ModalDriver modals;
        plat::printer().setDocumentName(QStringLiteral("prima"));
        QVERIFY(!plat::ignoreErrors([] {
            plat::printOrPreview(QStringLiteral("Scheda"), []() -> bool {
                plat::printer().print(QStringLiteral("mezza"));
                plat::raise(plat::ErrInvalidCall);
                return true;
            });
        }));
        QCOMPARE(modals.count(), 0);
        QVERIFY(!plat::printerInstalled());
        QCOMPARE(plat::printer().documentName(), QStringLiteral("prima"));
        QVERIFY(!plat::printer().isPrinting());
    }
};

QTEST_MAIN(TstPrintJob)
#include "tst_printjob.moc"
