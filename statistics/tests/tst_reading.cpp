// How the period statistics read their rows: a short period through the
// date index, a long one by walking the table whole, with the very totals
// the plain grouped statement gives, for periods of a day to ten years;
// and the run as long work: its bar shown, the window painting, and
// "Annulla" leaving no report and no chart.
#include "StatisticsTest.h"

#include "framework/access/DataAccess.h"
#include "platform/printing/Chart.h"
#include "platform/work/LongWork.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/PaintCounter.h"
#include "statistics/articles/ArticleMovements.h"
#include "statistics/customers/CustomerSales.h"
#include "statistics/frame/ReportText.h"

#include <QProgressBar>
#include <QTimer>

using namespace BRT2Statistiche;
using namespace plat::testing;

namespace {

// The grouped statements as they read before any choice of path: the
// reference for every total.
const char* kReference[] = {
    "with m as materialized (select codice, sum([quantità]) as q, sum([quantità] * imponibile) as a from "
    "magazzinoc where causale like '(Carico)%' and data >= '%1' and data < '%2' group by codice) select "
    "articoli.Codice, articoli.Descrizione, m.q, m.a from articoli left join m on m.codice = articoli.Codice "
    "order by articoli.ID",
    "with m as materialized (select codice, sum([quantità]) as q, sum([quantità] * [codice listino]) as a from "
    "magazzinoc where causale like '(Scarico)%' and data >= '%1' and data < '%2' group by codice) select "
    "articoli.Codice, articoli.Descrizione, m.q, m.a from articoli left join m on m.codice = articoli.Codice "
    "order by articoli.ID",
    "with d as materialized (select codcliente, count(*) as n, sum(totale) as t from fatture where data >= '%1' "
    "and data < '%2' group by codcliente) select clienti.Codice, clienti.[Ragione sociale], d.n, d.t from "
    "clienti left join d on d.codcliente = clienti.Codice order by clienti.ID"};

} // namespace

