// Screens closed from inside an event loop that one of their own children
// runs: the calendar's month menu of a date box, the same inside a modal
// wizard, a message box, a modal preview. The screen is closed by its
// host frame, by its own "Chiudi" or by closing the host; it must stay
// whole until the child's handler has returned, and go right after it.
// The program's own application runs the events, as in the host.
#include "HostScreens.h"

#include "functions/association/AssociationModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QCalendarWidget>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace plat::testing;

namespace {
const QString kEvents = QStringLiteral("BRT2Funzioni.CEventi");
}

class TstNestedLoops : public QObject, HostScreens {
    Q_OBJECT

    enum Opener { CalendarMenu, WizardCalendarMenu, MessageBox, ModalPreview };
    enum Closer { HostFrame, Chiudi, HostClosed };

    QPointer<QWidget> m_screen;
    QPointer<QMdiSubWindow> m_sub;
    // What the close inside the loop left.
    bool m_closed = false;
    bool m_aliveInLoop = false;
    bool m_hiddenInLoop = false;
    bool m_menuShown = false;
    QPointer<QWidget> m_reopened;

    void closeScreen(Closer closer)
    {
        m_closed = true;
        switch (closer) {
        case HostFrame:
            m_sub->close();
            break;
        case Chiudi:
            // The button as a click reaches it, whatever loop runs.
            QTest::mouseClick(control(m_screen, QStringLiteral("BtnChiudi")), Qt::LeftButton);
            break;
        case HostClosed:
            m_host->close();
            break;
        }
        // Every deferred delete that may run here, runs.
        settle();
        m_aliveInLoop = !m_screen.isNull();
        m_hiddenInLoop = m_screen && !m_screen->isVisible();
        // Opened again meanwhile it is a new screen, never the closing one.
        if (closer != HostClosed)
            m_reopened = m_host->openModule(kEvents);
    }

    // Clicks the month button of a date box's calendar, as a user opens
    // it: its menu runs an event loop, and the screen is closed in there.
    void closeInsideCalendarMenu(QWidget* window, const QString& box, Closer closer)
    {
        auto* picker = control<DTPicker>(window, box);
        QVERIFY(picker);
        // The drop-down arrow at the box's right edge.
        clickWhereDrawn(picker->window(), picker, QPoint(picker->width() - 4, picker->height() / 2));
        QCalendarWidget* calendar = picker->calendarWidget();
        QVERIFY(calendar && calendar->isVisible());
        QPointer<QToolButton> month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month && month->isVisible());
        m_menuShown = false;
        QTimer::singleShot(0, this, [this, closer] {
            m_menuShown = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
            closeScreen(closer);
            // The user leaves the menu, and the calendar.
            for (int i = 0; i < 2; ++i)
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
        });
        QTest::mousePress(month, Qt::LeftButton);
        if (month)
            QTest::mouseRelease(month, Qt::LeftButton);
        QVERIFY(m_menuShown);
    }

private slots:
    void init()
    {
        plat::registerClass(kEvents, [] { return new BRT2Funzioni::CEventi; });
        startHost();
        sql("insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) "
            "values ('Sede', '2026-03-05', '2026-03-05', 'Assemblea')");
        m_closed = m_aliveInLoop = m_hiddenInLoop = false;
        m_reopened = nullptr;
        m_screen = open(kEvents);
        QVERIFY(m_screen);
        for (QMdiSubWindow* sub : m_host->frame()->subWindowList())
            if (sub->widget() == m_screen)
                m_sub = sub;
        QVERIFY(m_sub);
    }
    void cleanup() { closeHost(); }

    void closedInsideChildLoop_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("closer");
        const std::pair<const char*, Opener> openers[] = {{"calendar menu", CalendarMenu},
                                                          {"wizard's calendar menu", WizardCalendarMenu},
                                                          {"message box", MessageBox},
                                                          {"modal preview", ModalPreview}};
        const std::pair<const char*, Closer> closers[] = {
            {"host frame", HostFrame}, {"Chiudi", Chiudi}, {"host closed", HostClosed}};
        for (const auto& [openerName, opener] : openers)
            for (const auto& [closerName, closer] : closers)
                QTest::addRow("%s, %s", openerName, closerName) << int(opener) << int(closer);
    }
    void closedInsideChildLoop()
    {
        QFETCH(int, opener);
        QFETCH(int, closer);
        const auto how = Closer(closer);
        switch (Opener(opener)) {
        case CalendarMenu:
            closeInsideCalendarMenu(m_screen, QStringLiteral("TxtDataFine"), how);
            break;
        case WizardCalendarMenu:
            m_modals->onNext([&](QWidget* wizard) { closeInsideCalendarMenu(wizard, QStringLiteral("DataInizio"), how); });
            press(m_screen, QStringLiteral("FCommand3"));
            break;
        case MessageBox: {
            // The box's own loop, as a real box runs it; then "No".
            const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall&) {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    closeScreen(how);
                    loop.quit();
                });
                loop.exec();
                return plat::vbNo;
            });
            press(m_screen, QStringLiteral("BtnElimina"));
            plat::setMsgBoxHandler(previous);
            break;
        }
        case ModalPreview:
            m_modals->onNext([&](QWidget*) {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    closeScreen(how);
                    loop.quit();
                });
                loop.exec();
            });
            press(m_screen, QStringLiteral("FCommand4"));
            break;
        }
        QVERIFY(m_closed);
        QVERIFY2(m_aliveInLoop, "the screen was deleted inside its own child's event loop");
        QVERIFY(m_hiddenInLoop);
        if (how != HostClosed) {
            QVERIFY(m_reopened);
            QVERIFY(m_reopened != m_screen);
        }
        // Once the handler has returned the screen goes, with its frame.
        settle();
        QVERIFY(m_screen.isNull());
        BRONTESA_WAIT_UNTIL(m_sub.isNull(), "the screen's frame never went");
        // The event the box asked about is still there.
        QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("1"));
    }

    // A screen closed outside any loop of its own goes as before.
    void closedOutsideAnyLoop()
    {
        press(m_screen, QStringLiteral("BtnChiudi"));
        settle();
        QVERIFY(m_screen.isNull());
        QVERIFY(m_sub.isNull());
        QVERIFY(m_host->frame()->subWindowList().isEmpty());
    }
};

int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstNestedLoops test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nested_loops.moc"
