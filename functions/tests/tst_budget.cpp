// The budget statement: the fixed-width text (columns, clipping, blank
// sides), the two sides and totals read from a private database, the
// print on the recorded printer and the save, which replaces a file whole.
#include "functions/budget/BudgetModule.h"
#include "functions/budget/BudgetStatement.h"

#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/RowStream.h"
#include "platform/text/Numbers.h"

#include "platform/files/SafeFile.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Each test works on a private database holding the six movements stored by init(), to which some
// add their own. The statement text is tested first as a plain function, then through the screen,
// where the same text goes to the recorded printer or to a file.
class TstBudget : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    // Set by open() and not owned here. cleanup() has the module drop its screen through
    // resetBudgetStatement() and then clears this pointer.
    BudgetStatement* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // Opens the screen as the program does: Main() gives back a handle in a variant, which is
    // turned into the widget. The cast gives null for any other kind of widget, and the check then
    // fails.
    void open()
    {
        QVariant handle;
        Bilancio().Main(handle);
        m_screen = qobject_cast<BudgetStatement*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(m_screen);
        m_screen->show();
        settle();
    }
    // Sets the start and then the end, as a user would with the two pickers. The new period is
    // read without any button being pressed.
    void period(const QDate& from, const QDate& to)
    {
        control<DTPicker>(m_screen, QStringLiteral("Dal"))->setDate(from);
        control<DTPicker>(m_screen, QStringLiteral("Al"))->setDate(to);
        settle();
    }
    plat::ListView* list(const char* name) { return control<plat::ListView>(m_screen, QLatin1String(name)); }
    // Makes n equal lines of date, item and amount, the three texts that budgetStatementText()
    // takes for each movement of a side.
    static QList<QStringList> rows(int n, const QString& item = QStringLiteral("Voce"),
                                   const QString& amount = QStringLiteral("1,00"))
    {
        QList<QStringList> r;
        for (int i = 0; i < n; ++i)
            r << QStringList{QStringLiteral("01/03/2026"), item, amount};
        return r;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
        // Only a, b and c belong in the March statement: 1234.56 + 10 = 1244.56 of income and 99.5
        // of expense. The others are there to be left out: d has no item, e is a transfer and f
        // falls the day after the period. The dates of a and b are the first and last day, so both
        // ends must count.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, Bilancio) values "
            "('2026-03-01','a','Entrata',1234.56,'Vendite'),"
            "('2026-03-31','b','Entrata',10,'Affitti attivi'),"
            "('2026-03-10','c','Uscita',99.5,'Utenze'),"
            "('2026-03-10','d','Uscita',20,''),"
            "('2026-03-10','e','Giroconto',30,'Vendite'),"
            "('2026-04-01','f','Entrata',7,'Vendite');");
    }
    void cleanup()
    {
        // The timeout is set for the whole program and busyDatabaseIsTold() lowers it to 300. It
        // is put back here so that it is restored even when that test fails.
        Datovia::DataAccess::setBusyTimeout(5000);
        // The screen goes before the folder, so that it is not left open on a database that is
        // being removed.
        resetBudgetStatement();
        m_screen = nullptr;
        m_quiet.reset();
        m_folder.reset();
    }

    void statementText_data()
    {
        QTest::addColumn<QList<QStringList>>("income");
        QTest::addColumn<QList<QStringList>>("expense");
        QTest::addColumn<int>("line");   // 1-based
        QTest::addColumn<QString>("expected");
        const QString blanks100(100, QLatin1Char(' '));
        // 7 letters and 45 blanks bring "Uscite" to column 52, where the expense side begins; 6
        // letters and 42 blanks then fill the line to 100.
        QTest::newRow("heading") << QList<QStringList>{} << QList<QStringList>{} << 6
                                 << QString(QStringLiteral("Entrate") + QString(45, ' ') + QStringLiteral("Uscite") +
                                            QString(42, ' '));
        QTest::newRow("empty totals line") << QList<QStringList>{} << QList<QStringList>{} << 9
                                           << QString(QStringLiteral("Totale entrate: 0,00") + QString(32, ' ') +
                                                      QStringLiteral("Totale uscite: 0,00") + QString(29, ' '));
        // 26 letters, 10 digits and a mark make 37 characters, all different, so a character lost
        // or repeated at the break would show. The column holds 24, which leaves 13 for the second
        // line.
        const QString name37 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!");
        // A name too long for its column goes on below it, clear of the amount.
        QString longItem = blanks100;
        longItem.replace(0, 10, QStringLiteral("01/03/2026"));
        longItem.replace(11, 24, name37.left(24));
        longItem.replace(36, 6, QStringLiteral("123,45"));
        QTest::newRow("long item under its amount") << rows(1, name37, QStringLiteral("123,45"))
                                                    << QList<QStringList>{} << 8 << longItem;
        // The rest of the name, "YZ0123456789!", starts in the item's own column, with neither
        // date nor amount repeated beside it.
        QString rest = blanks100;
        rest.replace(11, 13, name37.mid(24));
        QTest::newRow("long item, its second line") << rows(1, name37, QStringLiteral("123,45"))
                                                    << QList<QStringList>{} << 9 << rest;
        // An amount at the end of the line is never cut.
        QString whole = blanks100 + QLatin1Char(' ');
        // The string was made one blank longer than the others: the amount has 12 characters and
        // starts at column 89, so it ends at 101. The line grows rather than lose the last digit.
        whole.replace(52, 10, QStringLiteral("01/03/2026"));
        whole.replace(64, 4, QStringLiteral("Voce"));
        whole.replace(89, 12, QStringLiteral("1.234.567,89"));
        QTest::newRow("amount at the end of the line") << QList<QStringList>{} << rows(1, QStringLiteral("Voce"),
                                                                                       QStringLiteral("1.234.567,89"))
                                                       << 8 << whole;
        QString onlyExpense = blanks100;
        onlyExpense.replace(52, 10, QStringLiteral("01/03/2026"));
        onlyExpense.replace(64, 4, QStringLiteral("Voce"));
        onlyExpense.replace(89, 4, QStringLiteral("1,00"));
        QTest::newRow("fourth of five lines, income side blank") << rows(3) << rows(5) << 11 << onlyExpense;
    }
    void statementText()
    {
        QFETCH(QList<QStringList>, income);
        QFETCH(QList<QStringList>, expense);
        QFETCH(int, line);
        QFETCH(QString, expected);
        const QString text =
            budgetStatementText(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"), income, expense,
                                QStringLiteral("0,00"), QStringLiteral("0,00"));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Seven heading lines, one for each movement of the longer side, a blank one and the
        // totals. It is a lower limit because a long name takes a line more.
        QVERIFY(lines.size() >= 9 + int(std::max(income.size(), expense.size())));
        QCOMPARE(lines.at(0), QStringLiteral("Bilancio"));
        QCOMPARE(lines.at(2), QStringLiteral("Movimenti dal 01/03/2026 al 31/03/2026"));
        // Lines are separated by line breaks, not ended by them, so the last piece of the split is
        // the totals line and not an empty one.
        QVERIFY(!text.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(lines.at(line - 1), expected);
    }

    // The items are expected in alphabetical order, "Affitti attivi" before "Vendite", although
    // they were stored the other way round. The amounts are listed in the same order, to show that
    // each one stays beside its item.
    void sidesAndTotals_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("incomeItems");
        QTest::addColumn<QStringList>("expenseItems");
        QTest::addColumn<QString>("totalIn");
        QTest::addColumn<QString>("totalOut");
        QTest::addColumn<QStringList>("incomeAmounts");
        QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                               << QStringList{"Affitti attivi", "Vendite"} << QStringList{"Utenze"} << "1.244,56"
                               << "99,50" << QStringList{"10,00", "1.234,56"};
        // A start later than the end is an empty period: no rows and totals of 0,00.
        QTest::newRow("reversed") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList{} << QStringList{}
                                  << "0,00" << "0,00" << QStringList{};
    }
    void sidesAndTotals()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, incomeItems);
        QFETCH(QStringList, expenseItems);
        QFETCH(QString, totalIn);
        QFETCH(QString, totalOut);
        QFETCH(QStringList, incomeAmounts);
        open();
        period(from, to);
        // Column 1 holds the item and column 2 the amount already formatted; the totals come from
        // their own boxes.
        QCOMPARE(column(list("ListView1"), 1), incomeItems);
        QCOMPARE(column(list("ListView1"), 2), incomeAmounts);
        QCOMPARE(column(list("ListView2"), 1), expenseItems);
        QCOMPARE(list("ListView1")->columnHeaderText(1), QStringLiteral("Voce di bilancio"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtEntrate")), totalIn);
        QCOMPARE(text(m_screen, QStringLiteral("TxtUscite")), totalOut);
    }

    // 12,000 movements a side (36,000 values each, past what an in-memory
    // table holds): both totals cover every movement, the lists fetch
    // their rows as the user scrolls, and the statement lists them all.
    void largeYear()
    {
        const int perSide = 12000;
        // Even numbers become income and odd ones expense, 12 000 each. The remainder by 365
        // spreads them from 1 January to 31 December 2025, so all fall in the period, while the
        // movements stored by init() are in 2026 and stay out.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, Bilancio) "
                           "select date('2025-01-01', '+' || (i % 365) || ' days'), 'm' || i, "
                           "case when i % 2 = 0 then 'Entrata' else 'Uscita' end, (i % 100) + 0.25, "
                           "'Voce ' || (i % 40) from k;")
                .arg(2 * perSide));
        // The same rule worked out in C++: 591 000,00 of income and 603 000,00 of expense.
        // Quarters are exact in binary, so the order in which the database adds them can't change
        // the result.
        double in = 0, out = 0;
        for (int i = 1; i <= 2 * perSide; ++i)
            (i % 2 == 0 ? in : out) += (i % 100) + 0.25;
        open();
        period(QDate(2025, 1, 1), QDate(2025, 12, 31));
        QCOMPARE(text(m_screen, QStringLiteral("TxtEntrate")), plat::formatNumber(in));
        QCOMPARE(text(m_screen, QStringLiteral("TxtUscite")), plat::formatNumber(out));
        // The totals are already complete while the list holds its first 500 rows, so they can't
        // have been added up from the list. Scrolling to the end brings in the next 500.
        QCOMPARE(list("ListView1")->itemCount(), 500);
        list("ListView1")->scrollToBottom();
        settle();
        QCOMPARE(list("ListView1")->itemCount(), 1000);
        // Read while the list still holds 1 000 rows: the statement must fetch the movements for
        // itself and not copy what is on show.
        const QStringList lines = m_screen->statementText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 9 + perSide);
        QVERIFY(lines.last().contains(QStringLiteral("Totale entrate: ") + plat::formatNumber(in)));
        // The last movement line holds both sides' last rows.
        QVERIFY(lines.at(7 + perSide - 1).mid(52, 10).contains(QStringLiteral("/2025")));
        // The income side's date is in the first ten characters, the expense side's at column 52.
        // The two sides are equally long, so both must still have a movement on this line.
        QVERIFY(lines.at(7 + perSide - 1).left(10).contains(QStringLiteral("/2025")));
    }

    // The print and the save read and write the statement a slice at a
    // time, each slice a step of the long work; "Annulla" or Esc pressed
    // while it is written stops it: nothing printed, the file as it was.
    void statementInSlices_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("how");
        // Print and save, each run to the end, stopped with "Annulla" and stopped with Esc: six
        // rows. An empty text means that nothing stops the work.
        for (const bool save : {false, true})
            for (const char* how : {"", "Annulla", "Esc"})
                QTest::addRow("%s, %s", save ? "save" : "print", *how ? how : "whole")
                    << save << QString::fromLatin1(how);
    }
    void statementInSlices()
    {
        QFETCH(bool, save);
        QFETCH(QString, how);
        const int movements = 3000, slice = 10;
        // Adds 1 500 movements a side, with dates from 1 to 31 March, to those stored by init().
        // The small slice makes this enough for many steps.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, Bilancio) "
                           "select date('2026-03-01', '+' || (i % 31) || ' days'), 'm' || i, "
                           "case when i % 2 = 0 then 'Entrata' else 'Uscita' end, i + 0.25, 'Voce ' || (i % 9) "
                           "from k;")
                .arg(movements));
        open();
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // Read before the slice is made small, to have a text to compare the sliced save with.
        const QString whole = m_screen->statementText();
        // Seven heading lines, a line a movement of the longer side (two
        // more income ones in March), a blank line, the totals.
        QCOMPARE(whole.count(QStringLiteral("\r\n")), 7 + movements / 2 + 2 + 1);
        const QString path = m_folder->file(QStringLiteral("bilancio.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Stands for an earlier save. A stopped run must leave these five letters in the file,
            // which rules out writing into the old file directly.
            old.write("prima");
        }
        // The setting is shared by the whole program, so the former size is kept and put back
        // right after the work, before any check can end the test.
        const qint64 sliceBefore = Datovia::RowStream::setSliceRows(slice);
        PrinterRecorder printer;
        DialogRecorder dialogs;
        MsgBoxRecorder asked;  // replacing the older file: yes
        dialogs.answerText(path);
        // Runs the click and counts the steps of the long work, pressing the given stop at step
        // 20. It gives back the steps made and those that still came after the stop.
        const auto [made, after] = workSteps(m_screen, QStringLiteral("Lettura dei movimenti..."), how, 20, [&] { click(m_screen, save ? QStringLiteral("FCommand2") : QStringLiteral("FCommand1")); });
        Datovia::RowStream::setSliceRows(sliceBefore);
        if (how.isEmpty()) {
            // 1 500 movements in slices of 10 are at least 150 steps. Fewer would mean that the
            // work was done in larger pieces, with fewer chances to stop it.
            QVERIFY2(made >= movements / 2 / slice, qPrintable(QString::number(made)));
        } else {
            // Stopped at step 20, it made exactly 20 and none after, so the stop takes effect at
            // once and not at the end of a side.
            QCOMPARE(made, 20);
            QCOMPARE(after, 0);
        }
        QVERIFY(m_screen->isVisible());
        // The long work's own widget must be gone whether the work ended or was stopped, or it
        // would stay over the screen.
        QVERIFY(!m_screen->findChild<QWidget*>(QStringLiteral("LongWork")));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (!how.isEmpty()) {
            // Both checks are made for a stopped print and for a stopped save.
            QCOMPARE(printer.count(), 0);
            QCOMPARE(bytes, QByteArray("prima"));
            return;
        }
        // Written in slices, the statement is the one read whole.
        if (save)
            QCOMPARE(bytes, whole.toLatin1());
        else
            QCOMPARE(printer.count(), 1);
    }

    // Another workstation holding the database: a period chosen, or the
    // statement printed, says so, and shows or prints nothing that would
    // read as a period without movements, nor the last period's sides.
    void busyDatabaseIsTold()
    {
        const QString busy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
        // The screen's connection waits a moment only.
        Datovia::DataAccess::setBusyTimeout(300);
        open();
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The two incomes of March are on show first, so that the lists have something to lose
        // when the next reading fails.
        QCOMPARE(list("ListView1")->itemCount(), 2);
        {
            MsgBoxRecorder boxes;
            PrinterRecorder printer;
            // An exclusive hold keeps other connections from reading as well as from writing. It
            // is declared last in this block, so it is the first to be released at the end of it.
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            click(m_screen, QStringLiteral("FCommand1"));
            QCOMPARE(printer.count(), 0);
            QCOMPARE(boxes.prompts(), QStringList{busy});
            // Emptied so that the next comparison covers the change of period alone.
            boxes.clear();
            // Only the start changes. One box is expected, so setting the end to the day it
            // already has must not cause a second reading and a second message.
            period(QDate(2026, 3, 2), QDate(2026, 3, 31));
            QCOMPARE(boxes.prompts(), QStringList{busy});
            QCOMPARE(list("ListView1")->itemCount(), 0);
            QCOMPARE(list("ListView2")->itemCount(), 0);
            // Empty and not 0,00, since a zero would tell the user that the period has no
            // movements.
            QCOMPARE(text(m_screen, QStringLiteral("TxtEntrate")), QString());
            QCOMPARE(text(m_screen, QStringLiteral("TxtUscite")), QString());
        }
        // With the database free again, choosing the period is enough to bring back its rows and
        // totals; the failed reading leaves nothing to be reset.
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(list("ListView1")->itemCount(), 2);
        QCOMPARE(text(m_screen, QStringLiteral("TxtEntrate")), QStringLiteral("1.244,56"));
    }

    void printAndSaveTakeTheTotalsAsTyped()
    {
        open();
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The total read from the movements is 99,50. The typed 100,00 must be the one printed and
        // saved, so the statement takes its totals from the boxes.
        type(m_screen, QStringLiteral("TxtUscite"), QStringLiteral("100,00"));
        PrinterRecorder printer;
        click(m_screen, QStringLiteral("FCommand1"));
        QCOMPARE(printer.count(), 1);
        const QStringList printed = printer.texts();
        QVERIFY(printed.contains(QStringLiteral("Bilancio")));
        QVERIFY(std::any_of(printed.begin(), printed.end(),
                            [](const QString& t) { return t.contains(QStringLiteral("Totale uscite: 100,00")); }));

        const QString path = m_folder->file(QStringLiteral("bilancio.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Much longer than the new statement, which has 11 lines of about 100 characters. If
            // the file were written over without being cut, the letters x would be left at its
            // end.
            old.write(QByteArray(5000, 'x'));
        }
        DialogRecorder dialogs;
        MsgBoxRecorder asked;
        dialogs.answerText(path);
        click(m_screen, QStringLiteral("FCommand2"));
        // The older file is replaced once the user says so.
        QCOMPARE(asked.prompts(), QStringList{QStringLiteral("Il file «bilancio.txt» esiste già. Sostituirlo?")});
        asked.clear();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The file holds the screen's own statement in Latin-1, one byte a character, so the fixed
        // columns are kept.
        QCOMPARE(bytes, m_screen->statementText().toLatin1());
        QVERIFY(bytes.contains("Totale uscite: 100,00"));
        QVERIFY(!bytes.contains('x'));

        // A cancelled dialog writes nothing.
        dialogs.cancelNext();
        // Another total is typed first, so that a file written in spite of the cancel would differ
        // from the one saved before.
        type(m_screen, QStringLiteral("TxtUscite"), QStringLiteral("5,00"));
        click(m_screen, QStringLiteral("FCommand2"));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
        // Closed because the same object is opened again below, and a QFile that is already open
        // refuses that.
        again.close();

        // A full disk: told, and the old file stays whole.
        const auto previous = plat::setWriteFault([](const QString&) { return qint64(0); });
        // Takes over from the recorder above, so its list starts empty and holds just the two
        // boxes of this save.
        MsgBoxRecorder boxes;
        dialogs.answerText(path);
        click(m_screen, QStringLiteral("FCommand2"));
        // Put back before the checks, since a failed one leaves the test at once and the fault
        // would go on into the tests that follow.
        plat::setWriteFault(previous);
        // The question comes first and the failure second: the user has agreed to replace the
        // file, and it must still be whole when the writing fails.
        QCOMPARE(boxes.prompts(), (QStringList{QStringLiteral("Il file «bilancio.txt» esiste già. Sostituirlo?"),
                                               QStringLiteral("Impossibile salvare il file bilancio.txt: spazio su "
                                                              "disco esaurito: liberare spazio e riprovare.")}));
        QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
    }

    // The expense amount sits at the right end of a 100-column line: the
    // statement prints across a landscape A4 sheet, keeping every digit.
    void printedAmountsKeepEveryDigit()
    {
        // "Manutenzione straordinaria" has 26 characters, more than the 25 between columns 64 and
        // 89, so it goes on to a second line. It sorts before "Utenze" and so shares its first
        // line with "Affitti attivi", which makes that line full from end to end.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, Bilancio) values "
            "('2026-03-12','g','Uscita',12345.67,'Manutenzione straordinaria');");
        open();
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        PrinterRecorder printer;
        click(m_screen, QStringLiteral("FCommand1"));
        QCOMPARE(printer.count(), 1);
        const plat::PrintDocument& doc = printer.last();
        // Upright, the sheet would be too narrow for a 100-column line.
        QCOMPARE(doc.setup.orientation, QPageLayout::Landscape);
        bool found = false;
        for (const plat::PrintPage& page : doc.pages)
            for (const plat::PrintItem& item : page.items) {
                // Lines are padded with blanks to their full width. Those at the end leave no mark
                // on the paper and needn't fit.
                const QString ink = item.text.trimmed();
                QVERIFY2(item.rect.left() + plat::twipsTextWidth(item.font, ink) <= doc.setup.printableTwips().width(),
                         qPrintable(item.text));
                // The amount closes its line, so finding it at the very end shows that no digit
                // was cut.
                found = found || ink.endsWith(QStringLiteral("12.345,67"));
            }
        QVERIFY(found);

        // The same document as a PDF file.
        const QString pdf = m_folder->file(QStringLiteral("bilancio.pdf"));
        // Only that a file with something in it was written is checked here; its contents are not
        // read back.
        QVERIFY(plat::writePdf(pdf, doc));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // Over ten years of movements, a short period and a long one read by
    // different paths: either way each side lists every movement of the
    // period, page after page, by item and then as written.
    void listsWholeInItemOrder_data()
    {
        // From one day to the whole span of the data, so that whichever way a period is read, the
        // result is held to the same order.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a day") << QDate(2019, 6, 15) << QDate(2019, 6, 15);
        QTest::newRow("a month") << QDate(2019, 6, 1) << QDate(2019, 6, 30);
        QTest::newRow("two years") << QDate(2018, 1, 1) << QDate(2019, 12, 31);
        QTest::newRow("ten years") << QDate(2015, 1, 1) << QDate(2024, 12, 31);
    }
    void listsWholeInItemOrder()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // 2015 to 2024 has 3 653 days, and the step of 37 scatters the movements over them, so the
        // order of storing is not that of the dates. Seven item names give many ties, which the ID
        // must settle. One movement in eleven has no item and must not be listed.
        sql("with recursive k(i) as (select 1 union all select i+1 from k where i < 4000) "
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, Bilancio) "
            "select date('2015-01-01', '+' || ((i * 37) % 3653) || ' days'), 'm' || i, "
            "case i % 3 when 0 then 'Entrata' when 1 then 'Uscita' else 'Giroconto' end, (i % 997) + 0.5, "
            "case when i % 11 = 0 then '' else 'Voce ' || (i % 7) end from k;");
        open();
        period(from, to);
        // A separate reading with a plain query, which gives the rows and the order to compare
        // both lists with.
        Datovia::DataAccess db;
        db.Connect();
        const std::pair<const char*, const char*> sides[] = {{"ListView1", "Entrata"}, {"ListView2", "Uscita"}};
        for (const auto& [name, operation] : sides) {
            // The end is the day after the period, left out. For June that is everything before 1
            // July, so a movement on the 30th counts even if its date carried a time.
            const QList<QStringList> expected = db.ReadAll(
                QStringLiteral("select bilancio, Importo from operazionicassa where data >= '%1' and data < '%2' "
                               "and operazione = '%3' and bilancio <> '' order by bilancio, ID")
                    .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate), QLatin1String(operation)));
            QStringList items, amounts;
            for (const QStringList& row : expected) {
                items << row.value(0);
                // The query gives the amount as stored, so it is formatted as the list shows it
                // before the two are compared.
                amounts << plat::amountText(row.value(1));
            }
            // A list starts with its first page. Over ten years there are 1 212 incomes with an
            // item, more than two pages, so the list must be scrolled to its true end before it is
            // compared.
            scrollToLastRow(list(name));
            // Whole columns are compared in order, so a row lost, repeated or swapped where one
            // page meets the next would show.
            QCOMPARE(column(list(name), 1), items);
            QCOMPARE(column(list(name), 2), amounts);
        }
    }
};

// Each test source is a program of its own, with its own main() from this macro and its own moc
// file for the class declared above.
QTEST_MAIN(TstBudget)
#include "tst_budget.moc"