class TstReading : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;

    static StatisticsScreen* run(int which, const QDate& from, const QDate& to)
    {
        if (which == 0)
            return stattest::runPeriod<Acquisti>(from, to);
        if (which == 1)
            return stattest::runPeriod<Vendite>(from, to);
        return stattest::runPeriod<Clienti>(from, to);
    }
    static QString report(StatisticsScreen* s, const QList<QStringList>& rows)
    {
        if (auto* a = qobject_cast<ArticleMovements*>(s))
            return a->report(rows);
        return qobject_cast<FClienti*>(s)->report(rows);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 31), QTime(9, 0)));
        // Ten years of movements and documents, a row every day or so, with
        // codes in either case, an apostrophe, prices missing or fractional.
        m_folder->sql(
            "with recursive k(i) as (select 1 union all select i + 1 from k where i < 31) insert into articoli "
            "(Codice, Descrizione) select case when i = 31 then 'B''2' else 'A' || substr('0' || i, -2) end, "
            "'Articolo ' || i from k");
        m_folder->sql(
            "with recursive k(i) as (select 1 union all select i + 1 from k where i < 6000) insert into MagazzinoC "
            "(data, causale, codice, [quantità], imponibile, [codice listino]) select date('2015-01-01', '+' || "
            "((i * 37) % 3653) || ' days'), case i % 4 when 0 then '(Carico) Acquisto' when 1 then '(Scarico) "
            "Vendita' when 2 then '(carico) Ordine' else '(Scarico) Reso' end, case when i % 31 = 30 then 'B''2' "
            "when i % 5 = 0 then lower('A' || substr('0' || (1 + i % 31), -2)) else 'A' || substr('0' || (1 + i % "
            "31), -2) end, case when i % 9 = 0 then 2.5 else 1 + i % 7 end, case when i % 13 = 0 then null else "
            "(i % 100) / 4.0 end, (i % 50) / 2.0 + 0.1 from k");
        m_folder->sql(
            "with recursive k(i) as (select 1 union all select i + 1 from k where i < 20) insert into clienti "
            "(Codice, [Ragione sociale]) select 'CL' || substr('0000' || i, -5), 'Cliente ' || i from k");
        m_folder->sql(
            "with recursive k(i) as (select 1 union all select i + 1 from k where i < 3000) insert into fatture "
            "(data, [Tipo di documento], CodCliente, totale) select date('2015-01-01', '+' || ((i * 53) % 3653) || "
            "' days'), case i % 3 when 0 then 'Fattura' when 1 then 'DDT' else 'Preventivo' end, 'CL' || "
            "substr('0000' || (1 + i % 23), -5), case when i % 17 = 0 then null else (i % 997) * 1.1 end from k");
        // On one day: rows with no code, with a code no article or customer
        // has, with no quantity or amount only; an article and a customer
        // whose codes differ from another's in case alone; accented capitals,
        // which compare as they are.
        m_folder->sql("insert into articoli (Codice, Descrizione) values ('a07', 'Articolo 7 bis'), "
                      "('Èx', 'Articolo accentato'), ('Q1', 'Articolo senza quantità')");
        m_folder->sql(
            "insert into MagazzinoC (data, causale, codice, [quantità], imponibile, [codice listino]) values "
            "('2019-06-15', '(Scarico) Vendita', null, 3, 2, 1.5), ('2019-06-15', '(Carico) Acquisto', null, 3, 2, "
            "1.5), ('2019-06-15', '(Scarico) Vendita', 'èx', 2, 1, 1.25), ('2019-06-15', '(Carico) Acquisto', 'ÈX', "
            "2, 1, 1.25), ('2019-06-15', '(Scarico) Vendita', 'Z99', 4, 1, 1), ('2019-06-15', '(Carico) Acquisto', "
            "'Z99', 4, 1, 1), ('2019-06-15', '(Carico) Acquisto', 'A03', null, 1, 1), ('2019-06-15', '(Scarico) "
            "Vendita', 'a03', 1, null, null), ('2019-06-15', '(Scarico) Vendita', 'q1', null, 1, 1), ('2019-06-15', "
            "'(Carico) Acquisto', 'Q1', null, 1, 1), ('2019-06-15', '(Scarico) Vendita', 'A07', 1.5, 1, 0.3333)");
        m_folder->sql("insert into clienti (Codice, [Ragione sociale]) values ('cl00002', 'Cliente 2 bis'), "
                      "('Cl00021', 'Cliente 21')");
        m_folder->sql("insert into fatture (data, CodCliente, totale) values ('2019-06-15', null, 5), "
                      "('2019-06-15', 'cl00005', 7.25), ('2019-06-15', 'CL00099', 3), ('2019-06-15', 'CL00007', "
                      "null), ('2019-06-15', 'cl00002', 0.1)");
    }
    void cleanup()
    {
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    void sameTotals_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const std::pair<const char*, std::pair<QDate, QDate>> periods[] = {
            {"a day", {QDate(2019, 6, 15), QDate(2019, 6, 15)}},
            {"a week", {QDate(2019, 6, 10), QDate(2019, 6, 16)}},
            {"a month", {QDate(2020, 2, 1), QDate(2020, 2, 29)}},
            {"a year", {QDate(2018, 1, 1), QDate(2018, 12, 31)}},
            {"two years", {QDate(2017, 7, 1), QDate(2019, 6, 30)}},
            {"ten years", {QDate(2015, 1, 1), QDate(2024, 12, 31)}},
            {"before the data", {QDate(2010, 1, 1), QDate(2014, 12, 31)}},
            {"ending before it starts", {QDate(2020, 1, 1), QDate(2019, 1, 1)}},
        };
        const char* names[] = {"purchases", "sales", "customers"};
        for (int which = 0; which < 3; ++which)
            for (const auto& [label, period] : periods)
                QTest::addRow("%s, %s", names[which], label) << which << period.first << period.second;
    }
    // Whatever path a period takes, the report and the chart are those of
    // the plain grouped statement.
    void sameTotals()
    {
        QFETCH(int, which);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        StatisticsScreen* s = run(which, from, to);
        Datovia::DataAccess reference;
        reference.Connect();
        const QList<QStringList> rows = reference.ReadAll(
            QString::fromUtf8(kReference[which]).arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)));
        QCOMPARE(s->reportText(), report(s, rows));
        const auto& points = s->chart()->points();
        QCOMPARE(points.size(), rows.size());
        for (int i = 0; i < int(rows.size()); ++i) {
            QCOMPARE(points[i].label, rows[i].value(0));
            QCOMPARE(points[i].value, cellNumber(rows[i].value(3)));
        }
    }

    // The bar shows in the screen while the run reads, the screen paints,
    // and "Annulla" ends the run with no report and no chart (the last
    // run's were freed before it read); run again, the new period's report
    // and chart are shown.
    void annullaLeavesNoReport()
    {
        const auto timing = plat::setLongWorkTiming(0, 0);
        StatisticsScreen* s = run(1, QDate(2015, 1, 1), QDate(2024, 12, 31));
        const QString whole = s->reportText();
        const int points = int(s->chart()->points().size());
        QVERIFY(points > 0);
        control<DTPicker>(s, QStringLiteral("DTPicker1"))->setDate(QDate(2016, 1, 1));
        auto* box = control(s, QStringLiteral("Text1"));
        PaintCounter painted(box);
        bool barShown = false;
        int paints = 0;
        QTimer::singleShot(0, [&] {
            QWidget* panel = s->findChild<QWidget*>(QStringLiteral("LongWork"));
            barShown = panel && panel->isVisible() && panel->findChild<QProgressBar*>() &&
                       panel->geometry().bottom() == s->height() - 1;
            box->update();
            // The next round of the window's events, while the run reads.
            QTimer::singleShot(0, [&, panel] {
                paints = painted.paints();
                clickWhereDrawn(s, panel->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
            });
        });
        stattest::press(s, QStringLiteral("Command1"));
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY(barShown);
        QVERIFY(paints > 0);
        QCOMPARE(s->reportText(), QString());
        QCOMPARE(int(s->chart()->points().size()), 0);
        QVERIFY(!s->findChild<QWidget*>(QStringLiteral("LongWork")));
        stattest::press(s, QStringLiteral("Command1"));
        QVERIFY(!s->reportText().isEmpty() && s->reportText() != whole);
        QCOMPARE(int(s->chart()->points().size()), points);
    }
};

QTEST_MAIN(TstReading)
#include "tst_reading.moc"
