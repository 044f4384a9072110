// Purchases and sales per article: every article with the quantity and
// the amount (sum of quantity times price) of its loads or unloads in the
// period, as a fixed-width table and a chart labelled by code.
#include "StatisticsTest.h"

#include "platform/printing/Chart.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"

#include <QFile>
#include <QTemporaryDir>
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "statistics/articles/ArticleMovements.h"
#include "statistics/frame/ReportText.h"

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

class TstArticles : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;

    void movement(const QString& date, const QString& cause, const QString& code, double qty, double cost,
                  double list)
    {
        m_folder->sql(QStringLiteral("insert into MagazzinoC (data, causale, codice, [quantità], imponibile, "
                                     "[codice listino]) values ('%1', '%2', '%3', %4, %5, %6)")
                          .arg(date, cause, QString(code).replace("'", "''"))
                          .arg(qty)
                          .arg(cost)
                          .arg(list));
    }
    static StatisticsScreen* run(bool purchases, const QDate& from, const QDate& to)
    {
        return purchases ? stattest::runPeriod<Acquisti>(from, to) : stattest::runPeriod<Vendite>(from, to);
    }
    static QString line(const QString& code, const QString& description, const QString& qty, const QString& amount)
    {
        return padded(code, 10) + padded(description, 55) + padded(qty, 22) + amount;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        m_folder->sql("insert into articoli (Codice, Descrizione) values ('A1', 'Resistenza'), "
                      "('B''2', 'Condensatore'), ('C3', 'Senza movimenti'), ('0123456789', 'Codice pieno')");
        // A1: two loads (2 at 10, 3 at 12) and two unloads (2 at 10, 3 at 12).
        movement("2024-03-01", "(Carico) Acquisto", "A1", 2, 10, 99);
        movement("2024-03-31", "(Carico) Acquisto", "A1", 3, 12, 99);
        movement("2024-03-01", "(Scarico) Vendita", "A1", 2, 99, 10);
        movement("2024-03-31", "(Scarico) Vendita", "a1", 3, 99, 12);
        // Outside the period.
        movement("2024-02-29", "(Carico) Acquisto", "A1", 100, 1, 1);
        movement("2024-04-01", "(Scarico) Vendita", "A1", 100, 1, 1);
        // A code with an apostrophe counts its movements.
        movement("2024-03-15", "(Carico) Ordine", "B'2", 1.5, 1000, 0);
        movement("2024-03-15", "(Scarico) Vendita", "B'2", 1, 0, 2.5);
    }
    void cleanup()
    {
        resetScreens();
        m_clock.reset();
        m_folder.reset();
    }

    void load()
    {
        StatisticsScreen* s = stattest::open<Acquisti>();
        QCOMPARE(control<DTPicker>(s, QStringLiteral("DTPicker1"))->date(), QDate(2024, 3, 7));
        QCOMPARE(control<DTPicker>(s, QStringLiteral("DTPicker2"))->date(), QDate(2024, 3, 7));
    }

    void report_data()
    {
        QTest::addColumn<bool>("purchases");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<double>>("amounts");
        const QString title = QStringLiteral("Statistica acquisti");
        QTest::newRow("purchases")
            << true
            << QStringList{title, {}, line("Codice", "Descrizione", "Quantità acquistata", "Costo netto"), {},
                           line("A1", "Resistenza", "5", "56,00"), line("B'2", "Condensatore", "1,5", "1.500,00"),
                           line("C3", "Senza movimenti", "0", "0,00"),
                           line("0123456789", "Codice pieno", "0", "0,00"), {}}
            << QList<double>{56, 1500, 0, 0};
        QTest::newRow("sales")
            << false
            << QStringList{title, {}, line("Codice", "Descrizione", "Quantità venduta", "Totale €"), {},
                           line("A1", "Resistenza", "5", "56,00"), line("B'2", "Condensatore", "1", "2,50"),
                           line("C3", "Senza movimenti", "0", "0,00"),
                           line("0123456789", "Codice pieno", "0", "0,00"), {}}
            << QList<double>{56, 2.5, 0, 0};
    }
    // 2 at 10 and 3 at 12 are 56 on both screens; only the kind's
    // movements inside the period count; every article is listed.
    void report()
    {
        QFETCH(bool, purchases);
        QFETCH(QStringList, lines);
        QFETCH(QList<double>, amounts);
        StatisticsScreen* s = run(purchases, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(stattest::reportLines(s), lines);
        const auto& points = s->chart()->points();
        QCOMPARE(points.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(points[i].value, amounts[i]);
            QCOMPARE(points[i].colour, QColor(i * 64, 0, 0));
        }
        QCOMPARE(points[1].label, QStringLiteral("B'2"));
    }

    // A period that ends before it starts counts nothing.
    void emptyPeriod()
    {
        StatisticsScreen* s = run(true, QDate(2024, 3, 31), QDate(2024, 3, 1));
        const QStringList lines = stattest::reportLines(s);
        QCOMPARE(lines[4], line("A1", "Resistenza", "0", "0,00"));
        QCOMPARE(s->chart()->points()[0].value, 0.0);
    }

    // No articles: title and heading only, nothing plotted.
    void noArticles()
    {
        m_folder->sql("delete from articoli");
        StatisticsScreen* s = run(false, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(stattest::reportLines(s).size(), 5);
        QCOMPARE(s->chart()->Count(), 0);
    }

    // A code as wide as its column is followed by its description, and a
    // description as wide as its own by the quantity, whole on one line,
    // on screen and in the saved file; a longer code stays whole too.
    void fullWidthValues()
    {
        const QString full55 = QStringLiteral("Dieci caratteri di codice e una descrizione lunga 55 ch");
        QCOMPARE(full55.size(), 55);
        m_folder->sql("delete from articoli");
        m_folder->sql(QStringLiteral("insert into articoli (Codice, Descrizione) values ('V4XXXXXXXX', '%1'), "
                                     "('V4XXXXXXXXYZ', 'Codice lungo')")
                          .arg(full55));
        movement("2024-03-07", "(Scarico) Vendita", "V4XXXXXXXX", 2, 0, 10);
        StatisticsScreen* s = run(false, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QStringList expected{QStringLiteral("V4XXXXXXXX") + full55 + padded(QStringLiteral("2"), 22) +
                                       QStringLiteral("20,00"),
                                   QStringLiteral("V4XXXXXXXXYZ Codice lungo") + blanks(53 - 13) +
                                       padded(QStringLiteral("0"), 22) + QStringLiteral("0,00"),
                                   QString()};
        QCOMPARE(stattest::reportLines(s).mid(4), expected);
        // The box shows the same lines.
        QCOMPARE(control<TextBox>(s, QStringLiteral("Text1"))->text().split(QStringLiteral("\r\n")).mid(4), expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vendite.txt"));
        DialogRecorder dialogs;
        dialogs.answerText(path);
        press(s, QStringLiteral("Command2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList saved = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(saved.mid(4), expected);
    }
};

QTEST_MAIN(TstArticles)
#include "tst_articles.moc"
