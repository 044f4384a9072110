// The association's statistics: the members counted by membership and
// card, and the attendance at chosen events.
#include "StatisticsTest.h"

#include "platform/Chart.h"
#include "platform/ListView.h"
#include "platform/testing/FixedClock.h"
#include "statistics/association/EventAttendance.h"

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

class TstAssociation : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 5), QTime(18, 0)));
    }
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
        m_folder->sql("insert into Soci (Cognome, [fino al], tesserato) values "
                      "('a', '2024-12-05', '1'), ('b', '2025-01-01', '0'), ('c', '2024-12-04', 'x'), "
                      "('d', null, '1'), ('e', '2024-12-06', null)");
        StatisticsScreen* s = stattest::open<Tei>();
        press(s, QStringLiteral("Command1"));
        const QString expected = QStringLiteral("Statistica Soci\r\n\r\nSoci iscritti: 3\r\n\r\nSoci non iscritti: 1\r\n\r\n"
                                                "Soci tesserati: 2\r\n\r\nSoci non tesserati: 2\r\n\r\n");
        QCOMPARE(s->reportText(), expected);
        press(s, QStringLiteral("Command1"));
        QCOMPARE(s->reportText(), expected);
    }

    void noMembers()
    {
        StatisticsScreen* s = stattest::open<Tei>();
        press(s, QStringLiteral("Command1"));
        QCOMPARE(s->reportText(), QStringLiteral("Statistica Soci\r\n\r\nSoci iscritti: 0\r\n\r\nSoci non iscritti: 0\r\n\r\n"
                                                 "Soci tesserati: 0\r\n\r\nSoci non tesserati: 0\r\n\r\n"));
    }
};

QTEST_MAIN(TstAssociation)
#include "tst_association.moc"
