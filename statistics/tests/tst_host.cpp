// The six statistics opened in the host's frame as a user opens them, at
// the two screen sizes: each run by a click where its button is drawn,
// its report and chart (with its labels) filled from the database, and
// "Chiudi" closing it.
#include "StatisticsTest.h"

#include "host/HostWindow.h"
#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/testing/FixedClock.h"
#include "statistics/frame/ReportText.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Waits.h"

#include <QFile>
#include <QChart>
#include <QGraphicsView>
#include <QToolTip>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>

using namespace BRT2Statistiche;
using namespace plat::testing;

namespace {

// No value drawn on the chart covers another value or a marker, and each
// stands inside the plot.
void valuesApart(TChart* chart)
{
    const QList<TChart::Mark> marks = chart->marks();
    const QList<QRectF> markers = chart->markerRects();
    const QRectF plot = chart->plotArea();
    // Without markers the inner loop over them would check nothing and pass. Marks, by contrast,
    // may be left out by the chart, so the callers check how many there are.
    QVERIFY(!markers.isEmpty());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const TChart::Mark& m = marks[i];
        QVERIFY2(plot.contains(m.rect), qPrintable(m.text));
        // Starting at i + 1 takes each pair once, which is enough because overlapping works both
        // ways.
        for (qsizetype j = i + 1; j < marks.size(); ++j)
            QVERIFY2(!m.rect.intersects(marks[j].rect), qPrintable(m.text + QStringLiteral(" / ") + marks[j].text));
        for (const QRectF& marker : markers)
            QVERIFY2(!m.rect.intersects(marker), qPrintable(m.text));
    }
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

// Each test makes its own folder, clock and host window as locals, in that order, so the window is
// destroyed first, while the database folder is still there. A failed check returns early and is
// tidied up in the same way.
class TstHost : public QObject {
    Q_OBJECT

    // The host's window at a screen's size with the module's screen open.
    StatisticsScreen* openIn(host::HostWindow& w, const QSize& window, const QString& module)
    {
        // Returns null when the window does not appear in time or when the opened module is not a
        // statistics screen, so callers must check the result before using it.
        w.resize(window);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return nullptr;
        // The module is opened by its registered name, as the host does it, and not by its type.
        // This works only because initTestCase has registered all six names.
        auto* s = qobject_cast<StatisticsScreen*>(w.openModule(QStringLiteral("BRT2Statistiche.") + module));
        settle();
        return s;
    }

private slots:
    // Runs once, before the first test. Each name is tied to a function that makes a new object,
    // so every opening starts from a fresh module.
    void initTestCase()
    {
        plat::registerClass(QStringLiteral("BRT2Statistiche.Fatturato"), [] { return new Fatturato; });
        plat::registerClass(QStringLiteral("BRT2Statistiche.Acquisti"), [] { return new Acquisti; });
        plat::registerClass(QStringLiteral("BRT2Statistiche.Vendite"), [] { return new Vendite; });
        plat::registerClass(QStringLiteral("BRT2Statistiche.Clienti"), [] { return new Clienti; });
        plat::registerClass(QStringLiteral("BRT2Statistiche.Tei"), [] { return new Tei; });
        plat::registerClass(QStringLiteral("BRT2Statistiche.PresenzaEventi"), [] { return new PresenzaEventi; });
    }
    void cleanup()
    {
        // The test's window and folder are locals and already gone at this point; what they left
        // pending is let run before the screens are reset.
        settle();
        resetScreens();
    }

