// The association's statistics: the members counted by membership and
// card, and the attendance at chosen events.
#include "StatisticsTest.h"

#include "framework/access/DataAccess.h"
#include "platform/printing/Chart.h"
#include "platform/controls/ListView.h"
#include "platform/testing/FixedClock.h"
#include "statistics/association/EventAttendance.h"

#include <QChartView>
#include <QLineSeries>

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

namespace {

// Ctrl-clicks the rows (from 1) as a user adds them to the selection.
void selectRows(plat::ListView* list, const QList<int>& rows)
{
    // Emptied first because Ctrl-click toggles: a row left selected by an earlier call would be
    // switched off instead of added. For the same reason a row must not appear twice in the
    // argument.
    list->clearSelection();
    for (int row : rows) {
        // The click goes to a point inside the viewport, so the row has to be in view before its
        // rectangle is asked for.
        list->scrollToItemIndex(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->itemRect(row).center());
    }
    settle();
}

} // namespace

// Drives the two screens through their buttons and checks the report text, the list and the chart.
// Command1 prints the members' count or the events' details, FCommand1 computes the attendance
// rates, FCommand2 shows or hides the chart, and FCommand3 selects the whole event list.
class TstAssociation : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Fixes today's date, on which the split between running and ended memberships depends.
    std::unique_ptr<FixedClock> m_clock;

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // The date equals the end date of member 'a' in members(), which puts that row exactly on
        // the boundary. The hour is in the evening, so a comparison that took the time of day into
        // account would count 'a' as ended.
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 5), QTime(18, 0)));
    }
    // Runs after each test function. Screens go first, while the clock and the folder with their
    // database still exist. The explicit resets matter because init() builds the new object before
    // the assignment destroys an old one, so two folders or clocks would otherwise overlap.
    void cleanup()
    {
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    // Until today counts as running; null dates and card values count in
    // neither line of their pair; a second run starts afresh.
    void members()
    {
        // By end date, a, b and e are running, c ended yesterday and d has none: 3 and 1. By card,
        // a and d hold '1', b and c hold something else and e is null: 2 and 2. Each pair
        // therefore adds up to 4 of the 5 members.
        m_folder->sql("insert into Soci (Cognome, [fino al], tesserato) values "
                      "('a', '2024-12-05', '1'), ('b', '2025-01-01', '0'), ('c', '2024-12-04', 'x'), "
                      "('d', null, '1'), ('e', '2024-12-06', null)");
        StatisticsScreen* s = stattest::open<Tei>();
        press(s, QStringLiteral("Command1"));
        const QString expected = QStringLiteral("Statistica Soci\r\n\r\nSoci iscritti: 3\r\n\r\nSoci non iscritti: 1\r\n\r\n"
                                                "Soci tesserati: 2\r\n\r\nSoci non tesserati: 2\r\n\r\n");
        QCOMPARE(s->reportText(), expected);
        // Counts carried over from the first run would show here as 6 and 2.
        press(s, QStringLiteral("Command1"));
        QCOMPARE(s->reportText(), expected);
    }

    // Events in start order (ties by entry); participants with attendance.
    void eventsFixture()
    {
        // Cena and Vuoto start on the same day to exercise the tie, and the IDs differ from date
        // order, so a list sorted by ID would be noticed.
        m_folder->sql("insert into CalendarioEventi (ID, descrizione, luogo, [data inizio], [data fine]) values "
                      "(1, 'Assemblea', 'Sede', '2024-03-10', '2024-03-10'), (2, 'Gita', 'Lago', '2024-01-05', '2024-01-06'), "
                      "(3, 'Cena', 'Osteria', '2024-02-01', '2024-02-01'), (4, 'Vuoto', 'Sede', '2024-02-01', '2024-02-01'), "
                      "(5, 'Tredici', 'Sede', '2024-04-01', '2024-04-01'), (6, 'Dodici', 'Sede', '2024-04-02', '2024-04-02')");
        m_folder->sql("insert into EventiSoci (IDE, Cognome, Nome, Presente) values "
                      "(1, 'Rossi', 'Mario', 1), (1, 'Bianchi', 'Anna', 0), "
                      "(1, 'Abcdefghijklmnopqrstuvwxyz1234', 'Luca', 0), "
                      "(2, 'Verdi', 'Sara', 1), (2, 'Neri', 'Paolo', 0), "
                      "(3, 'A', 'a', 0), (3, 'B', 'b', 0), (3, 'C', 'c', 0), (3, 'D', 'd', 0)");
        // Thirteen participants, all present: the smallest number whose chart colour reaches full
        // red.
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 13) "
                      "insert into EventiSoci (IDE, Cognome, Nome, Presente) select 5, 'T' || i, 'x', 1 from n");
        // The remainder i % 2 marks the odd numbers as present, which makes 6 of 12.
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 12) "
                      "insert into EventiSoci (IDE, Cognome, Nome, Presente) select 6, 'D' || i, 'x', i % 2 from n");
    }

    void eventsLoad()
    {
        eventsFixture();
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        QCOMPARE(list->columnHeaderText(0), QStringLiteral("Descrizione"));
        QCOMPARE(list->columnHeaderText(2), QStringLiteral("Data inizio"));
        // Gita comes first by date although its ID is 2; Cena precedes Vuoto on the same date
        // because it was entered first.
        QCOMPARE(column(list, 0), (QStringList{"Gita", "Cena", "Vuoto", "Assemblea", "Tredici", "Dodici"}));
        // Rows count from 1 but columns from 0, so this is the start date of Gita, shown day
        // first.
        QCOMPARE(list->itemText(1, 2), QStringLiteral("05/01/2024"));
        QVERIFY(s->chart()->isHidden());
        QVERIFY(!s->chart()->marksVisible());
        QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));
        press(s, QStringLiteral("FCommand3"));
        QCOMPARE(list->selectedItemIndexes().size(), 6);
        // The IDs follow the order of the rows on screen, not their numeric order.
        QCOMPARE(static_cast<FEventi*>(s)->selectedIds(), (QStringList{"2", "3", "4", "1", "5", "6"}));
    }

    // Participants by surname; an unrounded percentage; a 30-character
    // surname followed directly by the first name, whole; an event without
    // anybody present.
    void details()
    {
        eventsFixture();
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        // Assemblea is clicked before Vuoto, yet the report below has Vuoto first: events are
        // printed in list order, not in the order of selection.
        selectRows(list, {4, 3});
        press(s, QStringLiteral("Command1"));
        // Each column is 30 characters wide: 7 + 23, 4 + 26 and 8 + 22.
        const QString heading = QStringLiteral("Cognome") + QString(23, ' ') + QStringLiteral("Nome") +
                                QString(26, ' ') + QStringLiteral("Presente") + QString(22, ' ') + "\r\n\r\n";
        // The heading is repeated for each event. The prepend applies to the Vuoto literal alone
        // and supplies the line break before its summary; with no participants, the rate is
        // printed as 0% instead of dividing by zero.
        const QString expected =
            QStringLiteral("Statistica presenza eventi\r\n\r\n") + heading +
            QStringLiteral("Vuoto del 01/02/2024: totale partecipanti: 0 su: 0 (0%)\r\n\r\n\r\n\r\n").prepend("\r\n") +
            heading + QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234Luca") + QString(26, ' ') + "No\r\n" +
            QStringLiteral("Bianchi") + QString(23, ' ') + "Anna" + QString(26, ' ') + "No\r\n" +
            QStringLiteral("Rossi") + QString(25, ' ') + "Mario" + QString(25, ' ') + "Sì\r\n\r\n" +
            QStringLiteral("Assemblea del 10/03/2024: totale partecipanti: 1 su: 3 (33,3333333333333%)\r\n\r\n\r\n\r\n");
        QCOMPARE(s->reportText(), expected);
        QVERIFY(s->chart()->isHidden());
        QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));
    }

    // An event's participants stand in the order the surname column sorts
    // them (letters without regard to case, accented ones as they are, no
    // surname first, ties in order of entry), as the database orders them.
    void participantsInSurnameOrder()
    {
        m_folder->sql("insert into CalendarioEventi (ID, descrizione, luogo, [data inizio], [data fine]) values "
                      "(7, 'Festa', 'Sede', '2024-05-01', '2024-05-01')");
        // The first names are single distinct letters, so that the resulting order can be read as
        // one word even where surnames are equal.
        m_folder->sql("insert into EventiSoci (IDE, Cognome, Nome, Presente) values (7, 'rossi', 'b', 0), "
                      "(7, 'Rossi', 'a', 1), (7, null, 'n', 0), (7, 'Èva', 'e', 0), (7, 'èva', 'f', 0), "
                      "(7, 'Zeta', 'z', 0), (7, 'alfa', 'x', 0), (7, 'ALFA', 'y', 1), (7, 'Eva', 'g', 0), "
                      "(7, '', 'v', 0), (7, 'rossi', 'c', 0)");
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        press(s, QStringLiteral("FCommand3"));
        press(s, QStringLiteral("Command1"));
        QStringList names;
        // Keeps only participant lines: two columns of 30 plus the attendance make them longer
        // than 60. The heading and the event's summary can be as long and are excluded by their
        // text. The first name is then cut from the second column.
        for (const QString& line : s->reportText().split(QStringLiteral("\r\n")))
            if (line.size() > 60 && !line.startsWith(QStringLiteral("Cognome")) &&
                !line.contains(QStringLiteral("totale")))
                names << line.mid(30, 30).trimmed();
        // The expected order is asked of the database itself, with rowid settling equal surnames
        // by entry.
        Datovia::DataAccess reference;
        reference.Connect();
        QStringList expected;
        for (const QStringList& row : reference.ReadAll(
                 QStringLiteral("select Nome from EventiSoci where IDE = 7 order by Cognome, rowid")))
            expected << row.value(0);
        QCOMPARE(names, expected);
        // Spelled out as well, so that a change in the database's own ordering is noticed: null,
        // empty, alfa, ALFA, Eva, the three rossi, Zeta, then Èva and èva after the plain letters.
        QCOMPARE(names.join(QString()), QStringLiteral("nvxygbaczef"));
    }

    // Rates rounded to one decimal, the average over the selected rows,
    // the number present plotted in a red growing with the registered.
    void attendanceStatistic()
    {
        eventsFixture();
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        selectRows(list, {2, 1});
        press(s, QStringLiteral("FCommand1"));
        // The average is (50 + 0) / 2, taken over the events and not over people, where 1 of 6
        // would give 16,7.
        QCOMPARE(s->reportText(), QStringLiteral("Statistica presenza eventi\r\n\r\n"
                                                 "\r\nGita del 05/01/2024 - totale partecipanti: 1 su: 2 (50%)\r\n"
                                                 "\r\nCena del 01/02/2024 - totale partecipanti: 0 su: 4 (0%)\r\n"
                                                 "\r\nPartecipazione media: 25%"));
        const auto& points = s->chart()->points();
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].value, 1.0);
        QCOMPARE(points[0].label, QStringLiteral("Gita"));
        // Red rises by 21 for each registered participant: 2 give 42, and the 4 of Cena give 84
        // even though nobody came.
        QCOMPARE(points[0].colour, QColor(42, 0, 0));
        QCOMPARE(points[1].value, 0.0);
        QCOMPARE(points[1].colour, QColor(84, 0, 0));
        QVERIFY(isEnabled(s, QStringLiteral("FCommand2")));

        // 1 of 3 is 33,3; 13 registered are full red, 12 give 252; no one: black.
        selectRows(list, {4, 5, 6, 3});
        press(s, QStringLiteral("FCommand1"));
        const QStringList lines = stattest::reportLines(s);
        QCOMPARE(lines[3], QStringLiteral("Vuoto del 01/02/2024 - totale partecipanti: 0 su: 0 (0%)"));
        QCOMPARE(lines[5], QStringLiteral("Assemblea del 10/03/2024 - totale partecipanti: 1 su: 3 (33,3%)"));
        QCOMPARE(lines[7], QStringLiteral("Tredici del 01/04/2024 - totale partecipanti: 13 su: 13 (100%)"));
        QCOMPARE(lines[9], QStringLiteral("Dodici del 02/04/2024 - totale partecipanti: 6 su: 12 (50%)"));
        QCOMPARE(lines[11], QStringLiteral("Partecipazione media: 45,8%")); // 183,3 / 4
        QCOMPARE(s->chart()->points()[0].colour, QColor(0, 0, 0));
        // 13 times 21 is 273, limited to 255.
        QCOMPARE(s->chart()->points()[2].colour, QColor(255, 0, 0));
        QCOMPARE(s->chart()->points()[3].colour, QColor(252, 0, 0));

        // The chart over the report box, shown and hidden; details hide it.
        // Shown, it draws the run's points, laid out while it was hidden.
        press(s, QStringLiteral("FCommand2"));
        QVERIFY(!s->chart()->isHidden());
        QCOMPARE(s->chart()->geometry(), control(s, QStringLiteral("Text1"))->geometry());
        const QChart* drawn = s->chart()->findChild<QChartView*>()->chart();
        // The cast relies on the line being the last series added to the chart; it must hold one
        // point for each of the four selected events.
        QCOMPARE(qobject_cast<QLineSeries*>(drawn->series().constLast())->count(), 4);
        press(s, QStringLiteral("FCommand2"));
        QVERIFY(s->chart()->isHidden());
        // Shown again so that the details run below has a visible chart to hide.
        press(s, QStringLiteral("FCommand2"));
        press(s, QStringLiteral("Command1"));
        QVERIFY(s->chart()->isHidden());
        QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));
    }

    // A rate on half a tenth rounds away from zero, as printed amounts do.
    void halfRateGoesToTheEvenDigit()
    {
        m_folder->sql("insert into CalendarioEventi (ID, descrizione, luogo, [data inizio], [data fine]) values "
                      "(1, 'Corso', 'Sede', '2024-05-01', '2024-05-01')");
        // The expression i = 1 yields 1 for the first row and 0 for the others, so one of 16 is
        // present.
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 16) "
                      "insert into EventiSoci (IDE, Cognome, Nome, Presente) select 1, 'S' || i, 'x', i = 1 from n");
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        selectRows(control<plat::ListView>(s, QStringLiteral("ListView1")), {1});
        press(s, QStringLiteral("FCommand1"));
        const QStringList lines = stattest::reportLines(s);
        // 1 of 16 is exactly 6,25%, midway between two tenths, and the expected text takes the
        // even digit, 6,2 and not 6,3.
        QCOMPARE(lines[3], QStringLiteral("Corso del 01/05/2024 - totale partecipanti: 1 su: 16 (6,2%)"));
        QCOMPARE(lines[5], QStringLiteral("Partecipazione media: 6,2%"));
    }

    // With no event chosen, the details stop at the title, while the statistic still prints an
    // average of 0% instead of dividing by zero events.
    void nothingSelected()
    {
        eventsFixture();
        StatisticsScreen* s = stattest::open<PresenzaEventi>();
        press(s, QStringLiteral("Command1"));
        QCOMPARE(s->reportText(), QStringLiteral("Statistica presenza eventi\r\n\r\n"));
        // A leftover point, to prove that a run empties the chart even when it has nothing to
        // plot.
        s->chart()->Add(1, QStringLiteral("vecchio"), Qt::red);
        press(s, QStringLiteral("FCommand1"));
        QCOMPARE(s->reportText(), QStringLiteral("Statistica presenza eventi\r\n\r\n\r\nPartecipazione media: 0%"));
        QCOMPARE(s->chart()->Count(), 0);
        // The chart button depends on the statistic having run, not on there being points to show.
        QVERIFY(isEnabled(s, QStringLiteral("FCommand2")));
    }

    // An empty table must print four zeros, not blanks or a missing line.
    void noMembers()
    {
        StatisticsScreen* s = stattest::open<Tei>();
        press(s, QStringLiteral("Command1"));
        QCOMPARE(s->reportText(), QStringLiteral("Statistica Soci\r\n\r\nSoci iscritti: 0\r\n\r\nSoci non iscritti: 0\r\n\r\n"
                                                 "Soci tesserati: 0\r\n\r\nSoci non tesserati: 0\r\n\r\n"));
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TstAssociation)
#include "tst_association.moc"
