// The preview of a long text print saved as a PDF, apart from the other
// print jobs: painting its thousand pages is most of what a run of them
// costs.
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ReportPreview.h"
#include "platform/printing/TextPrint.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PdfHold.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/Ui.h"
#include "LongTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace plat::testing;

class TstLongPdf : public QObject {
    Q_OBJECT

    // A file already where the PDF goes: what a stopped save must keep.
    static bool oldFileAt(const QString& path)
    {
        QFile old(path);
        return old.open(QIODevice::WriteOnly) && old.write("il file di prima") > 0;
    }
    // The text printed as the customers' list, shown in the preview.
    static bool previewed(const QString& text)
    {
        return plat::previewInstead(QStringLiteral("Elenco clienti"), [&] {
            plat::TextPrintFont font;
            font.name = QStringLiteral("Lucida Console");
            font.size = 8;
            QVERIFY(plat::printPlainText(text, font));
        });
    }

private slots:
    // The preview of a text print of some 300,000 lines saved as a PDF:
    // its pages are drawn a page a step and painted into the file on a
    // thread of their own, the window's loop turning while they are
    // painted and while the file is ended; "Annulla" at either moment
    // leaves the file that was there as it was, and nothing beside it.
    void longTextPreviewSavedAsPdf_data()
    {
        pdfHoldRows(40);
    }
    void longTextPreviewSavedAsPdf()
    {
        QFETCH(int, heldAt);
        QFETCH(bool, stopped);
        constexpr int kLines = 300000;
        WithoutPrinter machine;
        const QString text = customersText(kLines);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("clienti.pdf"));
        QVERIFY(oldFileAt(path));
        DialogRecorder dialogs;
        dialogs.answerText(path);
        MsgBoxRecorder boxes;
        int pages = 0;
        int steps = 0;
        bool held = false;
        qint64 turns = 0;
        ModalDriver modals;
        modals.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            pages = preview->pageCount();
            const auto timing = plat::setLongWorkTiming(0, 0);
            LongWorkSteps counted;
            PdfHold hold(heldAt, [&] {
                if (stopped)
                    stopWork(preview, QStringLiteral("Annulla"));
            });
            clickWhereDrawn(preview, preview->findChild<QWidget*>(QStringLiteral("BtnPdf")));
            plat::setLongWorkTiming(timing.first, timing.second);
            steps = counted.byPhase.value(QStringLiteral("Salvataggio del PDF in corso..."));
            held = hold.held();
            turns = hold.turns();
        });
        QVERIFY(previewed(text));
        QCOMPARE(modals.count(), 1);
        QVERIFY(pages > 1000);
        // Held there, the painting waited while the window took its events.
        QVERIFY(held);
        QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
        // Only the question before the old file is replaced.
        QCOMPARE(boxes.prompts().join(QLatin1Char('|')), QStringLiteral("Il file «clienti.pdf» esiste già. Sostituirlo?"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clienti.pdf")});
        if (stopped) {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("il file di prima"));
            return;
        }
        // A step a page drawn.
        QVERIFY2(steps >= pages, qPrintable(QString::number(steps)));
        QCOMPARE(pdfPageCount(path), pages);
    }

    // "Annulla" while pages are painted, then the painter held as it ends
    // its file: the window goes on taking its events until the painter is
    // done, and the file that was there stays as it was.
    void afterAnnullaTheWindowTurnsWhileThePainterEnds()
    {
        WithoutPrinter machine;
        const QString text = customersText(20000);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("clienti.pdf"));
        QVERIFY(oldFileAt(path));
        DialogRecorder dialogs;
        dialogs.answerText(path);
        MsgBoxRecorder boxes;
        bool stopHeld = false, endHeld = false;
        qint64 turnsAtEnd = 0;
        ModalDriver modals;
        modals.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            QVERIFY(preview->pageCount() > 20);
            const auto timing = plat::setLongWorkTiming(0, 0);
            PdfHold atEnd(-1);
            PdfHold atPage(10, [&] { stopWork(preview, QStringLiteral("Annulla")); });
            clickWhereDrawn(preview, preview->findChild<QWidget*>(QStringLiteral("BtnPdf")));
            plat::setLongWorkTiming(timing.first, timing.second);
            stopHeld = atPage.held();
            endHeld = atEnd.held();
            turnsAtEnd = atEnd.turns();
        });
        QVERIFY(previewed(text));
        QCOMPARE(modals.count(), 1);
        QVERIFY(stopHeld);
        QVERIFY(endHeld);
        QVERIFY2(turnsAtEnd >= 3, qPrintable(QString::number(turnsAtEnd)));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("il file di prima"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clienti.pdf")});
    }
};

QTEST_MAIN(TstLongPdf)
#include "tst_long_pdf.moc"
