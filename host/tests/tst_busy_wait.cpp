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

// The wait itself answers every ~40 ms; the margin is for a test machine
// busy with other tests, still far from the seconds a frozen wait took.
constexpr qint64 kMostGap = 300;

// The longest time the window's thread went without running its events,
// from the making of the watch.
class EventGaps {
public:
    EventGaps()
    {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
        m_timer.start();
    }
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed()); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_longest = 0;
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
        EventGaps gaps;
        QElapsedTimer took;
        took.start();
        press(s, QStringLiteral("BtnSalva"));
        QVERIFY2(took.elapsed() >= 1400, qPrintable(QString::number(took.elapsed())));
        QVERIFY2(gaps.longest() < kMostGap, qPrintable(QStringLiteral("%1 ms without events").arg(gaps.longest())));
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
        EventGaps gaps;
        press(s, QStringLiteral("BtnSalva"));
        QVERIFY2(gaps.longest() < kMostGap, qPrintable(QStringLiteral("%1 ms without events").arg(gaps.longest())));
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
        // Once the bar shows, the user stops the wait.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla"));
            if (stopped || !cancel || !cancel->isVisible())
                return;
            stopped = true;
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_host.get(),
                                Qt::Key_Escape);
            else
                clickWhereDrawn(m_host.get(), cancel);
        });
        watch.start();
        QElapsedTimer took;
        took.start();
        press(s, QStringLiteral("BtnSalva"));
        watch.stop();
        QVERIFY(stopped);
        QVERIFY2(took.elapsed() < 2500, qPrintable(QString::number(took.elapsed())));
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
