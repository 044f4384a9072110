// The cash book over a private database: which movements belong to an
// account's book (stored text regardless of case, kind, period), the
// totals in and out, the account lists, and the print's rows, heading
// and totals as the preview shows them.
#include "functions/cash/CashBook.h"
#include "functions/cash/CashModule.h"

#include "framework/access/DbRecordset.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "platform/printing/PrintPage.h"
#include "platform/printing/ReportPreview.h"
#include "platform/printing/DataReport.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PdfHold.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Drives a real cash book window through its named controls and checks what it lists, totals and
// prints. Qt Test runs init() and cleanup() around each test and data row, so each starts on a
// fresh folder and database. Within a test open() comes first, because choose(), period() and
// list() look up controls in the window it stores in m_book. Expected values are either worked out
// from the movements init() adds or read back with SQL from the same database. Print tests press
// BtnStampa under a ModalDriver, whose handler has run on the preview by the time click() returns,
// so its results are checked afterwards.
class TstCashBook : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Not owned here: open() finds it from the handle, and cleanup() clears it once the book has
    // been reset.
    CashBook* m_book = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // Main() reports the window only as a number in a QVariant; widgetFor() turns it back into a
    // widget, and the cast fails the check if it is anything but a CashBook.
    void open()
    {
        QVariant handle;
        LibroCassa().Main(handle);
        m_book = qobject_cast<CashBook*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(m_book);
        m_book->show();
        settle();
    }
    // findText() matches the whole entry and its case, so the caller passes the text exactly as
    // the list shows it. Choosing the entry that is already current changes no index and so sends
    // no change signal.
    void choose(const char* combo, const QString& entry)
    {
        auto* c = control<QComboBox>(m_book, QLatin1String(combo));
        const int index = c->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        c->setCurrentIndex(index);
        settle();
    }
    // The dates are set as given, without ordering them, so a test can also ask for a reversed
    // period. The events are let through only after both are set.
    void period(const QDate& from, const QDate& to)
    {
        control<DTPicker>(m_book, QStringLiteral("Dal"))->setDate(from);
        control<DTPicker>(m_book, QStringLiteral("Al"))->setDate(to);
        settle();
    }
    plat::ListView* list() { return control<plat::ListView>(m_book, QStringLiteral("ListView1")); }
    void addMovement(const QString& date, const QString& description, const QString& operation, double amount,
                     const QString& account, const QString& kind)
    {
        // Only the account has its apostrophes doubled; the other texts go into the statement as
        // they are and must contain none. The amount is written with six significant digits:
        // 1234.56 is stored whole, while 12345.67 would become 12345.7.
        sql(QStringLiteral("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, "
                           "Contropartita) values ('%1','%2','%3',%4,'%5','%6','')")
                .arg(date, description, operation)
                .arg(amount)
                .arg(QString(account).replace(QLatin1Char('\''), QStringLiteral("''")), kind));
    }

