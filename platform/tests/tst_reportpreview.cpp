#include "platform/printing/DataReport.h"
#include "platform/tests/ReportFixture.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace plat;
using plat::testing::DialogRecorder;
using plat::testing::ModalDriver;
using plat::testing::pdfPageCount;
using plat::testing::TestFolder;
using plat::testing::workBarsShown;

using namespace plat::testing::report;

class TstReportPreview : public QObject {
    Q_OBJECT
private slots:
    void previewSavesAndPrints()
    {
        TestFolder folder;
        fillTmp(folder, 12);
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("elenco"));
        const QString printed = out.filePath(QStringLiteral("stampato.pdf"));
        ModalDriver windows;
        DialogRecorder dialogs;
        dialogs.answerText(saved);
        PrinterChoice toFile;
        toFile.outputFileName = printed;
        dialogs.answerPrinter(toFile);
        QSize shownSize;
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            QVERIFY(preview);
            shownSize = preview->size();
            QCOMPARE(preview->pageCount(), 3);
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnSuccessiva")), Qt::LeftButton);
            QCOMPARE(preview->currentPage(), 2);
            preview->showPage(99);
            QCOMPARE(preview->currentPage(), 3);
            QCOMPARE(preview->pageImage(1, 100).width(), qRound(11906 / 15.0));
            QCOMPARE(preview->pageImage(1, 50).width(), qRound(11906 / 30.0));
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnPdf")), Qt::LeftButton);
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnStampa")), Qt::LeftButton);
        });
        DataReport r = personList();
        r.caption = QStringLiteral("Elenco clienti");
        r.windowWidth = 9915;
        r.windowHeight = 7440;
        r.loadTmp();
        r.show();
        QCOMPARE(windows.count(), 1);
        QCOMPARE(windows.shown().first().title, QStringLiteral("Elenco clienti"));
        QCOMPARE(shownSize, QSize(661, 496));
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.calls()[0].kind, DialogRecorder::Save);
        QCOMPARE(dialogs.calls()[1].kind, DialogRecorder::Printer);
        QCOMPARE(pdfPageCount(saved + ".pdf"), 3);
        QCOMPARE(pdfPageCount(printed), 3);
    }

    void previewReportsFailures()
    {
        plat::testing::MsgBoxRecorder boxes;
        ModalDriver windows;
        DialogRecorder dialogs;
        dialogs.answerText(QStringLiteral("/nonexistent/folder/x.pdf"));
        PrinterChoice toFile;
        toFile.outputFileName = QStringLiteral("/nonexistent/folder/y.pdf");
        dialogs.answerPrinter(toFile);
        int pages = 0;
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            pages = preview->pageCount();
            QVERIFY(!preview->savePdf());
            QVERIFY(!preview->printReport());
        });
        DataReport r;
        r.addSection(ReportSection::Detail, QStringLiteral("D"), 300);
        r.show();
        QCOMPARE(pages, 1);
        QCOMPARE(boxes.count(), 2);
        // A print to a file that cannot be written says why, as a save does.
        QCOMPARE(boxes.calls()[1].prompt,
                 QStringLiteral("Impossibile salvare il file y.pdf: la cartella non esiste: scegliere un'altra cartella."));
        QCOMPARE(boxes.calls()[1].icon(), int(vbCritical));

        // A cancelled printer dialog prints nothing and says nothing.
        windows.onNext([](QWidget* w) { QVERIFY(!qobject_cast<ReportPreview*>(w)->printReport()); });
        r.show();
        QCOMPARE(windows.count(), 2);
        QCOMPARE(boxes.count(), 2);
    }

    // A long report is laid out and drawn a page at a time, its window
    // given its events at each page; the preview shows, and takes its
    // events, before its first page is laid out (a report that prints the
    // page count lays out every page first), and the pages arrive in it,
    // the count printed right on each.
    void pagesStepByStep_data()
    {
        QTest::addColumn<bool>("pageTotal");
        QTest::newRow("without the page count") << false;
        QTest::newRow("with the page count") << true;
    }
    void pagesStepByStep()
    {
        QFETCH(bool, pageTotal);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        r.loadTmp();
        // What the preview held when it was first given its events (or
        // came up with the work done).
        qint64 pumpsAtFirstSight = -1;
        int firstSeenPages = -1;
        const auto sight = [&](ReportPreview* preview, bool up) {
            if (firstSeenPages < 0 && up) {
                firstSeenPages = preview->pageCount();
                pumpsAtFirstSight = longWorkPumps();
            }
        };
        ModalDriver windows;
        PrintDocument shown;
        qint64 pumpsAtEnd = 0;
        bool firstPageOnSheet = false;
        windows.onNext([&](QWidget* w) {
            pumpsAtEnd = longWorkPumps();
            auto* preview = qobject_cast<ReportPreview*>(w);
            sight(preview, true);
            shown = preview->document();
            // The sheet shown blank at first shows the first page once it came.
            const auto* sheet = qobject_cast<QLabel*>(w->findChild<QScrollArea*>(QStringLiteral("Foglio"))->widget());
            firstPageOnSheet = sheet->pixmap().toImage().convertToFormat(QImage::Format_RGB32) ==
                               preview->pageImage(1, preview->zoom()).convertToFormat(QImage::Format_RGB32);
        });
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (const QList<ReportPreview*> previews = openPreviews(); !previews.isEmpty())
                sight(previews.first(), previews.first()->isVisible());
        });
        watch.start(0);
        const qint64 before = longWorkPumps();
        r.show();
        const int pages = 200;
        QCOMPARE(shown.pageCount(), pages);
        QVERIFY(firstPageOnSheet);
        // A step a page laid out; pages are drawn when shown, not as steps.
        QVERIFY2(pumpsAtEnd - before >= pages, qPrintable(QString::number(pumpsAtEnd - before)));
        // With the page count it comes up laid out whole; else at once,
        // given its events before its first page is laid out.
        QCOMPARE(firstSeenPages, pageTotal ? pages : 0);
        if (pageTotal)
            QVERIFY(pumpsAtFirstSight - before >= pages);
        const QString last = pageTotal ? QStringLiteral("Pagina %1 di %1").arg(pages) : QStringLiteral("Pagina %1").arg(pages);
        QVERIFY(shown.pages.first().findText(pageTotal ? QStringLiteral("Pagina 1 di 200") : QStringLiteral("Pagina 1")));
        QVERIFY(shown.pages.last().findText(last));
        QVERIFY(shown.pages.last().findText(QStringLiteral("Cliente 1000")));
        QVERIFY(shown.pages.last().findText(QStringLiteral("Fine elenco")));
        // The same pages as the document drawn at once.
        const PrintDocument whole = r.document();
        QCOMPARE(whole.pageCount(), pages);
        for (int p : {0, 1, pages / 2, pages - 1})
            QCOMPARE(shown.pages[p].texts(), whole.pages[p].texts());
    }

    // Saving the preview as PDF and printing it, on a file or on paper,
    // give the window its events at every page.
    void exportAndPrintStepByStep()
    {
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 500);
        Owner owner;
        QTemporaryDir out;
        plat::testing::PrintSystemRecorder paper;
        DialogRecorder dialogs;
        dialogs.answerText(out.filePath(QStringLiteral("salvato.pdf")));
        PrinterChoice toFile;
        toFile.outputFileName = out.filePath(QStringLiteral("stampato.pdf"));
        dialogs.answerPrinter(toFile);
        PrinterChoice onPaper;
        onPaper.printerName = QStringLiteral("Ufficio");
        dialogs.answerPrinter(onPaper);
        ModalDriver windows;
        QList<qint64> pumps;
        int pages = 0;
        windows.onNext([&](QWidget* w) {
            pages = qobject_cast<ReportPreview*>(w)->pageCount();
            for (const char* button : {"BtnPdf", "BtnStampa", "BtnStampa"}) {
                const qint64 before = longWorkPumps();
                QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
                pumps << longWorkPumps() - before;
            }
        });
        DataReport r = personList();
        r.loadTmp();
        r.show();
        QCOMPARE(pages, 100);
        QCOMPARE(pumps.size(), 3);
        for (qint64 n : pumps)
            QVERIFY2(n >= pages, qPrintable(QString::number(n)));
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("salvato.pdf"))), pages);
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("stampato.pdf"))), pages);
        QCOMPARE(paper.count(), 1);
        QCOMPARE(paper.documents().first().pageCount(), pages);
    }

    // "Annulla", Esc or closing the window in any phase of a print stops
    // it there: no preview stays, no file is written or replaced, nothing
    // goes to paper, and no failure is reported.
    void stoppedInEachPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("how");
        for (const char* phase : {"reading", "laying out", "laying out into the preview", "saving as PDF",
                                  "printing on a file", "printing on paper"})
            for (const char* how : {"Annulla", "Esc", "close"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(phase), QLatin1String(how))))
                    << QString::fromLatin1(phase) << QString::fromLatin1(how);
    }
    void stoppedInEachPhase()
    {
        QFETCH(QString, phase);
        QFETCH(QString, how);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("elenco.pdf"));
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("vecchio");
        }
        plat::testing::PrintSystemRecorder paper;
        plat::testing::MsgBoxRecorder boxes;
        DialogRecorder dialogs;
        ModalDriver windows;
        PrinterChoice choice;
        if (phase == QLatin1String("printing on a file"))
            choice.outputFileName = pdf;
        else
            choice.printerName = QStringLiteral("Ufficio");
        if (phase == QLatin1String("saving as PDF"))
            dialogs.answerText(pdf);
        else
            dialogs.answerPrinter(choice);
        const bool fromPreview = phase == QLatin1String("saving as PDF") || phase.startsWith(QLatin1String("printing"));
        if (fromPreview)
            windows.onNext([&](QWidget* w) {
                const char* button = phase == QLatin1String("saving as PDF") ? "BtnPdf" : "BtnStampa";
                QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            });
        const QString text = phase == QLatin1String("reading")         ? QStringLiteral("Lettura dei dati della stampa...")
                             : phase == QLatin1String("saving as PDF") ? QStringLiteral("Salvataggio del PDF in corso...")
                             : fromPreview                             ? QStringLiteral("Stampa in corso...")
                                                                       : QStringLiteral("Impaginazione in corso...");
        const Where where = phase == QLatin1String("laying out")                    ? Where::Owner
                            : phase == QLatin1String("laying out into the preview") ? Where::Preview
                                                                                    : Where::Anywhere;
        DuringWork during(text, where, [&](QWidget* window, QWidget* annulla) {
            if (how == QLatin1String("Annulla"))
                plat::testing::clickWhereDrawn(window, annulla);
            else if (how == QLatin1String("Esc"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
        DataReport r = personList();
        if (phase == QLatin1String("laying out into the preview"))
            withoutPageCount(r);
        r.loadTmp();
        QCOMPARE(r.rowCount(), phase == QLatin1String("reading") ? 0 : 1000);
        r.show();
        QVERIFY(during.acted());
        QCOMPARE(windows.count(), fromPreview ? 1 : 0);
        plat::testing::settle();
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(owner.form.isVisible());
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("vecchio"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("elenco.pdf")});
        QCOMPARE(paper.count(), 0);
        // Saved over the older file only once the user said so; stopped, nothing else is said.
        QCOMPARE(boxes.prompts(), phase == QLatin1String("saving as PDF")
                                      ? QStringList{QStringLiteral("Il file «elenco.pdf» esiste già. Sostituirlo?")}
                                      : QStringList());
    }

    // The preview keeps where each band of each page goes, not drawn
    // pages: showing a long report draws the page on screen only, and a
    // page drawn from the layout is the page the report draws at once.
    void previewKeepsTheLayout_data() { pagesStepByStep_data(); }
    void previewKeepsTheLayout()
    {
        QFETCH(bool, pageTotal);
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        // A text that grows its row, and one that shrinks to fit.
        scratchSql(folder, QStringLiteral("UPDATE Tmp SET [Ragione sociale] = 'Officina meccanica e carrozzeria dei "
                                          "fratelli Bianchi di Bianchi Mario, Luigi e Giovanni' WHERE rowid % 7 = 0"));
        r.loadTmp();
        ModalDriver windows;
        PrintDocument kept;
        qint64 drawnWhileUp = -1;
        const qint64 before = reportPagesDrawn();
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            drawnWhileUp = reportPagesDrawn() - before;
            kept = preview->shownDocument();
            // Another page shown is drawn then.
            preview->showPage(3);
        });
        r.show();
        QVERIFY(kept.source);
        QVERIFY(kept.pages.isEmpty());
        const int pages = kept.pageCount();
        QVERIFY2(pages >= 200, qPrintable(QString::number(pages)));
        // The page on screen, and nothing else.
        QCOMPARE(drawnWhileUp, 1);
        QCOMPARE(reportPagesDrawn() - before, 2);

        const PrintDocument whole = r.document();
        QCOMPARE(whole.pageCount(), pages);
        for (int p : {0, 1, 2, pages / 2, pages - 1}) {
            const PrintPage drawn = kept.page(p);
            const PrintPage atOnce = whole.pages[p];
            QCOMPARE(drawn.items.size(), atOnce.items.size());
            for (int i = 0; i < drawn.items.size(); ++i) {
                const PrintItem& a = drawn.items[i];
                const PrintItem& b = atOnce.items[i];
                QCOMPARE(a.kind, b.kind);
                QCOMPARE(a.rect, b.rect);
                QCOMPARE(a.text, b.text);
                QCOMPARE(a.font, b.font);
                QCOMPARE(a.color, b.color);
            }
        }
        QVERIFY(kept.page(pages - 1).findText(pageTotal ? QStringLiteral("Pagina %1 di %1").arg(pages)
                                                        : QStringLiteral("Pagina %1").arg(pages)));
        QVERIFY(kept.page(pages - 1).findText(QStringLiteral("Fine elenco")));
    }

    // After a modal preview has closed no window is active: the next
    // print still shows its bar in the window it was asked from, and Esc
    // there stops it.
    void printAfterAClosedPreview_data()
    {
        QTest::addColumn<bool>("windowGiven");
        QTest::newRow("the window the print is asked from") << true;
        QTest::newRow("no window given") << false;
    }
    void printAfterAClosedPreview()
    {
        QFETCH(bool, windowGiven);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 300);
        Owner owner;
        DataReport r = personList();
        if (windowGiven)
            r.window = &owner.form;
        r.loadTmp();
        ModalDriver windows;
        r.show();
        QCOMPARE(windows.count(), 1);
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QWidget* barIn = nullptr;
        DuringWork during(QStringLiteral("Impaginazione in corso..."), Where::Owner, [&](QWidget* window, QWidget*) {
            barIn = window;
            QTest::keyClick(window, Qt::Key_Escape);
        });
        r.show();
        QVERIFY(during.acted());
        QCOMPARE(barIn, &owner.form);
        QCOMPARE(windows.count(), 1);
        plat::testing::settle();
        QVERIFY(openPreviews().isEmpty());
    }

    // When a print's work ends its bar goes with it, whatever window the
    // work leaves open: the preview as it comes up (laid out whole first,
    // or with its pages arriving into it, modal or beside its window), a
    // PDF saved from it, and the message of a save that failed.
    void barGoesWithItsWork_data()
    {
        QTest::addColumn<bool>("pageTotal");
        QTest::addColumn<bool>("modal");
        QTest::newRow("laid out whole, then shown") << true << true;
        QTest::newRow("shown at once, its pages following") << false << true;
        QTest::newRow("left open beside its window") << false << false;
    }
    void barGoesWithItsWork()
    {
        QFETCH(bool, pageTotal);
        QFETCH(bool, modal);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        QTemporaryDir out;
        DialogRecorder dialogs;
        dialogs.answerText(out.filePath(QStringLiteral("elenco.pdf")));
        dialogs.answerText(QStringLiteral("/nonexistent/folder/x.pdf"));
        QPointer<ReportPreview> preview;
        // Where a bar or "Annulla" still showed, or a work was still under way.
        QStringList barsAt;
        const auto look = [&](const QString& when) {
            const qsizetype bars = workBarsShown(&owner.form).size() + (preview ? workBarsShown(preview).size() : 0);
            if (bars > 0 || LongWork::current())
                barsAt << when;
        };
        QStringList told;
        const MsgBoxHandler previous = setMsgBoxHandler([&](const MsgBoxCall& call) {
            told << call.prompt;
            look(QStringLiteral("the message of a failed save"));
            return int(vbOK);
        });
        const auto use = [&](ReportPreview* shown) {
            preview = shown;
            plat::testing::settle();
            look(QStringLiteral("the preview up"));
            for (int save = 0; save < 2; ++save) {
                plat::testing::clickWhereDrawn(preview, preview->findChild<QPushButton*>(QStringLiteral("BtnPdf")));
                plat::testing::settle();
                look(QStringLiteral("after \"Salva PDF...\""));
            }
        };
        ModalDriver windows;
        windows.onNext([&](QWidget* w) { use(qobject_cast<ReportPreview*>(w)); });
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        r.window = &owner.form;
        r.loadTmp();
        r.show(modal);
        if (!modal) {
            QCOMPARE(openPreviews().size(), 1);
            use(openPreviews().first());
            preview->close();
        }
        setMsgBoxHandler(previous);
        QVERIFY(preview.isNull() || !preview->isVisible());
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("elenco.pdf"))), 200);
        QCOMPARE(told.size(), 1);
        QCOMPARE(barsAt, QStringList());
    }

    // A text fitted to its box (shrunk until it fits) is drawn whole in
    // the preview at every zoom, as in the PDF: its glyphs stay inside the
    // box it was fitted to, neither cut nor over the next one.
    void textsWholeAtEveryZoom_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {50, 75, 100, 150, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom))) << zoom;
    }
    void textsWholeAtEveryZoom()
    {
        QFETCH(int, zoom);
        DataReport r;
        auto& detail = r.addSection(ReportSection::Detail, QStringLiteral("Dettaglio"), 240);
        detail.addTextBox(QStringLiteral("Descrizione"), 1474, 0, 1440, 240, QStringLiteral("Descrizione"));
        detail.addTextBox(QStringLiteral("Importo"), 2914, 0, 1440, 240, QStringLiteral("Importo")).alignment =
            Qt::AlignRight;
        QList<QStringList> rows;
        for (int i = 1; i <= 55; ++i)
            rows << QStringList{QStringLiteral("Pagamento fornitore %1").arg(i * i * 13 % 997),
                                QStringLiteral("%1,%2").arg(i * 7919 % 100000).arg(i % 100, 2, 10, QLatin1Char('0'))};
        rows << QStringList{QStringLiteral("Pagamento fornitore 4"), QStringLiteral("1.234.567,89")}
             << QStringList{QStringLiteral("Pagamento fornitore 496"), QStringLiteral("0,10")};
        r.setData({QStringLiteral("Descrizione"), QStringLiteral("Importo")}, rows);
        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        const PrintPage page = doc.page(0);
        int shrunk = 0;
        for (const PrintItem& item : page.items)
            if (item.kind == PrintItem::Text && item.font.pointSizeF() < r.font.pointSizeF())
                ++shrunk;
        QVERIFY(shrunk > 0);
        QCOMPARE(plat::testing::textsPastTheirBox(page, doc.setup, zoom).join(QLatin1Char(10)), QString());
    }

    // A preview made hears its first events before its first page is
    // drawn (a page of text takes a while): the sheet shows blank, then
    // the page.
    void firstEventsBeforeTheFirstPage()
    {
        struct Watched : PageSource {
            const bool* turned = nullptr;
            mutable bool drawnBeforeEvents = false;
            mutable bool drawn = false;
            int pageCount() const override { return 1; }
            PrintPage page(int) const override
            {
                drawn = true;
                drawnBeforeEvents = drawnBeforeEvents || !*turned;
                PrintPage p;
                PrintItem text;
                text.rect = QRectF(0, 0, 4000, 300);
                text.text = QStringLiteral("Vendite per cliente");
                text.font = QFont(QStringLiteral("Arial"), 12);
                text.color = Qt::black;
                p.items << text;
                return p;
            }
        };
        bool turned = false;
        auto source = std::make_shared<Watched>();
        source->turned = &turned;
        PrintDocument document;
        document.source = source;
        QTimer::singleShot(0, this, [&] { turned = true; });
        ReportPreview preview(document, QStringLiteral("Anteprima di stampa"));
        preview.show();
        BRONTESA_WAIT_UNTIL(source->drawn, "the preview never drew its first page");
        QVERIFY(!source->drawnBeforeEvents);
        const auto* sheet =
            qobject_cast<QLabel*>(preview.findChild<QScrollArea*>(QStringLiteral("Foglio"))->widget());
        QCOMPARE(sheet->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 preview.pageImage(1, preview.zoom()).convertToFormat(QImage::Format_RGB32));
    }

    // The preview's toolbar shows every caption whole on a 1024 x 768
    // screen, in the window size a report asks for, as a long report's
    // pages arrive until the count has five digits.
    void toolbarCaptionsWhole()
    {
        struct Blank : PageSource {
            int pages = 1;
            int pageCount() const override { return pages; }
            PrintPage page(int) const override { return {}; }
        };
        plat::testing::FixedScreen screen({1024, 768});
        auto source = std::make_shared<Blank>();
        PrintDocument document;
        document.source = source;
        ReportPreview preview(document, QStringLiteral("Anteprima di stampa"));
        // The cash book's 9915 x 7440 twips.
        preview.resize(661, 496);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const auto cut = [&] {
            QStringList out;
            for (QWidget* w : preview.findChildren<QWidget*>()) {
                const bool captioned = qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                       qobject_cast<QSpinBox*>(w) ||
                                       (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
                if (captioned && w->isVisible() && w->width() < w->sizeHint().width())
                    out << QStringLiteral("%1 %2: %3 < %4")
                               .arg(w->objectName(), qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString())
                               .arg(w->width())
                               .arg(w->sizeHint().width());
            }
            return out;
        };
        QCOMPARE(cut(), QStringList());
        source->pages = 50001;
        preview.morePages();
        plat::testing::settle();
        QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("LblPagine"))->text(), QStringLiteral("di 50001"));
        QCOMPARE(cut(), QStringList());
        QVERIFY(preview.width() <= 1024);
        preview.showPage(50001);
        QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("SpinPagina"))->text(), QStringLiteral("50001"));
        QCOMPARE(cut(), QStringList());
    }

};

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
