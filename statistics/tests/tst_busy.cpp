// A statistic that cannot read its rows because another workstation holds
// the database says so, as every screen does, and shows nothing of the
// run: never a report of headings or zeros that reads as "no data", nor
// the last run's report as if it were this one's. Once the other
// workstation is done, the same run reads the rows again.
#include "StatisticsTest.h"

#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

namespace {

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");

enum Statistic { SalesPerCustomer, SalesPerArticle, PurchasesPerArticle, Turnover, Members, Events };

} // namespace

class TstBusy : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    std::unique_ptr<FixedClock> m_clock;

    // The statistic's screen, its period (or year, or events) chosen.
    StatisticsScreen* openStatistic(Statistic which)
    {
        StatisticsScreen* s = nullptr;
        switch (which) {
        case SalesPerCustomer: s = stattest::open<Clienti>(); break;
        case SalesPerArticle: s = stattest::open<Vendite>(); break;
        case PurchasesPerArticle: s = stattest::open<Acquisti>(); break;
        case Turnover: s = stattest::open<Fatturato>(); break;
        case Members: s = stattest::open<Tei>(); break;
        case Events: s = stattest::open<PresenzaEventi>(); break;
        }
        if (!s)
            return nullptr;
        if (auto* from = control<DTPicker>(s, QStringLiteral("DTPicker1"))) {
            from->setDate(QDate(2024, 3, 1));
            control<DTPicker>(s, QStringLiteral("DTPicker2"))->setDate(QDate(2024, 3, 31));
        }
        if (which == Events)
            press(s, QStringLiteral("FCommand3"));
        return s;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        m_folder->sql("insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Rossi'), ('CL00002', 'Bianchi')");
        m_folder->sql("insert into fatture (data, CodCliente, totale) values ('2024-03-05', 'CL00001', 120.5), "
                      "('2024-03-06', 'CL00002', 80)");
        m_folder->sql("insert into articoli (Codice, Descrizione) values ('A1', 'Resistenza'), ('A2', 'Condensatore')");
        m_folder->sql("insert into MagazzinoC (data, causale, codice, [quantità], imponibile, [codice listino]) values "
                      "('2024-03-05', '(Scarico) Vendita', 'A1', 2, 1.5, 3), "
                      "('2024-03-06', '(Carico) Acquisto', 'A2', 5, 0.5, 1)");
        m_folder->sql("insert into Soci (Cognome, [fino al], tesserato) values ('Verdi', '2024-12-31', '1')");
        m_folder->sql("insert into CalendarioEventi (ID, descrizione, luogo, [data inizio], [data fine]) values "
                      "(1, 'Assemblea', 'Sede', '2024-03-10', '2024-03-10')");
        m_folder->sql("insert into EventiSoci (IDE, Cognome, Nome, Presente) values (1, 'Verdi', 'Anna', 1)");
    }
    void cleanup()
    {
        resetScreens();
        Datovia::DataAccess::setBusyTimeout(5000);
        m_clock.reset();
        m_quiet.reset();
        m_folder.reset();
    }

    void busyDatabaseIsTold_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("sales per customer") << int(SalesPerCustomer);
        QTest::newRow("sales per article") << int(SalesPerArticle);
        QTest::newRow("purchases per article") << int(PurchasesPerArticle);
        QTest::newRow("turnover") << int(Turnover);
        QTest::newRow("members") << int(Members);
        QTest::newRow("event attendance") << int(Events);
    }
    void busyDatabaseIsTold()
    {
        QFETCH(int, which);
        StatisticsScreen* s = openStatistic(Statistic(which));
        QVERIFY(s);
        MsgBoxRecorder boxes;
        press(s, QStringLiteral("Command1"));
        const QString whole = s->reportText();
        const qsizetype points = s->chart() ? s->chart()->points().size() : 0;
        QVERIFY(!whole.isEmpty());
        QCOMPARE(boxes.count(), 0);

        // Another workstation holds the database for longer than a wait.
        Datovia::DataAccess::setBusyTimeout(300);
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            press(s, QStringLiteral("Command1"));
        }
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.startsWith(kBusy), qPrintable(boxes.last().prompt));
        QCOMPARE(boxes.last().icon(), int(plat::vbExclamation));
        QCOMPARE(s->reportText(), QString());
        QCOMPARE(control<TextBox>(s, QStringLiteral("Text1"))->toPlainText(), QString());
        if (s->chart())
            QCOMPARE(s->chart()->points().size(), 0);

        // The other workstation done, the same run reads the rows.
        press(s, QStringLiteral("Command1"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(s->reportText(), whole);
        if (s->chart())
            QCOMPARE(s->chart()->points().size(), points);
    }

    // The members' statistic whose connection cannot be made (none left
    // open for the screen to take again): told once, and the report stays
    // as the last run left it, as every statistic leaves it then; no
    // heading of a run that never read a row.
    void refusedConnectionLeavesTheReport()
    {
        StatisticsScreen* s = openStatistic(Members);
        QVERIFY(s);
        MsgBoxRecorder boxes;
        press(s, QStringLiteral("Command1"));
        const QString whole = s->reportText();
        QVERIFY(!whole.isEmpty());
        Datovia::DataAccess::setBusyTimeout(300);
        Datovia::DataAccess::closeIdleConnections();
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            press(s, QStringLiteral("Command1"));
        }
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.contains(kBusy), qPrintable(boxes.last().prompt));
        QCOMPARE(boxes.last().icon(), int(plat::vbExclamation));
        QCOMPARE(s->reportText(), whole);
    }
};

QTEST_MAIN(TstBusy)
#include "tst_busy.moc"
