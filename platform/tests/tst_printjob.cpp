// A print meant for the printer: on paper when a printer is installed;
// without one, in the print preview, from where "Salva PDF..." keeps it and
// "Stampa..." says that no printer is installed. The global printer is
// left as it was, whatever the job did.
#include "platform/MsgBox.h"
#include "platform/PrintJob.h"
#include "platform/Printer.h"
#include "platform/ReportPreview.h"
#include "platform/RuntimeError.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QTemporaryDir>
#include <QTest>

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

} // namespace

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
