// Long work: its window shows a bar and "Annulla" at its foot, goes on
// painting while the work runs, takes no other input meanwhile, and the
// work stops when the user presses "Annulla", Esc or closes the window.
#include "platform/work/LongWork.h"
#include "platform/testing/PaintCounter.h"
#include "platform/testing/Ui.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace plat;
using plat::testing::PaintCounter;

namespace {

struct Window {
    QWidget form;
    QPushButton* other = new QPushButton(QStringLiteral("Altro"), &form);
    int otherClicks = 0;
    Window()
    {
        form.resize(400, 300);
        other->setGeometry(10, 10, 100, 30);
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
};

// Runs steps of work, doing what at step 5 from an event that arrives
// while the work runs (as a user's would); the steps done.
int runSteps(QWidget* window, int steps, const std::function<void(LongWork&)>& what)
{
    LongWork work(window, QStringLiteral("Elaborazione..."));
    work.setTotal(steps);
    for (int i = 1; i <= steps; ++i) {
        if (i == 5)
            QTimer::singleShot(0, [&] { what(work); });
        if (!work.progress(i))
            return i;
    }
    return steps;
}

} // namespace

class TstLongWork : public QObject {
    Q_OBJECT
    std::pair<int, int> m_timing;

private slots:
    void init() { m_timing = setLongWorkTiming(0, 0); }
    void cleanup() { setLongWorkTiming(m_timing.first, m_timing.second); }

    // The bar stands at the window's foot, follows the work and is painted
    // while the work runs, as is the rest of the window.
    void barShownAndPainted()
    {
        Window w;
        PaintCounter form(&w.form);
        int barPaints = -1, formPaints = -1, value = -1;
        QRect place;
        runSteps(&w.form, 10, [&](LongWork& work) {
            auto* bar = work.panel()->findChild<QProgressBar*>(QStringLiteral("LongWorkBar"));
            auto* counter = new PaintCounter(bar);
            const int before = form.paints();
            w.form.update();
            bar->update();
            // A later step's events: what was asked has been painted.
            QTimer::singleShot(0, [&, counter, bar, before] {
                barPaints = counter->paints();
                formPaints = form.paints() - before;
                value = bar->value();
                place = work.panel()->geometry();
                delete counter;
            });
        });
        QVERIFY(formPaints > 0);
        QVERIFY(barPaints > 0);
        QVERIFY2(value >= 500 && value <= 1000, qPrintable(QString::number(value)));
        QCOMPARE(place.bottom(), w.form.height() - 1);
        QCOMPARE(place.width(), w.form.width());
        // Gone with the work.
        QVERIFY(w.form.findChildren<QProgressBar*>().isEmpty());
    }

    // Work that is the engine walking rows moves its bar with the rows
    // walked, whatever steps it reports between them; once it counts its
    // own steps, the bar follows those.
    void barFollowsTheRowsWalked()
    {
        Window w;
        LongWork work(&w.form, QStringLiteral("Elaborazione..."));
        work.setRowsToWalk(1000);
        QVERIFY(LongWork::keepGoing(500));
        QVERIFY(work.progress(10));
        auto* bar = work.panel()->findChild<QProgressBar*>(QStringLiteral("LongWorkBar"));
        QVERIFY(work.keepOn());
        QCOMPARE(bar->value(), 500);
        QVERIFY(LongWork::keepGoing(750));
        QCOMPARE(bar->value(), 750);
        work.setTotal(100);
        QVERIFY(work.progress(10));
        QVERIFY(LongWork::keepGoing(900));
        QCOMPARE(bar->value(), 100);
    }

    // A window made larger or smaller while the work runs keeps the bar at
    // its foot, across its whole width.
    void barFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(900, 700);
        QTest::newRow("smaller") << QSize(300, 200);
    }
    void barFollowsTheWindow()
    {
        QFETCH(QSize, size);
        Window w;
        QRect place;
        runSteps(&w.form, 10, [&](LongWork& work) {
            w.form.resize(size);
            QTimer::singleShot(0, [&] { place = work.panel()->geometry(); });
        });
        QCOMPARE(place.bottom(), size.height() - 1);
        QCOMPARE(place.width(), size.width());
    }

