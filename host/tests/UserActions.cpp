/*
 * Sets up a whole host session and acts in it with simulated clicks and keys. start must succeed
 * before printToPdf, which presses the print button, reads the recorded launch and runs the
 * previewer inside the test with those arguments. A failed check marks the test and returns, so
 * callers ask currentTestFailed before going on.
 */
#include "host/tests/UserActions.h"

#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/Ui.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include <QAction>
#include <QFile>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace host::testing {

void Workday::start()
{
    boxes = std::make_unique<plat::testing::MsgBoxRecorder>(plat::vbYes);
    modals = std::make_unique<plat::testing::ModalDriver>();
    printer = std::make_unique<plat::testing::PrinterRecorder>();
    printer->setNoPrinter(true);
    processes = std::make_unique<plat::testing::ProcessRecorder>();
    host::HostWindow::registerInstalledModules();
    host = std::make_unique<host::HostWindow>();
    host->resize(1280, 1024);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    // Called ahead of QVERIFY2, so the boxes it raised are already recorded when the failure text
    // is built.
    const bool ready = host->checkDatabase();
    QVERIFY2(ready, qPrintable(boxes->prompts().join(QLatin1String(" / "))));
    host->buildMenus();
}

QString Workday::printToPdf(QWidget* screen, const QString& pdf)
{
    const int started = processes->count();
    press(plat::testing::control(screen, QStringLiteral("Command4")));
    // The check macros leave with a plain return, which a function returning QString cannot have;
    // the lambda takes it instead.
    [&] { QVERIFY2(boxes->prompts().isEmpty(), qPrintable(boxes->prompts().join(QLatin1String(" / ")))); }();
    // One press starts exactly one program: a count of 2 must become 3.
    [&] { QCOMPARE(processes->count(), started + 1); }();
    if (QTest::currentTestFailed())
        return {};
    std::unique_ptr<stampiro::Form1> preview(stampiro::startPreviewer(processes->last().arguments));
    [&] { QVERIFY(preview); }();
    if (!preview)
        return {};
    // An older file must not pass for this export when its text is read.
    QFile::remove(pdf);
    plat::testing::DialogRecorder dialogs;
    dialogs.answerSave(pdf, 1);
    preview->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    [&] { QVERIFY2(boxes->prompts().isEmpty(), qPrintable(boxes->prompts().join(QLatin1String(" / ")))); }();
    preview->close();
    processes->finish();
    return plat::testing::pdfText(pdf);
}

void Workday::stop()
{
    host.reset();
    plat::testing::settle();
    processes.reset();
    printer.reset();
    modals.reset();
    boxes.reset();
}

void press(QWidget* c)
{
    QVERIFY2(c->isVisible() && c->isEnabled(), qPrintable(c->objectName()));
    if (QApplication::activeWindow() != c->window()) {
        c->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c->window()));
    }
    plat::testing::clickWhereDrawn(c->window(), c);
    plat::testing::settle();
}

void keys(QWidget* box, const QString& text, bool selectAll)
{
    press(box);
    // A failed check in press returns only from press, so the failure is looked up here.
    if (QTest::currentTestFailed())
        return;
    // The focus may sit on a child of the box, such as a combo's edit line, and the keys go there.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && (focus == box || box->isAncestorOf(focus)),
             qPrintable(box->objectName() + QLatin1String(" has not the focus: ") +
                        (focus ? focus->objectName() + QLatin1Char(' ') + focus->metaObject()->className()
                               : QStringLiteral("none"))));
    if (selectAll)
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Tab);
    plat::testing::settle();
}

} // namespace host::testing