private slots:
    // Movements a to d are the March book of bank B1. The other four each miss it for a reason of
    // their own, so a filter that is too loose shows up as an extra letter in the list.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        sql("insert into banche (Codice, [Ragione sociale]) values ('B1', 'Banca d''Italia'), ('B2', 'Seconda');");
        sql("insert into casse (Codice, Descrizione) values ('C1', 'Cassa negozio');");
        // The account is stored in a movement as the text of its entry in the combo, code and name
        // together, not as a bare code.
        const QString bank = QStringLiteral("(Cod. B1) Banca d'Italia");
        addMovement("2026-03-05", "a", "Entrata", 1234.56, bank, "Banca");
        // Same account in lower case: it belongs to the book, and its 10 counts as money in.
        addMovement("2026-03-06", "b", "Entrata", 10, QStringLiteral("(cod. b1) banca d'italia"), "Banca");
        addMovement("2026-03-07", "c", "Giroconto", 5, bank, "Banca");
        // Dated on the last day of the period, which is included. The lower-case operation is not
        // taken as "Entrata", so the 7 ends up in the total out.
        addMovement("2026-03-31", "d", "entrata", 7, bank, "Banca");
        // Two spaces after the code make this a different account text: case is ignored, spacing
        // is not.
        addMovement("2026-03-07", "e", "Uscita", 3, QStringLiteral("(Cod. B1)  Banca d'Italia"), "Banca");
        // The bank's text with the kind "Cassa": it belongs neither to the bank's book nor to the
        // cash desk's, since kind and account must both match.
        addMovement("2026-03-07", "f", "Uscita", 2, bank, "Cassa");
        addMovement("2026-04-01", "g", "Uscita", 1, bank, "Banca");
        addMovement("2026-03-10", "h", "Uscita", 4.5, QStringLiteral("(Cod. C1) Cassa negozio"), "Cassa");
    }
    // The book goes before the folder that holds its database. Main() hands back the existing
    // window when called again, so without the reset a book could carry over into the next test.
    void cleanup()
    {
        resetCashBook();
        m_book = nullptr;
        m_folder.reset();
    }

    // The account list starts with a blank entry, which is the one selected at opening; with no
    // account chosen the list is empty and both totals read 0, although the database already holds
    // movements.
    void opensOnTheEmptyBankBook()
    {
        open();
        QCOMPARE(control<QComboBox>(m_book, QStringLiteral("Conto"))->currentText(), QStringLiteral("Banca"));
        QCOMPARE(accountEntries(), QStringList({QString(), QStringLiteral("(Cod. B1) Banca d'Italia"),
                                                QStringLiteral("(Cod. B2) Seconda")}));
        QCOMPARE(list()->itemCount(), 0);
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), QStringLiteral("0"));
        QCOMPARE(text(m_book, QStringLiteral("TxtUscite")), QStringLiteral("0"));
        // A second Main() must return the window already open, not build another.
        QVariant again;
        LibroCassa().Main(again);
        QCOMPARE(plat::widgetFor(again.toLongLong()), m_book);
    }

    void book_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        const QDate first(2026, 3, 1), last(2026, 3, 31);
        // In: 1234.56 + 10 = 1244.56, from a and b. Out: 5 + 7 = 12, from the transfer c and from
        // d.
        QTest::newRow("bank in March") << "Banca" << "(Cod. B1) Banca d'Italia" << first << last
                                       << QStringList{"a", "b", "c", "d"} << "1244,56" << "12";
        // Three movements fall on 7 March, but e has another account text and f another kind, so
        // only c with its 5 remains. A period of one day includes that day.
        QTest::newRow("one day") << "Banca" << "(Cod. B1) Banca d'Italia" << QDate(2026, 3, 7) << QDate(2026, 3, 7)
                                 << QStringList{"c"} << "0" << "5";
        // A reversed period is not swapped round: it gives an empty book and zero totals.
        QTest::newRow("dates reversed") << "Banca" << "(Cod. B1) Banca d'Italia" << last << first << QStringList{}
                                        << "0" << "0";
        QTest::newRow("cash desk") << "Cassa" << "(Cod. C1) Cassa negozio" << first << last << QStringList{"h"} << "0"
                                   << "4,5";
        QTest::newRow("other bank") << "Banca" << "(Cod. B2) Seconda" << first << last << QStringList{} << "0" << "0";
    }
    void book()
    {
        QFETCH(QString, kind);
        QFETCH(QString, account);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, in);
        QFETCH(QString, out);
        open();
        // The kind comes before the account, because a change of kind empties the account choice.
        choose("Conto", kind);
        choose("Tipo", account);
        period(from, to);
        // Column 1 holds the descriptions. Comparing whole lists checks the order by date as well
        // as which movements are there.
        QCOMPARE(column(list(), 1), descriptions);
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), in);
        QCOMPARE(text(m_book, QStringLiteral("TxtUscite")), out);
        QCOMPARE(list()->itemCount(), descriptions.size());
        QCOMPARE(list()->columnHeaderText(3), QStringLiteral("Partita"));
    }

    // The period stays as it was; changing the kind alone must clear both the rows and the chosen
    // account, so that no bank movements stay listed under "Cassa".
    void anotherKindEmptiesTheBook()
    {
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(list()->itemCount(), 4);
        choose("Conto", QStringLiteral("Cassa"));
        QCOMPARE(list()->itemCount(), 0);
        QCOMPARE(control<QComboBox>(m_book, QStringLiteral("Tipo"))->currentText(), QString());
    }

    // A ten-year book of 12,000 movements (72,000 values, past what an
    // in-memory table holds): the totals cover every movement and the list
    // fetches its rows as the user scrolls.
    void tenYearBook()
    {
        const int movements = 12000;
        // The day offset runs from 0 to 3649, that is from 2015-01-01 to 2024-12-28, inside the
        // period asked for below. With 12000 movements each day gets three or four of them, for
        // instance 1, 3651, 7301 and 10951, which puts the order within a day to the test.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) "
                           "select date('2015-01-01', '+' || (i % 3650) || ' days'), 'm' || i, "
                           "case i % 3 when 0 then 'Entrata' when 1 then 'Uscita' else 'Giroconto' end, "
                           "(i % 50) + 0.5, '(Cod. B2) Seconda', 'Banca' from k;")
                .arg(movements));
        // Anything other than "Entrata" counts as out, transfers included. The amounts are all
        // halves, which binary numbers hold exactly, so this sum carries no rounding of its own.
        double in = 0, out = 0;
        for (int i = 1; i <= movements; ++i)
            (i % 3 == 0 ? in : out) += (i % 50) + 0.5;
        open();
        choose("Tipo", QStringLiteral("(Cod. B2) Seconda"));
        period(QDate(2015, 1, 1), QDate(2024, 12, 31));
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), plat::numberText(in));
        QCOMPARE(text(m_book, QStringLiteral("TxtUscite")), plat::numberText(out));
        // Only the first 500 rows are in the list although the totals above already cover all
        // 12000. Each scroll to the bottom adds another 500.
        QCOMPARE(list()->itemCount(), 500);
        for (int page = 2; page <= 3; ++page) {
            list()->scrollToBottom();
            settle();
            QCOMPARE(list()->itemCount(), 500 * page);
        }
        QCOMPARE(list()->itemText(1500, 4), QString());
        QVERIFY(list()->itemText(1500, 1).startsWith(QLatin1Char('m')));
        // By date, a day's movements in the order they were entered, with
        // no row lost or repeated between the pages.
        QStringList fetched;
        for (int row = 1; row <= list()->itemCount(); ++row)
            fetched << list()->itemText(row, 1);
        // The query names no account, yet returns only this one's rows: the movements from init()
        // are dated 2026 and sort after the first 1500.
        QCOMPARE(fetched.join(','), sql("select group_concat(Descrizione, ',') from (select Descrizione from "
                                        "OperazioniCassa order by Data, ID limit 1500)"));
    }

    // 10,000 movements of 0,10 in: the total reads 1000, not the binary
    // sum's 1000,00000000016.
    void totalsWithoutSumNoise()
    {
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < 10000) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) "
                           "select '2026-05-02', 'm' || i, 'Entrata', 0.1, '(Cod. B2) Seconda', 'Banca' from k;"));
        open();
        choose("Tipo", QStringLiteral("(Cod. B2) Seconda"));
        period(QDate(2026, 5, 1), QDate(2026, 5, 31));
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), QStringLiteral("1000"));
    }

    void printShowsTheBookUnderTheCompany()
    {
        sql("update azienda set [Ragione sociale]='Laboratorio Rossi', indirizzo='Via Roma', ncivico='3', "
            "cap='35100', comune='Padova';");
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QStringList titles;
        const QStringList texts = printedBook(&titles);
        QCOMPARE(titles, QStringList{QStringLiteral("Anteprima di stampa")});
        // Amounts in the list and the print as "#,0.00"; the totals as plain numbers.
        QCOMPARE(column(list(), 5), (QStringList{"1.234,56", "10,00", "5,00", "7,00"}));
        for (const char* expected : {"Laboratorio Rossi", "Via Roma, 3", "35100 Padova", "Libro cassa", "a", "d",
                                     "1.234,56", "10,00", "1244,56", "12", "Totale entrate:"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // contains() compares whole texts, so this looks for a row described "e", not for the
        // letter inside some word.
        QVERIFY(!texts.contains(QStringLiteral("e")));
    }

    // A movement changed elsewhere after the book was shown: the print's
    // rows and its totals are both the stored ones.
    void printedTotalsMatchPrintedRows()
    {
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), QStringLiteral("1244,56"));
        // Changed directly in the database, without the window being told. The total in becomes
        // 1234.56 + 20 = 1254.56.
        sql("update OperazioniCassa set Importo = 20 where Descrizione = 'b'");
        const QStringList texts = printedBook();
        QVERIFY(texts.contains(QStringLiteral("20,00")));
        QVERIFY(texts.contains(QStringLiteral("1254,56")));
        QVERIFY(!texts.contains(QStringLiteral("1244,56")));
        // Printing brings the total in the window up to date too, so window and paper agree.
        QCOMPARE(text(m_book, QStringLiteral("TxtEntrate")), QStringLiteral("1254,56"));
    }

    // A long book is printed a page at a time: the window gets its events
    // at every page, and "Annulla" pressed while the pages arrive in the
    // preview leaves no preview.
    void longBookPrintsAPageAtATime()
    {
        // The timing is shared beyond this test, so the previous pair is kept and put back at the
        // end.
        const auto timing = plat::setLongWorkTiming(0, 0);
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < 2000) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) "
                           "select date('2015-01-01', '+' || (i % 3650) || ' days'), 'Pagamento fattura n. ' || i, "
                           "'Uscita', i, '(Cod. B2) Seconda', 'Banca' from k;"));
        open();
        choose("Tipo", QStringLiteral("(Cod. B2) Seconda"));
        period(QDate(2015, 1, 1), QDate(2024, 12, 31));
        // The pump counter runs on from earlier work, so only its growth from here on is
        // meaningful.
        const qint64 before = plat::longWorkPumps();
        qint64 pumps = 0;
        int pages = 0;
        {
            ModalDriver modals;
            modals.onNext([&](QWidget* w) {
                pumps = plat::longWorkPumps() - before;
                const plat::PrintDocument doc = qobject_cast<plat::ReportPreview*>(w)->document();
                pages = doc.pageCount();
                QVERIFY(doc.pages.last().texts().contains(QStringLiteral("Totale uscite:")));
            });
            click(m_book, QStringLiteral("BtnStampa"));
            QCOMPARE(modals.count(), 1);
        }
        QVERIFY2(pages > 150, qPrintable(QString::number(pages)));
        QVERIFY2(pumps >= pages, qPrintable(QString::number(pumps)));

        ModalDriver modals;
        bool pressed = false;
        // A timer of 0 fires whenever the event loop turns. During the print that happens only
        // when the work lets events through, so a press also proves that it does.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            plat::LongWork* work = plat::LongWork::current();
            // Waits until the work's panel sits in a preview, so the press falls while pages are
            // arriving there and not in an earlier stage over the book.
            if (pressed || !work || !work->panel() ||
                !qobject_cast<plat::ReportPreview*>(work->panel()->parentWidget()))
                return;
            pressed = true;
            clickWhereDrawn(work->panel()->parentWidget(),
                            work->panel()->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
        });
        watch.start(0);
        click(m_book, QStringLiteral("BtnStampa"));
        settle();
        QVERIFY(pressed);
        QCOMPARE(modals.count(), 0);
        // topLevelWidgets() also lists hidden windows, so a preview that was merely hidden would
        // be found.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<plat::ReportPreview*>(w));
        plat::setLongWorkTiming(timing.first, timing.second);
    }

    // A ten-year book is copied for its print as its pages are laid out:
    // the preview is up before the copy is whole, and Tmp holds the whole
    // book once it is. Saved as a PDF, its pages are drawn a page a step
    // and painted on a thread of their own, the window's loop turning
    // while they are painted and while the file is ended; "Annulla" at
    // either moment leaves no file.
    void longBookStreamedAndSavedAsPdf_data()
    {
        // The rows come from a shared helper and supply the heldAt and stopped values fetched by
        // the test.
        pdfHoldRows(20);
    }
    void longBookStreamedAndSavedAsPdf()
    {
        QFETCH(int, heldAt);
        QFETCH(bool, stopped);
        constexpr int kRows = 3000;
        openSupplierBook(kRows);
        // The slice is kept small against the 3000 rows, because the checks below need the preview
        // up while the copy is still unfinished. The former value is restored after the print.
        const int slice = plat::DataReport::feedSlice();
        plat::DataReport::setFeedSlice(100);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("libro.pdf"));
        DialogRecorder dialogs;
        dialogs.answerText(path);
        MsgBoxRecorder boxes;
        const auto timing = plat::setLongWorkTiming(0, 0);
        // -2 means the hook never took its sample; -1 is a real answer from tmpRows(), so the two
        // must stay distinct.
        int rowsInTmpWhenShown = -2, pagesWhenShown = 0, pages = 0, steps = 0;
        bool held = false;
        qint64 turns = 0;
        {
            QMap<QString, int> byPhase;
            // The hook refers to byPhase and other locals, so it is removed before this block
            // ends.
            plat::LongWork::setStepHook([&](plat::LongWork& work) {
                // The first step of the preview's own work: it is up.
                auto* preview = qobject_cast<plat::ReportPreview*>(work.panel() ? work.panel()->window() : nullptr);
                // The page count doubles as the latch: once it is above 0, later steps take no
                // further sample.
                if (pagesWhenShown == 0 && preview && preview->isVisible()) {
                    pagesWhenShown = preview->pageCount();
                    rowsInTmpWhenShown = tmpRows();
                }
                ++byPhase[work.text()];
            });
            ModalDriver modals;
            modals.onNext([&](QWidget* w) {
                auto* preview = qobject_cast<plat::ReportPreview*>(w);
                QVERIFY(preview);
                pages = preview->pageCount();
                // Drops the steps counted while laying out the book, so that what is read after
                // the click belongs to the save.
                byPhase.clear();
                PdfHold hold(heldAt, [&] {
                    if (stopped)
                        stopWork(preview, QStringLiteral("Annulla"));
                });
                clickWhereDrawn(preview, preview->findChild<QWidget*>(QStringLiteral("BtnPdf")));
                steps = byPhase.value(QStringLiteral("Salvataggio del PDF in corso..."));
                held = hold.held();
                turns = hold.turns();
            });
            click(m_book, QStringLiteral("BtnStampa"));
            plat::LongWork::setStepHook({});
            QCOMPARE(modals.count(), 1);
        }
        plat::setLongWorkTiming(timing.first, timing.second);
        plat::DataReport::setFeedSlice(slice);
        // Comparing the joined prompts instead of their number makes a failure show the message
        // itself.
        QCOMPARE(boxes.prompts().join(QLatin1Char('|')), QString());
        // Shown from the first rows read: the copy was not yet whole.
        QVERIFY2(pagesWhenShown >= 1 && pagesWhenShown < pages / 10, qPrintable(QString::number(pagesWhenShown)));
        QCOMPARE(rowsInTmpWhenShown, -1);
        QCOMPARE(tmpRows(), kRows);
        QVERIFY2(pages > 250, qPrintable(QString::number(pages)));
        QVERIFY(held);
        QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
        if (stopped) {
            // Hidden files are listed too, so a partly written file left under a hidden name would
            // also fail.
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.pdf")});
        QVERIFY2(steps >= pages, qPrintable(QString::number(steps)));
        QCOMPARE(pdfPageCount(path), pages);
    }

    // "Annulla" in the preview while the book is still being copied for
    // it, at one turn or another of the window's loop (inside a row's
    // write among them): no preview, no message, and no Tmp left half
    // written.
    void stoppedWhileTheBookIsCopied_data()
    {
        QTest::addColumn<int>("turn");
        for (int turn : {1, 2, 3, 5, 8, 13})
            QTest::newRow(qPrintable(QStringLiteral("turn %1").arg(turn))) << turn;
    }
    void stoppedWhileTheBookIsCopied()
    {
        QFETCH(int, turn);
        openSupplierBook(600);
        const int slice = plat::DataReport::feedSlice();
        plat::DataReport::setFeedSlice(50);
        MsgBoxRecorder boxes;
        const auto timing = plat::setLongWorkTiming(0, 0);
        // The pump count when the preview is first seen with work running, -1 until then. The
        // press comes at the first tick at least "turn" pumps later: seen at 40 with turn 3, it
        // waits for 43 or more.
        qint64 upAt = -1;
        bool pressed = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            plat::LongWork* work = plat::LongWork::current();
            QWidget* preview = work && work->panel() ? work->panel()->window() : nullptr;
            if (pressed || !qobject_cast<plat::ReportPreview*>(preview))
                return;
            if (upAt < 0)
                upAt = plat::longWorkPumps();
            if (plat::longWorkPumps() - upAt < turn)
                return;
            pressed = true;
            stopWork(preview, QStringLiteral("Annulla"));
        });
        watch.start(0);
        ModalDriver modals;
        click(m_book, QStringLiteral("BtnStampa"));
        settle();
        plat::setLongWorkTiming(timing.first, timing.second);
        plat::DataReport::setFeedSlice(slice);
        QVERIFY(pressed);
        QCOMPARE(modals.count(), 0);
        QCOMPARE(boxes.prompts().join(QLatin1Char('|')), QString());
        // The table must be missing altogether, since an empty or partial one would give 0 or
        // more.
        QCOMPARE(tmpRows(), -1);
    }

    // The print's bar goes with its work: once the preview is up, and
    // after "Salva PDF..." from it, neither the book nor the preview shows
    // a bar or "Annulla" (the book's totals are not covered).
    void barGoesWithThePrint()
    {
        const auto timing = plat::setLongWorkTiming(0, 0);
        openSupplierBook(302);
        QTemporaryDir out;
        DialogRecorder dialogs;
        dialogs.answerText(out.filePath(QStringLiteral("libro.pdf")));
        MsgBoxRecorder boxes;
        // The moments at which a bar was seen are collected by name and compared after the print,
        // so a failure tells which one it was.
        QStringList barsAt;
        const auto look = [&](QWidget* preview, const char* when) {
            settle();
            if (!workBarsShown(m_book).isEmpty() || !workBarsShown(preview).isEmpty())
                barsAt << QLatin1String(when);
        };
        ModalDriver modals;
        modals.onNext([&](QWidget* w) {
            look(w, "the preview up");
            clickWhereDrawn(w, w->findChild<QPushButton*>(QStringLiteral("BtnPdf")));
            look(w, "after Salva PDF...");
        });
        click(m_book, QStringLiteral("BtnStampa"));
        plat::setLongWorkTiming(timing.first, timing.second);
        QCOMPARE(boxes.prompts().join(QLatin1Char('|')), QString());
        QCOMPARE(modals.count(), 1);
        // Proves that the save really ran; otherwise the absence of a bar after it would mean
        // nothing.
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("libro.pdf"))).size() > 0);
        QCOMPARE(barsAt, QStringList());
        QVERIFY(workBarsShown(m_book).isEmpty());
    }

    // The descriptions shrunk to fit their box keep every glyph in the
    // preview at 100, 150 and 200 %, as in the PDF.
    void previewDrawsTextsWhole_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 150, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom))) << zoom;
    }
    void previewDrawsTextsWhole()
    {
        QFETCH(int, zoom);
        openSupplierBook(302);
        MsgBoxRecorder boxes;
        QStringList past;
        int pages = 0;
        ModalDriver modals;
        modals.onNext([&](QWidget* w) {
            const plat::PrintDocument doc = qobject_cast<plat::ReportPreview*>(w)->shownDocument();
            pages = doc.pageCount();
            for (int p : {0, 1, pages - 1})
                past << textsPastTheirBox(doc.page(p), doc.setup, zoom);
        });
        click(m_book, QStringLiteral("BtnStampa"));
        QCOMPARE(boxes.prompts().join(QLatin1Char('|')), QString());
        // With more than two pages, the first, second and last ones examined above are three
        // different pages.
        QVERIFY(pages > 2);
        QCOMPARE(past, QStringList());
    }

    // The book cannot be written for the print (the scratch file's disk
    // is full): the message says so, naming the file; no preview shows an
    // earlier print's rows. With room again the same button prints.
    void printOnAFullDisk()
    {
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        MsgBoxRecorder boxes;
        // This first print succeeds on purpose: it leaves rows of the whole month behind, which
        // the failed print must not show.
        QVERIFY(printedBook().contains(QStringLiteral("1.234,56")));
        // Only b falls on this day, so the next good print must have 10,00 and not 1.234,56.
        period(QDate(2026, 3, 6), QDate(2026, 3, 6));
        {
            FullDisk full(QStringLiteral("/tmp.db"));
            QStringList titles;
            QVERIFY(printedBook(&titles).isEmpty());
            QCOMPARE(titles, QStringList());
            // Confirms that writes were really refused, so the empty result comes from the full
            // disk.
            QVERIFY(full.refusals() > 0);
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt,
                 QStringLiteral("Impossibile preparare i dati di stampa.\nIl disco del database è pieno: liberare "
                                "spazio su disco e riprovare. (%1)")
                     .arg(QDir::toNativeSeparators(m_folder->scratchDatabase())));
        QCOMPARE(boxes.last().style, plat::vbCritical);
        const QStringList texts = printedBook();
        QVERIFY(texts.contains(QStringLiteral("10,00")));
        QVERIFY(!texts.contains(QStringLiteral("1.234,56")));
        QCOMPARE(boxes.count(), 1);
    }

