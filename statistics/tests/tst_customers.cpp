// Sales per customer: every customer of the registry with the number of
// documents addressed to it in the period and the sum of their totals;
// a code with an apostrophe counts its documents, long names are cut,
// and counts go past what a 16-bit count or the in-memory table holds.
#include "StatisticsTest.h"

#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/controls/CommonControls.h"
#include "platform/work/LongWork.h"
#include "platform/testing/PaintCounter.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "statistics/customers/CustomerSales.h"
#include "statistics/frame/ReportText.h"

#include <QFile>
#include <QTextBlock>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

class TstCustomers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;

    static StatisticsScreen* run(const QDate& from, const QDate& to)
    {
        return stattest::runPeriod<Clienti>(from, to);
    }
    static QString line(const QString& code, const QString& name, const QString& count, const QString& amount)
    {
        return padded(code, 10) + padded(name, 40) + padded(count, 20) + amount;
    }

    // 3,000 customers, run over March 2024.
    StatisticsScreen* runOnThreeThousand()
    {
        m_folder->sql("delete from clienti");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into clienti (Codice, [Ragione sociale]) select printf('CL%05d', i), 'Cliente ' || i from n");
        return run(QDate(2024, 3, 1), QDate(2024, 3, 31));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        m_folder->sql("insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Rossi Srl'), "
                      "('D''Amico', 'Ferramenta Rossi e Figli'), ('CL00003', '12345678901234567890'), "
                      "('CODICE-LUNGO-15', 'Nessuno')");
        m_folder->sql("insert into fatture (data, CodCliente, totale, [Tipo di documento]) values "
                      "('2024-03-01', 'CL00001', 1234.56, 'Fattura'), ('2024-03-31', 'cl00001', 100, 'Preventivo'), "
                      "('2024-03-15', 'CL00001', null, 'Ricevuta fiscale'), ('2024-04-01', 'CL00001', 9, 'Fattura'), "
                      "('2024-03-10', 'D''Amico', 20, 'Fattura'), ('2024-03-11', 'D''Amico', 0.5, 'DDT')");
    }
    void cleanup()
    {
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    void report()
    {
        StatisticsScreen* s = run(QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QStringList expected{QStringLiteral("Statistica acquisti"), {},
                                   line("Codice", "Nome", "Numero acquisti", "Totale"), {},
                                   line("CL00001", "Rossi Srl", "3", "1.334,56"),
                                   line("D'Amico", "Ferramenta Rossi...", "2", "20,50"),
                                   line("CL00003", "12345678901234567890", "0", "0,00"),
                                   // A code longer than its column stays whole, its
                                   // name a blank after it.
                                   QStringLiteral("CODICE-LUNGO-15 Nessuno") + blanks(50 - 23) +
                                       padded(QStringLiteral("0"), 20) + QStringLiteral("0,00"),
                                   {}};
        QCOMPARE(stattest::reportLines(s), expected);
        const auto& points = s->chart()->points();
        QCOMPARE(points.size(), 4);
        QCOMPARE(points[0].value, 1334.56);
        QCOMPARE(points[1].label, QStringLiteral("D'Amico"));
        QCOMPARE(points[1].value, 20.5);
        QCOMPARE(points[3].colour, QColor(192, 0, 0));
    }

    // Tens of thousands of documents and customers: counted whole.
    void manyRows()
    {
        m_folder->sql("delete from clienti");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 9000) "
                      "insert into clienti (Codice, [Ragione sociale]) select printf('CL%05d', i), 'Cliente ' || i from n");
        m_folder->sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
                      "insert into fatture (data, CodCliente, totale) select '2024-03-05', 'CL09000', 1 from n");
        StatisticsScreen* s = run(QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QStringList lines = stattest::reportLines(s);
        QCOMPARE(lines.size(), 4 + 9000 + 1);
        QCOMPARE(lines[4 + 8999], line("CL09000", "Cliente 9000", "40000", "40.000,00"));
        QCOMPARE(s->chart()->Count(), 9000);
    }

    // Writing the report of thousands of customers is part of the run: the
    // bar stays and says so, the box goes on painting, and "Annulla" then
    // leaves no report and no chart (the last run's were freed first).
    void annullaWhileTheReportIsWritten()
    {
        StatisticsScreen* s = runOnThreeThousand();
        const QString whole = s->reportText();
        const int points = int(s->chart()->points().size());
        control<DTPicker>(s, QStringLiteral("DTPicker1"))->setDate(QDate(2024, 3, 5));
        const auto timing = plat::setLongWorkTiming(0, 0);
        auto* box = control(s, QStringLiteral("Text1"));
        PaintCounter painted(box);
        int stage = 0, paints = -1, before = 0;
        QTimer watch;
        // Each round of the window's events while the run works.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* text = s->findChild<QLabel*>(QStringLiteral("LongWorkText"));
            if (stage == 2 || !text || text->text() != QStringLiteral("Preparazione del prospetto..."))
                return;
            if (stage++ == 0) {
                before = painted.paints();
                box->update();
                return;
            }
            paints = painted.paints() - before;
            QWidget* panel = s->findChild<QWidget*>(QStringLiteral("LongWork"));
            QVERIFY(panel && panel->isVisible());
            clickWhereDrawn(s, panel->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
        });
        watch.start(0);
        press(s, QStringLiteral("Command1"));
        watch.stop();
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY(paints > 0);
        QVERIFY(!whole.isEmpty() && points > 0);
        QCOMPARE(s->reportText(), QString());
        QCOMPARE(int(s->chart()->points().size()), 0);
        QVERIFY(!s->findChild<QWidget*>(QStringLiteral("LongWork")));
    }

    // A long report shows its first lines at once and the next ones as the
    // user scrolls down the box; what is saved is the whole report with the
    // user's edits, and Ctrl+End reaches its last line.
    void longReportPages()
    {
        StatisticsScreen* s = runOnThreeThousand();
        const QString whole = s->reportText();
        QCOMPARE(whole.count(QStringLiteral("\r\n")), 4 + 3000);
        auto* box = control<TextBox>(s, QStringLiteral("Text1"));
        QCOMPARE(box->document()->blockCount(), 500 + 1);

        // Typed at the top of the box, then paged down past the first page.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("Nota "));
        for (int i = 0; i < 60 && box->document()->blockCount() <= 501; ++i)
            QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(box->document()->blockCount() > 501);
        QVERIFY(box->document()->blockCount() < 3000);
        QCOMPARE(s->reportText(), QStringLiteral("Nota ") + whole);

        DialogRecorder dialogs;
        const QString path = m_folder->path() + QStringLiteral("/clienti.txt");
        dialogs.answerText(path);
        press(s, QStringLiteral("Command2"));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(saved.readAll()), QStringLiteral("Nota ") + whole);

        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(box->textCursor().block().text(), QString());
        QCOMPARE(box->textCursor().block().previous().text(), line("CL03000", "Cliente 3000", "0", "0,00"));
        QCOMPARE(box->text(), QStringLiteral("Nota ") + whole);

        // The next run shows its own first page.
        press(s, QStringLiteral("Command1"));
        QCOMPARE(box->document()->blockCount(), 500 + 1);
        QCOMPARE(s->reportText(), whole);
    }
};

QTEST_MAIN(TstCustomers)
#include "tst_customers.moc"
