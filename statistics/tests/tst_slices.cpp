// A statistic's run in slices: the last run's report and chart freed,
// its rows read and summed by code, then its lines written and plotted and
// its sums freed, a slice at a time, each slice a step of its long work in
// every phase; the box shows the report's first lines as they are written;
// and "Annulla", Esc or closing the window in any phase stops the run at
// its next step with the box and the chart empty.
#include "StatisticsTest.h"

#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/work/LongWork.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/LongWorkSteps.h"
#include "statistics/frame/Grouping.h"
#include "statistics/frame/ReportText.h"

#include <QScrollBar>

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

namespace {

const QString kWriting = QStringLiteral("Preparazione del prospetto...");
const QString kPlotting = QStringLiteral("Preparazione del grafico...");
const QString kReading = QStringLiteral("Calcolo della statistica...");
constexpr int kSlice = 10;

using Steps = LongWorkSteps;

} // namespace

class TstSlices : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;
    std::pair<int, int> m_timing;

    // 3,000 customers, a few of them with documents in March 2024.
    void customers()
    {
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into clienti (Codice, [Ragione sociale]) select printf('CL%05d', i), 'Cliente ' || i "
                      "from n");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 900) "
                      "insert into fatture (data, CodCliente, totale) select printf('2024-03-%02d', 1 + i % 28), "
                      "printf('CL%05d', 1 + (i * 7) % 3000), i * 1.25 from n");
    }
    // 3,000 articles, sold through March 2024.
    void articles()
    {
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into articoli (Codice, Descrizione) select printf('A%05d', i), 'Articolo ' || i from n");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 900) "
                      "insert into MagazzinoC (data, causale, codice, [quantità], [codice listino]) select "
                      "printf('2024-03-%02d', 1 + i % 28), '(Scarico) Vendita', printf('A%05d', 1 + (i * 7) % 3000), "
                      "1 + i % 5, 2.5 from n");
    }
    // The screen open over its rows, for March 2024.
    StatisticsScreen* openMarch(bool sales)
    {
        sales ? articles() : customers();
        StatisticsScreen* s = sales ? stattest::open<Vendite>() : stattest::open<Clienti>();
        control<DTPicker>(s, QStringLiteral("DTPicker1"))->setDate(QDate(2024, 3, 1));
        control<DTPicker>(s, QStringLiteral("DTPicker2"))->setDate(QDate(2024, 3, 31));
        return s;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        m_timing = plat::setLongWorkTiming(0, 0);
    }
    void cleanup()
    {
        plat::setLongWorkTiming(m_timing.first, m_timing.second);
        ReportRun::setSliceRows(2048);
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    void eachSliceAStep_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::newRow("sales per customer") << false;
        QTest::newRow("sales per article") << true;
    }
    // Every slice of lines written, and of points made, is a step of the
    // work; the box shows the report's first lines as they are written.
    void eachSliceAStep()
    {
        QFETCH(bool, sales);
        ReportRun::setSliceRows(kSlice);
        Steps steps;
        QString shownWhileWriting;
        StatisticsScreen* s = openMarch(sales);
        steps.pressIn = kWriting;
        steps.pressAt = 50;
        // Nothing pressed: the box read while the run goes on.
        steps.press = [&] { shownWhileWriting = control<TextBox>(s, QStringLiteral("Text1"))->toPlainText(); };
        press(s, QStringLiteral("Command1"));
        // The period's 900 rows are summed a slice at a time too.
        QVERIFY2(steps.byPhase.value(kReading) >= 900 / kSlice, qPrintable(QString::number(steps.byPhase.value(kReading))));
        QVERIFY2(steps.byPhase.value(kWriting) >= 3000 / kSlice, qPrintable(QString::number(steps.byPhase.value(kWriting))));
        QVERIFY2(steps.byPhase.value(kPlotting) >= 3000 / kSlice, qPrintable(QString::number(steps.byPhase.value(kPlotting))));
        const QStringList lines = stattest::reportLines(s);
        QCOMPARE(lines.size(), 4 + 3000 + 1);
        QCOMPARE(s->chart()->Count(), 3000);
        QCOMPARE(s->chart()->points().last().colour, redStep(2999, 3000));
        // At step 50 of writing, the box held the report's first lines.
        const QStringList shown = shownWhileWriting.split(QLatin1Char('\n'));
        QVERIFY2(shown.size() >= 50 * kSlice, qPrintable(QString::number(shown.size())));
        QCOMPARE(shown.mid(0, 40), lines.mid(0, 40));
    }

    void stoppedInEachPhase_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("how");
        for (const bool sales : {false, true})
            for (const QString& phase : {kReading, kWriting, kPlotting})
                for (const char* how : {"Annulla", "Esc", "close"})
                    QTest::addRow("%s, %s, %s", sales ? "articles" : "customers", qPrintable(phase), how)
                        << sales << phase << QString::fromLatin1(how);
    }
    // Stopped at a step inside a phase, the run makes no further step; the
    // last run's report and chart are gone (freed before the run began)
    // and nothing of this one is shown: the box and the chart are empty,
    // and the window stays.
    void stoppedInEachPhase()
    {
        QFETCH(bool, sales);
        QFETCH(QString, phase);
        QFETCH(QString, how);
        StatisticsScreen* s = openMarch(sales);
        press(s, QStringLiteral("Command1"));
        auto* box = control<TextBox>(s, QStringLiteral("Text1"));
        const QString report = s->reportText();
        QCOMPARE(s->chart()->Count(), 3000);

        ReportRun::setSliceRows(kSlice);
        control<DTPicker>(s, QStringLiteral("DTPicker1"))->setDate(QDate(2024, 3, 10));
        Steps steps;
        steps.pressIn = phase;
        steps.pressAt = 20;
        steps.press = [&] { stopWork(s, how); };
        press(s, QStringLiteral("Command1"));
        QCOMPARE(steps.byPhase.value(phase), 20);
        QCOMPARE(steps.afterPress, 0);
        QVERIFY(s->isVisible());
        QVERIFY(!s->findChild<QWidget*>(QStringLiteral("LongWork")));
        QCOMPARE(s->reportText(), QString());
        QCOMPARE(box->toPlainText(), QString());
        QCOMPARE(s->chart()->Count(), 0);

        // Run whole, the new period's report and chart are shown.
        steps.pressIn.clear();
        press(s, QStringLiteral("Command1"));
        QVERIFY(!s->reportText().isEmpty() && s->reportText() != report);
        QCOMPARE(s->chart()->Count(), 3000);
    }

    void secondRunFreesTheFirstFirst_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("wholeBox");
        QTest::newRow("customers, first page in the box") << false << false;
        QTest::newRow("customers, every line in the box") << false << true;
        QTest::newRow("articles, every line in the box") << true << true;
    }
    // A second run holds no more than the first: the first run's report
    // (the box, with every line once the user went to its end, and the
    // pages it had not taken in) and its 3,000 points are freed a slice at
    // a time, before the second run writes a line; and the second run's
    // sums go a slice at a time once its lines are written.
    void secondRunFreesTheFirstFirst()
    {
        QFETCH(bool, sales);
        QFETCH(bool, wholeBox);
        StatisticsScreen* s = openMarch(sales);
        press(s, QStringLiteral("Command1"));
        auto* box = control<TextBox>(s, QStringLiteral("Text1"));
        if (wholeBox) {
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        }
        const int lines = box->document()->blockCount();
        QCOMPARE(lines, wholeBox ? 4 + 3000 + 1 : 500 + 1);

        ReportRun::setSliceRows(kSlice);
        QMap<QString, int> steps;
        int left = lines, largestCut = 0, pointsWhenWriting = -1, reportWhenWriting = -1;
        plat::LongWork::setStepHook([&](plat::LongWork& work) {
            ++steps[work.text()];
            const int blocks = box->document()->blockCount();
            if (work.text() == kReading) {
                largestCut = std::max(largestCut, left - blocks);
                left = blocks;
            }
            if (work.text() == kWriting && pointsWhenWriting < 0) {
                pointsWhenWriting = int(s->chart()->Count());
                reportWhenWriting = int(stattest::reportLines(s).size());
            }
        });
        press(s, QStringLiteral("Command1"));
        plat::LongWork::setStepHook({});

        QCOMPARE(pointsWhenWriting, 0);
        QVERIFY2(reportWhenWriting <= 4 + 2 * kSlice + 1, qPrintable(QString::number(reportWhenWriting)));
        QVERIFY2(largestCut <= kSlice, qPrintable(QString::number(largestCut)));
        // The box's lines, the points and the 900 rows, each a slice a step.
        QVERIFY2(steps.value(kReading) >= (lines + 3000 + 900) / kSlice - 3,
                 qPrintable(QString::number(steps.value(kReading))));
        // The 3,000 lines and the 900 codes' sums.
        QVERIFY2(steps.value(kWriting) >= (3000 + 900) / kSlice - 5, qPrintable(QString::number(steps.value(kWriting))));
        QCOMPARE(stattest::reportLines(s).size(), 4 + 3000 + 1);
        QCOMPARE(s->chart()->Count(), 3000);
    }

    // Sums by code for as many codes as were reserved never grow their
    // table (a growth moves every group in one step), and are freed a
    // slice at a time: each slice frees its count of groups and no more,
    // and none rebuilds the table (a rehash walks every group left); the
    // table itself goes with the last slice.
    void sumsReservedAndFreedInSlices()
    {
        constexpr int kCodes = 300000, kFree = 2048;
        CodeGroups groups;
        groups.reserve(kCodes);
        const size_t buckets = groups.buckets();
        for (int i = 0; i < kCodes; ++i)
            groups.at(QByteArray("CL").append(QByteArray::number(i)).toStdString()).figure.add(
                {Datovia::RowStream::Value::Integer, i, double(i), {}});
        QCOMPARE(groups.size(), size_t(kCodes));
        QCOMPARE(groups.buckets(), buckets);
        int slices = 0;
        size_t left = groups.size();
        while (!groups.release(kFree)) {
            ++slices;
            QCOMPARE(left - groups.size(), size_t(kFree));
            QCOMPARE(groups.buckets(), buckets);
            left = groups.size();
        }
        QVERIFY(groups.empty());
        QCOMPARE(slices, kCodes / kFree);
        QVERIFY2(groups.buckets() < buckets / 100, qPrintable(QString::number(groups.buckets())));
    }

    // The participants of the chosen events are grouped by event as they
    // are read, a slice at a time, and written a slice at a time; stopped
    // while grouping, no report is shown.
    void eventsGroupedInSlices()
    {
        m_folder->sql("insert into CalendarioEventi (ID, descrizione, luogo, [data inizio], [data fine]) values "
                      "(1, 'Assemblea', 'Sede', '2024-03-10', '2024-03-10'), "
                      "(2, 'Gita', 'Lago', '2024-01-05', '2024-01-06')");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                      "insert into EventiSoci (IDE, Cognome, Nome, Presente) select 1 + i % 2, 'Socio ' || i, 'x', "
                      "i % 3 = 0 from n");
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        press(s, QStringLiteral("FCommand3"));
        ReportRun::setSliceRows(kSlice);
        {
            Steps steps;
            press(s, QStringLiteral("Command1"));
            QVERIFY2(steps.byPhase.value(kReading) >= 1000 / kSlice, qPrintable(QString::number(steps.byPhase.value(kReading))));
            QVERIFY2(steps.byPhase.value(kWriting) >= 1000 / kSlice, qPrintable(QString::number(steps.byPhase.value(kWriting))));
        }
        const QString report = s->reportText();
        QCOMPARE(report.count(QStringLiteral("Socio ")), 1000);
        m_folder->sql("delete from EventiSoci where IDE = 2");
        Steps steps;
        steps.pressIn = kReading;
        steps.pressAt = 10;
        steps.press = [&] { QTest::keyClick(s, Qt::Key_Escape); };
        press(s, QStringLiteral("Command1"));
        QCOMPARE(steps.afterPress, 0);
        QCOMPARE(s->reportText(), QString());
    }
};

QTEST_MAIN(TstSlices)
#include "tst_slices.moc"
