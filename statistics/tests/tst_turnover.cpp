// Turnover of a year: the twelve monthly sums of every document's total
// and the year's, as text with the euro signs in one column, and as
// chart points labelled with the month names.
#include "StatisticsTest.h"

#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "statistics/turnover/Turnover.h"

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

// Each test starts from its own folder and clock, made in init and dropped in cleanup, so rows
// inserted by one test can't add to the sums of another. A test inserts documents first and
// presses the button after, because the sums are read on the press.
class TstTurnover : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;

    void document(const QString& date, const QString& total, const QString& type = QStringLiteral("Fattura"))
    {
        // The total goes in without quotes, so it must be written as an SQL number with a point:
        // "1234.56", not "1234,56". Date and type are quoted here.
        m_folder->sql(QStringLiteral("insert into fatture (data, totale, [Tipo di documento]) values ('%1', %2, '%3')")
                          .arg(date, total, type));
    }
    StatisticsScreen* run(const QString& year)
    {
        StatisticsScreen* s = stattest::open<Fatturato>();
        auto* years = control<FCombo>(s, QStringLiteral("Combo1"));
        // The year is looked up by its text, so tests name years and don't depend on their
        // position in the list.
        years->setListIndex(years->findText(year));
        press(s, QStringLiteral("Command1"));
        return s;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // The clock is fixed before a screen opens, because the load picks the current year from
        // it.
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    }
    void cleanup()
    {
        // The screens go first, while the clock and the folder still exist; then the two are
        // dropped in the reverse order of init.
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    // The years 1980 to 2099, today's selected; the months in Italian.
    void load()
    {
        StatisticsScreen* s = stattest::open<Fatturato>();
        auto* years = control<FCombo>(s, QStringLiteral("Combo1"));
        // 2099 - 1980 + 1 = 120 entries.
        QCOMPARE(years->listCount(), 120);
        QCOMPARE(years->List(0), QStringLiteral("1980"));
        QCOMPARE(years->List(119), QStringLiteral("2099"));
        // The fixed clock says 2024, and 2024 - 1980 = 44.
        QCOMPARE(years->listIndex(), 44);
        auto* months = control<FCombo>(s, QStringLiteral("Combo2"));
        QCOMPARE(months->List(0), QStringLiteral("gennaio"));
        QCOMPARE(months->List(8), QStringLiteral("settembre"));
        QVERIFY(months->isHidden());
    }

    void report()
    {
        document("2024-01-01", "1234.56");             // first day of January
        document("2024-01-31", "100", "Preventivo");   // last day, any document type
        document("2024-02-29", "10", "Ordine a fornitore");
        document("2024-03-01", "0.5");
        document("2024-12-31", "7");
        document("2023-12-31", "1000");                // another year
        document("2025-01-01", "1000");
        // A document without a total: it must neither fail the run nor change a sum.
        m_folder->sql("insert into fatture (data, totale) values ('2024-05-10', null)");
        StatisticsScreen* s = run("2024");
        const QStringList lines = stattest::reportLines(s);
        QCOMPARE(lines.size(), 28);
        QCOMPARE(lines[0], QStringLiteral("          Statistiche fatturato dell'anno: 2024"));
        QCOMPARE(lines[1], QString());
        // January is 1234.56 + 100, from its first and last day. The 14 blanks are 21 less the
        // seven letters of "gennaio".
        QCOMPARE(lines[2], QStringLiteral("Totale gennaio: ") + QString(14, ' ') + QStringLiteral("€ 1334,56"));
        QCOMPARE(lines[4], QStringLiteral("Totale febbraio: ") + QString(13, ' ') + QStringLiteral("€ 10"));
        QCOMPARE(lines[6], QStringLiteral("Totale marzo: ") + QString(16, ' ') + QStringLiteral("€ 0,5"));
        QCOMPARE(lines[8], QStringLiteral("Totale aprile: ") + QString(15, ' ') + QStringLiteral("€ 0"));
        QCOMPARE(lines[18], QStringLiteral("Totale settembre: ") + QString(12, ' ') + QStringLiteral("€ 0"));
        QCOMPARE(lines[24], QStringLiteral("Totale dicembre: ") + QString(13, ' ') + QStringLiteral("€ 7"));
        QCOMPARE(lines[25], QString());
        QCOMPARE(lines[26], QString());
        // 1334.56 + 10 + 0.5 + 7 = 1352.06: the documents of 31 December 2023 and 1 January 2025
        // stay out.
        QCOMPARE(lines[27], QStringLiteral("Totale anno: ") + QString(16, ' ') + QStringLiteral(" € 1352,06"));
        // Every euro sign in column 31.
        for (int m = 0; m < 12; ++m)
            QCOMPARE(lines[2 + 2 * m].indexOf(QStringLiteral("€")), 30);
        QCOMPARE(lines[27].indexOf(QStringLiteral("€")), 30);
        QVERIFY(!s->reportText().endsWith(QStringLiteral("\r\n")));

        const auto& points = s->chart()->points();
        QCOMPARE(points.size(), 12);
        QCOMPARE(points[0].value, 1334.56);
        QCOMPARE(points[0].label, QStringLiteral("gennaio"));
        QCOMPARE(points[0].colour, QColor(21, 0, 0));
        // April has no documents and still gets its point, at zero.
        QCOMPARE(points[3].value, 0.0);
        QCOMPARE(points[11].colour, QColor(252, 0, 0));
        QCOMPARE(s->chart()->axisLabels().size(), 12);
    }

    // February ends on the 28th in 2005; a run replaces report and points.
    void rerun()
    {
        document("2005-02-28", "3");
        document("2005-03-01", "4");
        StatisticsScreen* s = run("2005");
        // The 4 of 1 March must not reach February's line.
        QVERIFY(stattest::reportLines(s)[4].endsWith(QStringLiteral("€ 3")));
        auto* years = control<FCombo>(s, QStringLiteral("Combo1"));
        years->setListIndex(years->findText(QStringLiteral("2006")));
        press(s, QStringLiteral("Command1"));
        QCOMPARE(stattest::reportLines(s)[0], QStringLiteral("          Statistiche fatturato dell'anno: 2006"));
        QVERIFY(stattest::reportLines(s)[27].endsWith(QStringLiteral(" € 0")));
        // Twelve and not 24: the second run's points take the place of the first's.
        QCOMPARE(s->chart()->Count(), 12);
    }

    // No database: the user is told and report and chart stay as they were.
    void noDatabase()
    {
        StatisticsScreen* s = stattest::open<Fatturato>();
        s->setReportText(QStringLiteral("prima"));
        QFile::remove(m_folder->mainDatabase());
        // The file has to be removed first, since mkdir fails while something of that name exists.
        // With a folder there the database can't be opened as a file.
        QDir().mkdir(m_folder->mainDatabase()); // a folder where the file was
        MsgBoxRecorder boxes;
        press(s, QStringLiteral("Command1"));
        QCOMPARE(boxes.count(), 1);
        // The text set beforehand shows that the failed connection ended the click before a run
        // could clear the report.
        QCOMPARE(s->reportText(), QStringLiteral("prima"));
        QCOMPARE(s->chart()->Count(), 0);
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below for the link
// to succeed.
QTEST_MAIN(TstTurnover)
#include "tst_turnover.moc"
