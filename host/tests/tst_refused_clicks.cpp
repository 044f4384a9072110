// A refused click as a user makes it: the press and the release come from
// the window system's queue into the host's window and go through the
// program's own application, as in the host. The refusal is shown once,
// where the toolkit called the screen, and the toolkit's delivery of the
// click runs to its end: under the sanitizers nothing leaks and the
// program ends cleanly. The calendar button of a date box opens the
// calendar whatever the box shows.
#include "HostScreens.h"

#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/work/Guard.h"
#include "platform/work/Handlers.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/ToolkitFrames.h"
#include "platform/testing/Ui.h"
#include "statistics/Modules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace plat::testing;

namespace {

// A left click where control is drawn, sent to its top window as the
// window system sends it.
void userClick(QWidget* control, QPoint inside = {-1, -1})
{
    if (inside.x() < 0)
        inside = control->rect().center();
    QWidget* top = control->window();
    QWindow* window = top->windowHandle();
    QVERIFY(window);
    const QPoint at = control->mapTo(top, inside);
    QVERIFY2(top->childAt(at) == control || control->isAncestorOf(top->childAt(at)),
             qPrintable(control->objectName() + QStringLiteral(" is covered")));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    settle();
}

} // namespace

class TstRefusedClicks : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }

    static void typeOver(QWidget* box, const QString& keys)
    {
        focusByClick(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        keyStrokes(box, keys);
    }

private slots:
    void initTestCase() { offer<BRT2Statistiche::Clienti>("BRT2Statistiche.Clienti"); }
    void init()
    {
        startHost();
        sql("insert into Clienti (Codice, Cognome, [Ragione sociale]) values ('CL00001', 'P1', 'P1');"
            "insert into fatture (data, [Tipo di documento], NDOC, Destinatario, CodCliente, totale) values "
            "('2026-03-15', 'Fattura', 1, 'P1', 'CL00001', 100)");
    }
    void cleanup()
    {
        // No refusal crossed the toolkit's frames on its way to the guard.
        const QStringList crossed = plat::testing::errorsThroughToolkit();
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(u'\n')));
        closeHost([] { BRT2Statistiche::resetScreens(); });
    }

    // A handler that a control's event calls takes its error before the
    // signal's emission, which is the toolkit's: connected as the screens
    // connect theirs, the refusal crosses no frame of the toolkit on its
    // way to be shown. Connected the plain way it would cross the
    // emission, and the watch sees it.
    void handlerErrorStopsBeforeTheSignal_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("as screens connect handlers") << false;
        QTest::newRow("the plain way") << true;
    }
    void handlerErrorStopsBeforeTheSignal()
    {
        QFETCH(bool, plain);
        QWidget window;
        window.resize(240, 120);
        auto* button = new FCommand(QStringLiteral("Prova"), &window);
        button->setGeometry(20, 20, 120, 30);
        int ran = 0;
        const auto refuse = [&ran] {
            ++ran;
            plat::raise(plat::ErrRefused, QStringLiteral("Rifiutato."));
        };
        if (plain)
            QObject::connect(button, &FCommand::Click, &window, refuse);
        else
            plat::on(button, &FCommand::Click, &window, refuse);
        // A later handler of the same click runs all the same.
        plat::on(button, &FCommand::Click, &window, [&ran] { ran += 10; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_boxes->clear();
        userClick(button);
        QCOMPARE(said(), QStringLiteral("Rifiutato."));
        const QStringList crossed = plat::testing::errorsThroughToolkit();
        if (plain) {
            // The signal's emission, in the toolkit's core library, and
            // where the error was raised on its way there.
            QVERIFY2(crossed.join(u'|').contains(QStringLiteral("libQt6Core")), qPrintable(crossed.join(u'|')));
            QVERIFY2(crossed.join(u'|').contains(QStringLiteral("plat::raise(")),
                     qPrintable(crossed.join(u'|')));
        } else {
            QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(u'\n')));
            QCOMPARE(ran, 11);
        }
    }

    // "Esegui..." with a day its month lacks: refused once, naming the
    // field, no report; the next clicks act as before.
    void refusedRunFromTheWindowSystem()
    {
        QWidget* s = open(QStringLiteral("BRT2Statistiche.Clienti"));
        QVERIFY(s);
        typeOver(control(s, QStringLiteral("DTPicker2")), QStringLiteral("15032026"));
        typeOver(control(s, QStringLiteral("DTPicker1")), QStringLiteral("31022026"));
        m_boxes->clear();
        // A later receiver of the button's click: reached only when the
        // toolkit's delivery of the click runs to its end.
        int delivered = 0;
        connect(control<QAbstractButton>(s, QStringLiteral("Command1")), &QAbstractButton::clicked, this,
                [&] { ++delivered; });
        userClick(control(s, QStringLiteral("Command1")));
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(said().contains(QStringLiteral("\"Data iniziale\"")) && said().contains(QStringLiteral("31/02/2026")),
                 qPrintable(said()));
        QCOMPARE(delivered, 1);
        QCOMPARE(text(s, QStringLiteral("Text1")), QString());

        // Corrected, the same click runs the statistic.
        m_boxes->clear();
        typeOver(control(s, QStringLiteral("DTPicker1")), QStringLiteral("15032026"));
        userClick(control(s, QStringLiteral("Command1")));
        QCOMPARE(said(), QString());
        QCOMPARE(delivered, 2);
        QVERIFY2(text(s, QStringLiteral("Text1")).contains(QStringLiteral("CL00001")),
                 qPrintable(text(s, QStringLiteral("Text1"))));
    }

    // The calendar button opens the calendar on the date shown, or on
    // this month while the box shows no date of the calendar; a digit
    // typed past the end is refused at once and leaves nothing behind.
    void calendarButtonAlwaysOpens_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("refusedKeys"); // messages while typing
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("a whole date") << "15032026" << 0 << QDate(2026, 3, 15);
        QTest::newRow("a digit past the end") << "150320261" << 1 << QDate(2026, 3, 15);
        QTest::newRow("a slash past the end") << "15/03/2026/" << 1 << QDate(2026, 3, 15);
        QTest::newRow("a day its month lacks") << "31022026" << 0 << QDate();
        QTest::newRow("half a date") << "1503" << 0 << QDate();
    }
    void calendarButtonAlwaysOpens()
    {
        QFETCH(QString, keys);
        QFETCH(int, refusedKeys);
        QFETCH(QDate, opensOn);
        QWidget* s = open(QStringLiteral("BRT2Statistiche.Clienti"));
        QVERIFY(s);
        auto* box = control<DTPicker>(s, QStringLiteral("DTPicker1"));
        m_boxes->clear();
        typeOver(box, keys);
        QVERIFY2(m_boxes->count() == refusedKeys, qPrintable(said()));
        for (int press = 0; press < 2; ++press) {
            userClick(box->findChild<QToolButton*>(QStringLiteral("qt_calendar_drop")));
            QVERIFY2(m_boxes->count() == refusedKeys, qPrintable(said()));
            QCalendarWidget* calendar = box->calendarWidget();
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), opensOn.isValid() ? opensOn : plat::today());
            calendar->window()->close();
            settle();
            QVERIFY(!calendar->isVisible());
        }
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstRefusedClicks)
#include "tst_refused_clicks.moc"
