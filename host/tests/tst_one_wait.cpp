// One action of the user's waits for another workstation once: its
// statements share one wait, "Annulla" ends the whole action, a read that
// could not be made is no answer (no upgrade started, no engine text), and
// a statement reached from inside another's wait fails at once without
// ending that wait.
#include "HostScreens.h"

#include "base/articles/ArticlesModule.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/services/ServiceModules.h"
#include "framework/access/DataAccess.h"
#include "platform/work/BusyWait.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/Ui.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace plat::testing;

namespace {

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");

// Every message said so far, one per line.
QString joined(const QStringList& prompts)
{
    return prompts.join(QLatin1Char('\n'));
}

} // namespace

class TstOneWait : public QObject, HostScreens {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Fatture>("BRT2Base.Fatture");
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
    }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetScreens();
            BRT2Base::resetDocumentScreen();
            BRT2Base::resetArticlesScreen();
            BRT2Base::resetServiceScreens();
        });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // A screen whose opening reads many things, opened while another
    // workstation holds the database past the wait: one wait, one message
    // naming the screen, no engine text, and no upgrade begun on the way;
    // once the database is free the same pick opens it.
    void openingWaitsOnceAndTellsOnce_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("Clienti") << QStringLiteral("BRT2Base.Clienti");
        QTest::newRow("Fatture") << QStringLiteral("BRT2Base.Fatture|Fattura");
        QTest::newRow("Articoli") << QStringLiteral("BRT2Base.Articoli");
        QTest::newRow("Prestazioni") << QStringLiteral("BRT2Base.Prestazioni");
    }
    void openingWaitsOnceAndTellsOnce()
    {
        QFETCH(QString, module);
        constexpr int kTimeout = 600;
        Datovia::DataAccess::setBusyTimeout(kTimeout);
        const QString schema = sql(QStringLiteral("select group_concat(sql, '|') from sqlite_master"));
        QStringList barTexts;
        plat::LongWork::setStepHook({});
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* text = m_host->findChild<QWidget*>(QStringLiteral("LongWorkText")))
                barTexts << text->property("text").toString();
        });
        watch.start();
        QPointer<QWidget> s;
        const qint64 waitsBefore = plat::busyWaitsBegun();
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            s = open(module);
        }
        watch.stop();
        const qint64 waits = plat::busyWaitsBegun() - waitsBefore;
        QVERIFY(!s);
        QVERIFY2(waits >= 1 && waits <= 2, qPrintable(QStringLiteral("%1 waits").arg(waits)));
        QCOMPARE(m_boxes->count(), 1);
        const QString said = joined(m_boxes->prompts());
        QVERIFY2(said.startsWith(kBusy) && said.contains(QStringLiteral("non è stato aperto")), qPrintable(said));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        for (const QString& text : std::as_const(barTexts))
            QVERIFY2(!text.contains(QStringLiteral("Aggiornamento")), qPrintable(text));
        QCOMPARE(sql(QStringLiteral("select group_concat(sql, '|') from sqlite_master")), schema);

        s = open(module);
        QVERIFY(s);
        QCOMPARE(m_boxes->count(), 1);
    }

    // "Annulla" during an opening's wait ends the whole opening at once:
    // no further statement of it waits again.
    void annullaEndsTheWholeAction()
    {
        Datovia::DataAccess::setBusyTimeout(60000);
        const auto timing = plat::setLongWorkTiming(0, 10);
        bool stopped = false;
        qint64 waitsAtStop = 0;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla"));
            if (stopped || !cancel || !cancel->isVisible())
                return;
            stopped = true;
            waitsAtStop = plat::busyWaitsBegun();
            clickWhereDrawn(m_host.get(), cancel);
        });
        watch.start();
        QPointer<QWidget> s;
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            s = open(QStringLiteral("BRT2Base.Fatture|Fattura"));
        }
        watch.stop();
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY(stopped);
        QVERIFY(!s);
        QCOMPARE(plat::busyWaitsBegun(), waitsAtStop);
        QCOMPARE(m_boxes->count(), 1);
    }

    // A timer's turn inside an opening's wait reaches another screen: its
    // statements fail at once, quietly, and the outer wait goes on whole:
    // its bar stays its own to its end, and the action still tells once.
    void statementInsideAnotherWaitLeavesItWhole()
    {
        Datovia::DataAccess::setBusyTimeout(2000);
        const auto timing = plat::setLongWorkTiming(0, 10);
        DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QPointer<QWidget> inner;
        bool innerTried = false;
        bool barLeftWhileWaiting = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")))
                return;
            if (!innerTried) {
                innerTried = true;
                inner = m_host->openModule(QStringLiteral("BRT2Base.Clienti"));
                barLeftWhileWaiting = !m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla"));
            }
        });
        watch.start();
        QPointer<QWidget> s = open(QStringLiteral("BRT2Base.Fatture|Fattura"));
        watch.stop();
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY(innerTried);
        QVERIFY(!inner);
        QVERIFY(!barLeftWhileWaiting);
        QVERIFY(!s);
        QVERIFY2(m_boxes->count() == 1, qPrintable(joined(m_boxes->prompts())));
        QVERIFY2(joined(m_boxes->prompts()).startsWith(kBusy), qPrintable(joined(m_boxes->prompts())));
        QVERIFY(!m_host->findChild<QWidget*>(QStringLiteral("LongWork")));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstOneWait)
#include "tst_one_wait.moc"
