// A save that meets another workstation's write waits with the window
// alive: it paints, hears "Annulla" and Esc, writes once the other
// workstation is done, and says the database is in use when the wait runs
// out or the user stops it, with nothing written; the retry writes.
#include "HostScreens.h"

#include "base/services/ServiceModules.h"
#include "framework/DataAccess.h"
#include "platform/Factory.h"
#include "platform/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace plat::testing;

namespace {

// Turns of the window's loop a live wait gives at least: it takes its
// events every ~40 ms of a wait of a second or more; a wait on the
// window's thread without them gives none.
constexpr int kLeastTurns = 3;

// Each turn of the window's loop from the making of the watch (a timer
// due at every turn).
class Turns {
public:
    Turns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_count; });
        m_timer.start(0);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");

} // namespace

class TstBusyWait : public QObject, HostScreens {
    Q_OBJECT

    // Magazzino › Prestazioni, "Nuovo...", a description typed.
    QWidget* newService()
    {
        QWidget* s = open(QStringLiteral("BRT2Base.Prestazioni"));
        press(s, QStringLiteral("BtnNuovo"));
        typeIn(s, QStringLiteral("Descrizione"), QStringLiteral("Collaudo"));
        return s;
    }
    QString saved() { return sql(QStringLiteral("select count(*) from prestazioni where Descrizione = 'Collaudo'")); }

private slots:
    void initTestCase() { plat::registerClass(QStringLiteral("BRT2Base.Prestazioni"), [] { return new BRT2Base::Prestazioni; }); }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] { BRT2Base::resetServiceScreens(); });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // The lock outlasts the wait: the window stays alive throughout, then
    // the message; once the other workstation is done, "Salva" again writes.
    void waitRunsOutWithTheWindowAlive()
    {
        Datovia::DataAccess::setBusyTimeout(1500);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase());
        Turns turns;
        QElapsedTimer took;
        took.start();
        press(s, QStringLiteral("BtnSalva"));
        // A lower bound: load only makes the wait longer.
        QVERIFY2(took.elapsed() >= 1400, qPrintable(QString::number(took.elapsed())));
        QVERIFY2(turns.count() >= kLeastTurns, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(turns.count())));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->calls().first().prompt, kBusy);
        QCOMPARE(saved(), QStringLiteral("0"));
        // The bar went with the wait.
        QVERIFY(!m_host->findChild<QWidget*>(QStringLiteral("LongWork")));

        other.release();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(saved(), QStringLiteral("1"));
    }

    // The other workstation finishes during the wait: the save goes on.
    void waitEndsWhenTheOtherWorkstationIsDone_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("writing") << int(DatabaseHolder::Writing);
        QTest::newRow("exclusive") << int(DatabaseHolder::Exclusive);
    }
    void waitEndsWhenTheOtherWorkstationIsDone()
    {
        QFETCH(int, mode);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Mode(mode));
        QTimer::singleShot(600, [&] { other.release(); });
        Turns turns;
        press(s, QStringLiteral("BtnSalva"));
        QVERIFY2(turns.count() >= kLeastTurns, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(turns.count())));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(saved(), QStringLiteral("1"));
    }

    // "Annulla" on the bar, or Esc, ends the wait at once: the message,
    // nothing written, and the retry writes.
    void userStopsTheWait_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Annulla") << false;
        QTest::newRow("Esc") << true;
    }
    void userStopsTheWait()
    {
        QFETCH(bool, escape);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase());
        bool stopped = false;
        qint64 pumpsAtStop = 0;
        // Once the bar shows, the user stops the wait.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla"));
            if (stopped || !cancel || !cancel->isVisible())
                return;
            stopped = true;
            pumpsAtStop = plat::longWorkPumps();
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_host.get(),
                                Qt::Key_Escape);
            else
                clickWhereDrawn(m_host.get(), cancel);
        });
        watch.start();
        press(s, QStringLiteral("BtnSalva"));
        watch.stop();
        QVERIFY(stopped);
        // At once: the wait gave the window no further turn of its loop
        // (it would give it one every ~40 ms to the end of its timeout).
        QVERIFY2(plat::longWorkPumps() - pumpsAtStop <= 1,
                 qPrintable(QString::number(plat::longWorkPumps() - pumpsAtStop)));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->calls().first().prompt, kBusy);
        QCOMPARE(saved(), QStringLiteral("0"));

        other.release();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(saved(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstBusyWait)
#include "tst_busy_wait.moc"