private:
    // The rows of Tmp as another connection sees them now; -1 without it.
    int tmpRows()
    {
        // A separate read-only connection sees only committed rows and creates no file when there
        // is none. If opening, preparing or stepping fails, the -1 stands.
        sqlite3* db = nullptr;
        int rows = -1;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(m_folder->scratchDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "select count(*) from Tmp", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        // The statement is finalized before the connection is closed, as SQLite requires. Both
        // calls accept null, and a connection whose opening failed still has to be closed.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // The book of the second bank over ten years, holding that many
    // payments to suppliers.
    void openSupplierBook(int rows)
    {
        // 11 shares no factor with 3650, so up to 3650 rows each get a day of their own, in an
        // order unlike that of entry: row 1 falls on 12 January 2015, row 332 on 3 January. The
        // recursion starts from 1, so at least one row is inserted even for 0.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) "
                           "select date('2015-01-01', '+' || (i * 11 % 3650) || ' days'), 'Pagamento fornitore ' || i, "
                           "'Uscita', i * 1.5, '(Cod. B2) Seconda', 'Banca' from k;")
                .arg(rows));
        open();
        choose("Tipo", QStringLiteral("(Cod. B2) Seconda"));
        period(QDate(2015, 1, 1), QDate(2024, 12, 31));
    }

    // "Stampa" pressed: the texts of every page of the preview, and the
    // titles of the dialogs shown.
    QStringList printedBook(QStringList* titles = nullptr)
    {
        ModalDriver modals;
        plat::PrintDocument doc;
        // The document is copied out while the preview is open. If no preview appears, doc stays
        // empty and so does the returned list, which is how printOnAFullDisk() recognises a
        // refused print.
        modals.onNext([&](QWidget* w) {
            if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                doc = preview->document();
        });
        click(m_book, QStringLiteral("BtnStampa"));
        if (titles)
            for (const auto& shown : modals.shown())
                *titles << shown.title;
        QStringList texts;
        for (const plat::PrintPage& page : doc.pages)
            texts << page.texts();
        return texts;
    }

    // The entries in the order shown, with the blank one included.
    QStringList accountEntries()
    {
        auto* c = control<QComboBox>(m_book, QStringLiteral("Tipo"));
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstCashBook)
#include "tst_cashbook.moc"
