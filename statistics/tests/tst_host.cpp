// The six statistics opened in the host's frame as a user opens them, at
// the two screen sizes: each run by a click where its button is drawn,
// its report and chart (with its labels) filled from the database, and
// "Chiudi" closing it.
#include "StatisticsTest.h"

#include "host/HostWindow.h"
#include "platform/Chart.h"
#include "platform/Controls.h"
#include "platform/Factory.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"

#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>

using namespace BRT2Statistiche;
using namespace plat::testing;

class TstHost : public QObject {
    Q_OBJECT

private slots:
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
        FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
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
        w.resize(window);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPointer<QWidget> opened = w.openModule(QStringLiteral("BRT2Statistiche.") + module);
        auto* s = qobject_cast<StatisticsScreen*>(opened.data());
        QVERIFY(s);
        settle();
        const QSize frame = w.frame()->viewport()->size();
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
        QVERIFY2(across->maximum() + box->viewport()->width() >= widest,
                 qPrintable(QStringLiteral("%1 %2").arg(widest).arg(box->viewport()->width())));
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
};

QTEST_MAIN(TstHost)
#include "tst_host.moc"
