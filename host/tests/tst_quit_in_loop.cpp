// The host closed while an event loop of the toolkit runs inside one of its
// screens (the month menu of a date box's calendar, a popup menu): the
// program ends, and no window outlives it. The program runs as the host's
// own does, in a process of its own: its application's loop is the one
// that ends, and the sanitizer build reports any window left at exit.
#include "host/HostWindow.h"

#include "functions/association/AssociationModule.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace plat::testing;

namespace {

const QString kEvents = QStringLiteral("BRT2Funzioni.CEventi");

// The calendar a date box shows, once shown: the box's drop-down arrow
// at its right edge as the user clicks it, else the keys that open it.
QCalendarWidget* openCalendar(QWidget* box)
{
    const auto shown = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* calendar = qobject_cast<QCalendarWidget*>(w); calendar && calendar->isVisible())
                return calendar;
        return static_cast<QCalendarWidget*>(nullptr);
    };
    clickWhereDrawn(box->window(), box, QPoint(box->width() - 4, box->height() / 2));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        if (QCalendarWidget* calendar = shown())
            return calendar;
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key, modifiers);
    }
    return shown();
}

// What the program in the child process does: a screen with date boxes
// opened in the host, a calendar's month menu opened, and the host closed
// from inside the menu's loop, as the user closes its window. Says on its
// output what it reached and what was left once its loop ended.
int runProgram(int argc, char** argv, const QString& how)
{
    TestFolder folder;
    plat::GuardedApplication app(argc, argv);
    MsgBoxRecorder boxes(plat::vbOK);
    ModalDriver modals;
    plat::registerClass(kEvents, [] { return new BRT2Funzioni::CEventi; });
    QPointer<QWidget> screen, popup, wizard;
    QPointer<host::HostWindow> host;
    int code = -1;
    {
        host::HostWindow window;
        host = &window;
        window.resize(1024, 768);
        window.show();
        const auto inMenu = [&](QWidget* where, const QString& name) {
            QWidget* box = where ? control(where, name) : nullptr;
            QCalendarWidget* calendar = box ? openCalendar(box) : nullptr;
            auto* month = calendar ? calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")) : nullptr;
            if (!month) {
                std::printf("no month button\n");
                app.exit(2);
                return;
            }
            std::printf("calendar shown\n");
            // Inside the menu's own loop the host is closed: straight away,
            // or from a popup menu of its own opened in there.
            QTimer::singleShot(0, &app, [&] {
                popup = QApplication::activePopupWidget();
                if (qobject_cast<QMenu*>(popup))
                    std::printf("menu shown\n");
                if (how != QLatin1String("context")) {
                    window.close();
                    return;
                }
                QMenu menu(&window);
                menu.addAction(QStringLiteral("Voce"));
                QTimer::singleShot(0, &app, [&] { window.close(); });
                menu.exec(window.mapToGlobal(QPoint(100, 100)));
            });
            QTest::mousePress(month, Qt::LeftButton);
            if (month)
                QTest::mouseRelease(month, Qt::LeftButton);
        };
        QTimer::singleShot(0, &app, [&] {
            screen = window.openModule(kEvents);
            settle();
            if (how != QLatin1String("wizard")) {
                inMenu(screen, QStringLiteral("TxtDataFine"));
                return;
            }
            // The events' wizard, a modal window of its own: its date box.
            modals.onNext([&](QWidget* shown) {
                wizard = shown;
                inMenu(wizard, QStringLiteral("DataInizio"));
            });
            clickWhereDrawn(&window, control(screen, QStringLiteral("FCommand3")));
        });
        code = app.exec();
        std::printf("loop ended with %d\n", code);
    }
    // The program's main returns here: nothing of it may be left.
    std::printf("screen %s\n", screen ? "left" : "gone");
    std::printf("popup %s\n", popup ? "left" : "gone");
    std::printf("wizard %s\n", wizard ? "left" : "gone");
    std::printf("windows left: %d\n", int(QApplication::topLevelWidgets().size()));
    std::fflush(stdout);
    return code;
}

} // namespace

class TstQuitInLoop : public QObject {
    Q_OBJECT

private slots:
    void closedInsideMonthMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its window closed") << "window";
        QTest::newRow("a popup menu of the host inside the month menu, then its window closed") << "context";
        QTest::newRow("the month menu of a modal wizard's date box, its window closed") << "wizard";
    }
    // The program ends at once, with nothing of it left: the screen, the
    // calendar and its menu deleted before main returns.
    void closedInsideMonthMenu()
    {
        QFETCH(QString, how);
        QProcess program;
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program"), how});
        QVERIFY(program.waitForFinished(-1));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(out.contains(QStringLiteral("calendar shown")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("menu shown")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("loop ended with 0")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("screen gone")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("popup gone")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("wizard gone")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("windows left: 0")), qPrintable(out));
        // Under the sanitizers a leak at exit ends the program with an error.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(err.right(6000)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLatin1(argv[2]));
    QApplication app(argc, argv);
    TstQuitInLoop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_in_loop.moc"