    void inTheFrame_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("reportStart");
        QTest::addColumn<QStringList>("labels"); // the chart's, none without a chart
        QTest::addColumn<QSize>("window");
        // Two sizes and six modules give twelve rows, and the size at the end of each name keeps
        // the names apart.
        for (const QSize window : {QSize(1024, 768), QSize(1280, 1024)}) {
            const QString at = QStringLiteral(" %1x%2").arg(window.width()).arg(window.height());
            QTest::newRow(qPrintable("turnover" + at))
                << "Fatturato" << QStringList{"Command1"} << "          Statistiche fatturato dell'anno: 2024"
                << QStringList{"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
                               "settembre", "ottobre", "novembre", "dicembre"}
                << window;
            QTest::newRow(qPrintable("purchases" + at))
                << "Acquisti" << QStringList{"Command1"} << "Statistica acquisti" << QStringList{"A1", "B2"} << window;
            QTest::newRow(qPrintable("sales" + at))
                << "Vendite" << QStringList{"Command1"} << "Statistica acquisti" << QStringList{"A1", "B2"} << window;
            QTest::newRow(qPrintable("customers" + at))
                << "Clienti" << QStringList{"Command1"} << "Statistica acquisti" << QStringList{"CL00001", "D'Amico"}
                << window;
            QTest::newRow(qPrintable("members" + at))
                << "Tei" << QStringList{"Command1"} << "Statistica Soci" << QStringList{} << window;
            // The events screen needs three buttons, pressed in this order, where the others run
            // with Command1 alone.
            QTest::newRow(qPrintable("events" + at))
                << "PresenzaEventi" << QStringList{"FCommand3", "FCommand1", "FCommand2"}
                << "Statistica presenza eventi" << QStringList{"Cena"} << window;
        }
    }
    void inTheFrame()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, clicks);
        QFETCH(QString, reportStart);
        QFETCH(QStringList, labels);
        QFETCH(QSize, window);
        TestFolder folder;
        // The clock stands on the day of the invoice and the stock movements, so what the screens
        // take from today's date falls in 2024, the year the turnover heading must show.
        FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        // The code D'Amico carries an apostrophe, doubled here for SQL. The customers row expects
        // it whole on the chart's axis, so the statistic must get it through its own queries
        // unharmed.
        folder.sql("insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Rossi'), ('D''Amico', 'Bar')");
        folder.sql("insert into fatture (data, CodCliente, totale) values ('2024-03-07', 'D''Amico', 12.5)");
        folder.sql("insert into articoli (Codice, Descrizione) values ('A1', 'Uno'), ('B2', 'Due')");
        folder.sql("insert into MagazzinoC (data, causale, codice, [quantità], imponibile, [codice listino]) values "
                   "('2024-03-07', '(Carico) x', 'A1', 2, 10, 0), ('2024-03-07', '(Scarico) x', 'B2', 1, 0, 3)");
        folder.sql("insert into Soci (Cognome, [fino al], tesserato) values ('Rossi', '2025-01-01', '1')");
        folder.sql("insert into CalendarioEventi (descrizione, luogo, [data inizio], [data fine]) values "
                   "('Cena', 'Sede', '2024-02-01', '2024-02-01')");
        folder.sql("insert into EventiSoci (IDE, Cognome, Nome, Presente) values (1, 'Rossi', 'Mario', 1)");
        MsgBoxRecorder boxes;
        host::HostWindow w;
        StatisticsScreen* s = openIn(w, window, module);
        QVERIFY(s);
        // Turns null by itself when the screen is deleted, so the check after "Chiudi" can ask
        // whether it still exists without touching a dead pointer.
        QPointer<QWidget> opened = s;
        const QSize frame = w.frame()->viewport()->size();
        // The screen must fill the host's frame, with less than 20 pixels of difference in width
        // and less than 60 in height.
        QVERIFY2(qAbs(s->width() - frame.width()) < 20 && qAbs(s->height() - frame.height()) < 60,
                 qPrintable(QStringLiteral("%1x%2").arg(s->width()).arg(s->height())));
        for (const QString& name : clicks) {
            clickWhereDrawn(&w, control(s, name));
            settle();
        }
        QVERIFY2(s->reportText().startsWith(reportStart), qPrintable(s->reportText().left(80)));
        // Every column of the report can be read: a line wider than the box
        // scrolls into view.
        auto* box = control<TextBox>(s, QStringLiteral("Text1"));
        const QFontMetrics metrics(box->font());
        int widest = 0;
        for (const QString& line : s->reportText().split(QStringLiteral("\r\n")))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        QScrollBar* across = box->horizontalScrollBar();
        if (widest > box->viewport()->width())
            QVERIFY(across->isVisible());
        // The farthest point that can be brought into view is the bar's maximum plus the visible
        // width. A line of 900 pixels in a box showing 700 needs a maximum of at least 200.
        QVERIFY2(across->maximum() + box->viewport()->width() >= widest,
                 qPrintable(QStringLiteral("%1 %2").arg(widest).arg(box->viewport()->width())));
        // The members screen has no chart and skips these checks; its row gives an empty list of
        // labels.
        if (s->chart()) {
            QVERIFY(s->chart()->isVisible());
            QCOMPARE(s->chart()->axisLabels(), labels);
            QVERIFY(s->chart()->height() > 150);
        }
        clickWhereDrawn(&w, control(s, QStringLiteral("Command3")));
        settle();
        QVERIFY(!opened);
        QCOMPARE(boxes.count(), 0);
    }

    // The chart's values can be read at both screen sizes: a year's twelve
    // months of close amounts as the run draws them, then a hundred
    // thousand customers, none of their values over another or a marker.
    void chartValuesApart_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1200") << QSize(1920, 1200);
    }
    void chartValuesApart()
    {
        QFETCH(QSize, window);
        TestFolder folder;
        FixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(9, 0)));
        // Twelve amounts between 1,077,502.51 and 1,103,524.68 lie so close together that their
        // long texts compete for the same room. They are kept as strings so that they enter the
        // SQL exactly as written.
        const QStringList sums{"1096295.51", "1103524.68", "1077502.51", "1077891.92", "1090000.10", "1085000.99",
                               "1099999.49", "1101000.00", "1079000.25", "1082500.75", "1100000.01", "1095000.50"};
        for (int m = 0; m < 12; ++m)
            folder.sql(QStringLiteral("insert into fatture (data, totale) values ('2024-%1-15', %2)")
                           .arg(m + 1, 2, 10, QLatin1Char('0'))
                           .arg(sums[m]));
        MsgBoxRecorder boxes;
        host::HostWindow w;
        StatisticsScreen* s = openIn(w, window, QStringLiteral("Fatturato"));
        QVERIFY(s);
        clickWhereDrawn(&w, control(s, QStringLiteral("Command1")));
        settle();
        TChart* chart = s->chart();
        // One point for each month, though the marks may still be fewer. Since valuesApart would
        // also accept marks left out, their number is compared separately below.
        QCOMPARE(chart->Count(), 12);
        valuesApart(chart);
        // Placed apart, every month's value is written.
        QCOMPARE(chart->marks().size(), 12);
        if (qEnvironmentVariableIsSet("BRONTESA_KEEP_PRINTS"))
            chart->picture().save(QStringLiteral("%1/fatturato-%2.png").arg(qEnvironmentVariable("BRONTESA_KEEP_PRINTS")).arg(window.width()));
        // Every value is also read under the mouse, at its marker.
        auto* view = chart->findChild<QGraphicsView*>();
        QVERIFY(view);
        // The marker's place is given in the chart's own coordinates and must pass through the
        // scene to the view's before the mouse can go there. Index 2 is March, whose sum is
        // 1077502.51.
        const QPoint at = view->mapFromScene(chart->chart()->mapToScene(chart->markerRect(2).center()));
        QTest::mouseMove(view->viewport(), at);
        BRONTESA_WAIT_COMPARE(QToolTip::text(), QStringLiteral("marzo: 1.077.502,51"));

        // Sales per customer over 100,000 customers: long runs without a
        // sale between runs of amounts.
        QList<TChart::Point> many;
        many.reserve(100000);
        // In every 20,000 customers the first 6,000 have amounts and the other 14,000 have none,
        // which makes five such runs. Customer 1 gets 37 * 1.5 = 55.5, and the highest possible
        // amount is 4999 * 1.5 = 7498.5.
        for (int i = 0; i < 100000; ++i)
            many.append({i % 20000 < 6000 ? (i * 37 % 5000) * 1.5 : 0.0, QStringLiteral("CL%1").arg(i, 5, 10, QLatin1Char('0')),
                         redStep(i, 100000)});
        chart->setPoints(std::move(many));
        settle();
        valuesApart(chart);
        // Leaving out every value would satisfy valuesApart, so at least one must be written.
        QVERIFY(!chart->marks().isEmpty());
        QCOMPARE(boxes.count(), 0);
    }

    // Before a run there is nothing to save or print: each button says
    // so, no dialog opens, the file there stays as it was and nothing is
    // printed; once run, the report is saved over it.
    void nothingBeforeRun_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("prompt");
        const QString save = QStringLiteral("Non c'è nulla da salvare: eseguire prima la statistica.");
        const QString print = QStringLiteral("Non c'è nulla da stampare: eseguire prima la statistica.");
        for (const char* module : {"Fatturato", "Acquisti", "Vendite", "Clienti", "Tei", "PresenzaEventi"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, save").arg(module))) << module << "Command2" << save;
            // The members and events screens get no print rows; on the events screen FCommand1 and
            // FCommand2 are buttons of the run itself. The names are compared as QByteArray
            // because two plain char pointers would compare addresses.
            if (QByteArray(module) != "Tei" && QByteArray(module) != "PresenzaEventi") {
                QTest::newRow(qPrintable(QStringLiteral("%1, chart").arg(module))) << module << "FCommand1" << print;
                QTest::newRow(qPrintable(QStringLiteral("%1, text").arg(module))) << module << "FCommand2" << print;
            }
        }
    }
    void nothingBeforeRun()
    {
        QFETCH(QString, module);
        QFETCH(QString, button);
        QFETCH(QString, prompt);
        TestFolder folder;
        FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        const QString path = folder.file(QStringLiteral("prospetto.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("prospetto di ieri");
        }
        // The answer Yes stands ready for the question about replacing the file, which comes only
        // in the second half, once there is a report to save.
        MsgBoxRecorder boxes(plat::vbYes);
        DialogRecorder dialogs;
        dialogs.answerText(path);
        PrinterRecorder printer;
        host::HostWindow w;
        StatisticsScreen* s = openIn(w, QSize(1024, 768), module);
        QVERIFY(s);
        clickWhereDrawn(&w, control(s, button));
        settle();
        // Comparing the whole list proves both the text and that no second box followed.
        QCOMPARE(boxes.prompts(), QStringList{prompt});
        QCOMPARE(boxes.last().icon(), int(plat::vbExclamation));
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(printer.count(), 0);
        QCOMPARE(contents(path), QByteArray("prospetto di ieri"));
        QVERIFY(s->isVisible());
        // Only the save goes on from here, and not for the events screen, whose run takes three
        // buttons and not the single Command1 pressed below.
        if (button != QLatin1String("Command2") || module == QLatin1String("PresenzaEventi"))
            return;
        // Run, the same button saves the report over the file, as asked.
        clickWhereDrawn(&w, control(s, QStringLiteral("Command1")));
        settle();
        clickWhereDrawn(&w, control(s, button));
        settle();
        QCOMPARE(dialogs.count(), 1);
        // The start of the report is enough to tell it from the old file. It is turned into
        // Latin-1 because the file holds one byte for each character, and the next line rules out
        // an empty report, with which any file would begin.
        QVERIFY(contents(path).startsWith(s->reportText().left(10).toLatin1()));
        QVERIFY(!s->reportText().isEmpty());
    }
};

QTEST_MAIN(TstHost)
#include "tst_host.moc"
