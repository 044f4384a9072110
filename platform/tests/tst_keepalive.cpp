// No handler outlives its window: a window closed under a handler's modal
// box, however the handler was entered, is deleted once it has returned.
// Run under the programs' own application, whose hold this is.
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace plat;

class TstKeepAlive : public QObject {
    Q_OBJECT
private slots:
    void handlerKeepsItsWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("button clicked from code") << "button";
        QTest::newRow("action triggered from code") << "action";
        QTest::newRow("action's shortcut") << "shortcut";
        QTest::newRow("timer") << "timer";
    }

    // A handler whose window is closed under its modal box, entered with
    // no event of the window on the stack: the window stays whole until
    // the handler returns, and goes right after.
    void handlerKeepsItsWindow()
    {
        QFETCH(QString, entry);
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* b = new FCommand(window);
        auto* action = new QAction(window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window->addAction(action);
        bool whole = false, after = false;
        const auto handler = [&] {
            whole = plat::testing::closeUnderModal(window);
            after = !window.isNull() && window->isHidden();
        };
        connect(b, &FCommand::Click, b, handler);
        onTriggered(action, window, handler);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (entry == QLatin1String("button"))
            b->click();
        else if (entry == QLatin1String("action"))
            action->trigger();
        else if (entry == QLatin1String("shortcut"))
            QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        else
            QTimer::singleShot(0, window, [&] { guard([&] { handler(); }); });
        BRONTESA_WAIT_UNTIL(whole, "the handler never ran to its end");
        QVERIFY(after);
        plat::testing::settle();
        QVERIFY(window.isNull());
    }

    void previewKeepsItselfUnderItsDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("\"Stampa...\" to a file") << "BtnStampa";
        QTest::newRow("\"Salva PDF...\"") << "BtnPdf";
    }

    // A preview left open beside its window, its command clicked from
    // code, closed while the command's dialog is up: the command goes on
    // with the preview's pages whole, and the preview goes right after.
    void previewKeepsItselfUnderItsDialogs()
    {
        QFETCH(QString, button);
        struct Blank : PageSource {
            int pageCount() const override { return 2; }
            PrintPage page(int) const override { return {}; }
        };
        PrintDocument document;
        document.source = std::make_shared<Blank>();
        QPointer<ReportPreview> preview = new ReportPreview(document, QStringLiteral("Anteprima di stampa"));
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("stampa.pdf"));
        int asked = 0;
        bool whole = false;
        const auto closeUnder = [&] {
            ++asked;
            whole = plat::testing::closeUnderModal(preview);
        };
        const PrinterDialogHandler printers = setPrinterDialogHandler([&](const PrinterChoice&) {
            closeUnder();
            PrinterChoice toFile;
            toFile.outputFileName = path;
            return std::optional<PrinterChoice>(toFile);
        });
        const FileDialogHandler files = setFileDialogHandler([&](const FileDialogCall&) {
            closeUnder();
            return path;
        });
        preview->findChild<QPushButton*>(button)->click();
        setPrinterDialogHandler(printers);
        setFileDialogHandler(files);
        QCOMPARE(asked, 1);
        QVERIFY(whole);
        QVERIFY(QFileInfo(path).size() > 0);
        plat::testing::settle();
        QVERIFY(preview.isNull());
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstKeepAlive)
#include "tst_keepalive.moc"