    void stops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Annulla") << "Annulla";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("window closed") << "close";
    }
    // The work learns at its next step that it must stop; the window stays.
    void stops()
    {
        QFETCH(QString, how);
        Window w;
        const int done = runSteps(&w.form, 1000, [&](LongWork& work) {
            if (how == QLatin1String("Annulla")) {
                auto* button = work.panel()->findChild<QPushButton*>(QStringLiteral("LongWorkAnnulla"));
                QCOMPARE(button->text(), QStringLiteral("Annulla"));
                plat::testing::clickWhereDrawn(&w.form, button);
            } else if (how == QLatin1String("Esc")) {
                QTest::keyClick(&w.form, Qt::Key_Escape);
            } else {
                w.form.close();
            }
        });
        QVERIFY2(done < 10, qPrintable(QString::number(done)));
        QVERIFY(w.form.isVisible());
    }

    // Stopped, the work still lets its window paint while it unwinds, and
    // still says no.
    void stoppedStillPaints()
    {
        Window w;
        PaintCounter form(&w.form);
        LongWork work(&w.form, QStringLiteral("Elaborazione..."));
        QVERIFY(work.progress(1));
        work.stop();
        const int before = form.paints();
        w.form.update();
        QVERIFY(!work.progress(2));
        QVERIFY(form.paints() > before);
    }

    // A click elsewhere in the window while the work runs does nothing;
    // once it has ended the window answers again.
    void otherInputWaits()
    {
        Window w;
        const int done = runSteps(&w.form, 20, [&](LongWork&) { plat::testing::clickWhereDrawn(&w.form, w.other); });
        QCOMPARE(done, 20);
        QCOMPARE(w.otherClicks, 0);
        plat::testing::clickWhereDrawn(&w.form, w.other);
        QCOMPARE(w.otherClicks, 1);
    }

    // Work inside work: the inner one is current while it runs, the outer
    // one again after it; stopping the inner stops only it.
    void nested()
    {
        Window w;
        LongWork outer(&w.form, QStringLiteral("Fuori"));
        QCOMPARE(LongWork::current(), &outer);
        {
            LongWork inner(&w.form, QStringLiteral("Dentro"));
            QCOMPARE(LongWork::current(), &inner);
            inner.stop();
            QVERIFY(!LongWork::keepGoing());
        }
        QCOMPARE(LongWork::current(), &outer);
        QVERIFY(LongWork::keepGoing());
    }

    // A work that has ended, before what it leaves open shows: its bar and
    // "Annulla" are gone, the window takes its input again, the work says
    // still whether it was stopped, and a work inside it stays current.
    void endedWorkLeavesNothing()
    {
        Window w;
        LongWork outer(&w.form, QStringLiteral("Fuori"));
        outer.keepOn();
        QVERIFY(outer.panel() && outer.panel()->isVisible());
        LongWork inner(&w.form, QStringLiteral("Dentro"));
        outer.stop();
        outer.end();
        QVERIFY(!outer.panel());
        QCOMPARE(w.form.findChildren<QWidget*>(QStringLiteral("LongWork")), QList<QWidget*>{inner.panel()});
        QVERIFY(outer.stopped());
        QVERIFY(!outer.keepOn());
        QCOMPARE(LongWork::current(), &inner);
        inner.end();
        QCOMPARE(LongWork::current(), nullptr);
        QVERIFY(w.form.findChildren<QProgressBar*>().isEmpty());
        QTest::mouseClick(w.other, Qt::LeftButton);
        QCOMPARE(w.otherClicks, 1);
    }

    // Before its bar shows, the work already lets its window paint and
    // hear Esc.
    void paintsBeforeTheBar()
    {
        setLongWorkTiming(60000, 0);
        Window w;
        PaintCounter form(&w.form);
        LongWork work(&w.form, QStringLiteral("Breve"));
        const int before = form.paints();
        w.form.update();
        QVERIFY(work.progress(1));
        QVERIFY(form.paints() > before);
        QTimer::singleShot(0, [&] { QTest::keyClick(&w.form, Qt::Key_Escape); });
        QVERIFY(!work.progress(2) || !work.progress(3));
        QVERIFY(!work.panel());
    }

    // Short work shows nothing.
    void shortWorkShowsNothing()
    {
        setLongWorkTiming(60000, 40);
        Window w;
        LongWork work(&w.form, QStringLiteral("Breve"));
        QVERIFY(work.progress(1));
        QVERIFY(!work.panel());
    }
};

QTEST_MAIN(TstLongWork)
#include "tst_longwork.moc"
