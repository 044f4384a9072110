// The deadline schedule driven through its real controls over a private
// database: the lists by kind, window and document-type prefix, their
// totals, the card's new / change / delete cycle, the counterpart pickers
// and the close refusal.
#include "tools/deadlines/Scadenzario.h"

#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QApplication>
#include <QResizeEvent>
#include <QTest>
#include <memory>

using namespace BRT2Strumenti;
using namespace plat::testing;

// Works the deadline screen over a new database folder per test, then compares list rows, card
// fields, message boxes and the table read back by SQL. init sets up the folder, quiet heartbeat,
// box recorder, fixed clock and modal driver; cleanup closes the screen first and drops them in
// the opposite order. Entries to be listed go into the table before the screen is opened, since
// opening is what reads them. A slot ending in _data supplies the rows for the slot of the same
// name, which runs once per row.
extern "C" const plat::ExportedModule* brontesa_modules(int* count);

namespace {

// Today, for every test: the 25th of a 31-day month.
const QDate kToday(2026, 12, 25);

} // namespace

// Control names follow the tab: tab 1 has ListView1, DTPicker1 and DTPicker2 and boxes starting
// with "Ric"; tab 2 has ListView2, DTPicker4 and DTPicker5 and boxes starting with "Ver". The same
// three letters are the kind stored in Tipo, so the tests build both control names and expected
// rows from one string.
class TstDeadlines : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    // Collects the prompt, title and style of message boxes, so a test can check that a save
    // raised none as well as what a refusal said.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Holds the time at 9:00 on kToday; the default window and the due dates written as offsets
    // from kToday agree only because of it.
    std::unique_ptr<FixedClock> m_clock;
    // Runs a handler given in advance on the next modal dialog, which would otherwise block the
    // click that opened it.
    std::unique_ptr<ModalDriver> m_modals;

    // Serves for statements and for queries alike; a result comes back as text, so a numeric
    // amount is compared as "1234.5" or "40.0".
    QString sql(const QString& s) { return m_folder->sql(s); }
    // The values are pasted into the statement as they are. A caller doubles an apostrophe itself
    // ("Nota d''accredito"), writes the amount with a decimal point, and can pass "NULL" for a
    // missing one because the amount stands outside quotes. Due dates go in as ISO text, such as
    // 2026-12-25.
    void add(const QString& kind, const QString& who, const QDate& due, const QString& type, const QString& number,
             const QString& amount)
    {
        sql(QStringLiteral("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], [N° documento], Importo, "
                           "Tipo) values ('%1','%2','%3','%4',%5,'%6')")
                .arg(who, due.toString(Qt::ISODate), type, number, amount, kind));
    }
    // Creates the screen when there is none, whereas screen(false) only looks for one and gives
    // null if it is not open.
    FScadenzario* open() { return screen(); }
    // The list number is also the tab number, 1 or 2, so 3 minus it names the other tab.
    plat::ListView* list(FScadenzario* s, int n)
    {
        return control<plat::ListView>(s, QStringLiteral("ListView%1").arg(n));
    }
    // The user picks a date in a filter picker's calendar.
    void closeUp(FScadenzario* s, const char* picker, const QDate& d)
    {
        QCalendarWidget* calendar = control<DTPicker>(s, picker)->calendarWidget();
        calendar->setSelectedDate(d);
        // Selecting a date by code does not raise clicked, which Qt emits for a mouse click only,
        // so the signal is sent by hand.
        emit calendar->clicked(d);
        // A failed check here leaves this helper only; the calling test goes on, with the failure
        // already recorded.
        QCOMPARE(control<DTPicker>(s, picker)->date(), d);
    }
    // Tabs are numbered from 1 here, unlike QTabBar's own index, which starts at 0.
    void tab(FScadenzario* s, int n) { control<TabStrip>(s, "TabStrip1")->selectTab(n); }
    // A date typed into a picker as a user types it: a click in its box,
    // its day selected, then the digits; then Tab out of
    // the box, or Enter.
    void typeDate(FScadenzario* s, const QString& picker, const QString& date, bool enter = false)
    {
        auto* box = control<DTPicker>(s, picker);
        focusByClick(box);
        // Home puts the cursor before the day and the two shifted Rights select its two digits, so
        // what follows replaces the day. "14/01/2027" is then sent as the strokes 14012027.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        // A full section moves on to the next by itself: digits alone.
        keyStrokes(box, QString(date).remove(QLatin1Char('/')));
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            leaveByTab(box);
        // Callers read the list straight after this, so whatever Enter or Tab set going has to be
        // finished first.
        settle();
    }

private slots:
    void init()
    {
        // The folder comes first because the screen and the helpers work on its database; it is
        // also the last to go in cleanup.
        m_folder = std::make_unique<TestFolder>();
        m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
        // Yes is the answer to a question unless a test sets another with answerNext.
        // deleteLastRowThenSaveWritesNothing deletes its entry on this default.
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_clock = std::make_unique<FixedClock>(QDateTime(kToday, QTime(9, 0)));
        m_modals = std::make_unique<ModalDriver>();
        // The tests share one process, so the shared module is reset to keep what one test left
        // there from reaching the next.
        BRT2Base::resetSharedModule();
    }
    void cleanup()
    {
        // A failed check returns from the test at once and can leave the screen open in the middle
        // of an edit. Closing is refused in that state, so the edit is cancelled before the close.
        if (FScadenzario* s = screen(false)) {
            if (s->editing())
                click(s, "BtnAnnulla");
            s->close();
        }
        // The closed screen is gone only once pending events have run, and that has to happen
        // while the clock, the recorder and the database still exist.
        settle();
        m_modals.reset();
        m_clock.reset();
        m_boxes.reset();
        m_quiet.reset();
        m_folder.reset();
    }

    void moduleIsExported()
    {
        int count = 0;
        const plat::ExportedModule* modules = brontesa_modules(&count);
        QCOMPARE(count, 1);
        QCOMPARE(QString::fromUtf8(modules[0].className), QString("Scadenzario"));
        QCOMPARE(QString::fromUtf8(modules[0].menu), QString("Strumenti/Scadenzario"));
        Scadenzario module;
        QVariant handle;
        // Main hands the window back through its argument. An empty QVariant converts to 0, so a
        // value other than 0 proves that it was filled in.
        module.Main(handle);
        QVERIFY(handle.toLongLong() != 0);
        QCOMPARE(screen(false)->objectName(), QString("FScadenzario"));
    }

    void emptyTable()
    {
        FScadenzario* s = open();
        QCOMPARE(list(s, 1)->itemCount(), 0);
        QCOMPARE(text(s, "RicTotale"), QString("0,00"));
        QVERIFY(!isEnabled(s, "BtnModifica"));
        QVERIFY(!isEnabled(s, "BtnSalva"));
        QCOMPARE(text(s, "RicCliente"), QString());
        // The default window: today through seven days on, across the month.
        QCOMPARE(control<DTPicker>(s, "DTPicker1")->date(), kToday);
        // Seven days after 25 December is 1 January, so the default window also runs over the end
        // of the year.
        QCOMPARE(control<DTPicker>(s, "DTPicker2")->date(), QDate(2027, 1, 1));
        QCOMPARE(control<DTPicker>(s, "DTPicker5")->date(), QDate(2027, 1, 1));
        // Typed while tab 1 is still in front. Selecting tab 2 afterwards empties the filter
        // again, and with no entry to pay the total stays blank instead of showing 0,00 as on tab
        // 1.
        type(s, "VerFDoc", "Fat");
        tab(s, 2);
        QCOMPARE(list(s, 2)->itemCount(), 0);
        QCOMPARE(text(s, "VerTotale"), QString());
        QCOMPARE(text(s, "VerFDoc"), QString());
    }

    // Which entries each tab lists: kind, inclusive window, prefix filter.
    void listing_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("total");
        // 100 + 12,50 + a missing amount counted as nothing + 0 gives 112,50. Entries 5 and 6 fall
        // a day outside the window and 7 is of the other kind.
        QTest::newRow("collect, all of the window") << 1 << "" << QStringList{"1", "2", "3", "4"} << "112,50";
        QTest::newRow("collect, prefix ignoring case") << 1 << "fat" << QStringList{"1", "2"} << "112,50";
        QTest::newRow("collect, no match") << 1 << "Ricevuta" << QStringList{} << "0,00";
        // The apostrophe is typed once, as a user would, and has to reach the query without
        // breaking it. The entry found has amount 0, hence a total of 0,00 with one row listed.
        QTest::newRow("collect, apostrophe") << 1 << "Nota d'" << QStringList{"4"} << "0,00";
        // A percent sign typed in the filter acts as a wildcard, so "proforma" is found although
        // "Fattura proforma" does not begin with it.
        QTest::newRow("collect, wildcard") << 1 << "%proforma" << QStringList{"2"} << "12,50";
        QTest::newRow("pay") << 2 << "" << QStringList{"7"} << "40,00";
    }
    void listing()
    {
        QFETCH(int, tabIndex);
        QFETCH(QString, filter);
        QFETCH(QStringList, numbers);
        QFETCH(QString, total);
        // Offsets 0 and 7 are the two edges of the default window and must be listed; offsets -1
        // and 8, further down, lie just beyond them and must not.
        add("Ric", "CL00001 Rossi", kToday, "Fattura", "1", "100");
        add("Ric", "CL00002 Bianchi", kToday.addDays(7), "Fattura proforma", "2", "12.5");
        add("Ric", "CL00003 Verdi", kToday.addDays(3), "DDT", "3", "NULL");
        add("Ric", "CL00003 Verdi", kToday.addDays(4), "Nota d''accredito", "4", "0");
        add("Ric", "CL00004 Neri", kToday.addDays(-1), "Fattura", "5", "1");
        add("Ric", "CL00004 Neri", kToday.addDays(8), "Fattura", "6", "1");
        add("Ver", "FO00001 Gialli", kToday.addDays(1), "Fattura", "7", "40");
        FScadenzario* s = open();
        // The tab is chosen before the filter is typed, because selecting a tab can empty its
        // filter, as emptyTable shows.
        tab(s, tabIndex);
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        type(s, n + "FDoc", filter);
        // Columns count from 0, so 3 is the document number, while rows count from 1. The numbers
        // are sorted because the test is about which entries are listed, not their order.
        QStringList shown = column(list(s, tabIndex), 3);
        shown.sort();
        QCOMPARE(shown, numbers);
        QCOMPARE(text(s, n + "Totale"), total);
        if (!numbers.isEmpty()) {
            // The card shows the first row, whose ID the ID list holds.
            QCOMPARE(text(s, n + "NDoc"), list(s, tabIndex)->itemText(1, 3));
        }
        if (tabIndex == 2)
            QCOMPARE(list(s, 2)->columnHeaderText(0), QString("Fornitore"));
        else
            QCOMPARE(list(s, 1)->columnHeaderText(0), QString("Cliente"));
    }

    // An entry's kind read as the comparison reads it, blanks around and
    // case ignored; an entry of a kind neither tab names is listed to
    // receive, where it can be seen, saved and deleted. The total adds the
    // amounts as their rows show them, and is shown as they are.
    void kindsListed_data()
    {
        QTest::addColumn<QString>("kind"); // as stored, an SQL literal
        QTest::addColumn<int>("tabIndex");
        QTest::newRow("NULL") << "NULL" << 1;
        QTest::newRow("empty") << "''" << 1;
        QTest::newRow("blank after") << "'Ric '" << 1;
        QTest::newRow("lower case") << "'ric'" << 1;
        QTest::newRow("neither") << "'XYZ'" << 1;
        QTest::newRow("pay, blanks and case") << "' vER '" << 2;
    }
    void kindsListed()
    {
        QFETCH(QString, kind);
        QFETCH(int, tabIndex);
        // The amounts are chosen so that rounding each row and rounding the sum differ: 12.3456
        // and 2.005 show as 12,35 and 2,01 and add up to 14,36, while their stored sum of 14.3506
        // would show as 14,35.
        add("Ric", "A", kToday, "Fattura", "1", "12.3456");
        add("Ric", "B", kToday.addDays(1), "Fattura", "2", "2.005");
        // Both entries take the kind under test. It is pasted in without quotes of its own, which
        // is how NULL can be given as well as a quoted text.
        sql(QStringLiteral("update Scadenzario set Tipo = %1").arg(kind));
        // group_concat skips NULL values, but quote turns NULL into the text NULL and puts marks
        // round a string, so a missing kind, an empty one and one with blanks remain distinct in
        // the comparison after the save.
        const QString stored = sql("select group_concat(quote(Tipo), ';') from Scadenzario");
        FScadenzario* s = open();
        // The other tab is looked at first: an entry of the kind under test must show up on one
        // tab and not on both.
        tab(s, 3 - tabIndex);
        QCOMPARE(list(s, 3 - tabIndex)->itemCount(), 0);
        tab(s, tabIndex);
        QCOMPARE(list(s, tabIndex)->itemCount(), 2);
        QCOMPARE(column(list(s, tabIndex), 4), (QStringList{"12,35", "2,01"}));
        // 12,35 + 2,01, not the 14,3506 stored.
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        QCOMPARE(text(s, n + "Totale"), QString("14,36"));
        // Saved with nothing changed, the entry keeps its kind as stored.
        click(s, "BtnModifica");
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->prompts(), QStringList());
        QCOMPARE(sql("select group_concat(quote(Tipo), ';') from Scadenzario"), stored);
    }

    void windowBounds()
    {
        // Due on 27 December, inside the default window. The entry drops out when the start moves
        // to the 28th and is back when start and end are both the 27th, so both limits count as
        // inside.
        add("Ric", "A", kToday.addDays(2), "Fattura", "1", "5");
        add("Ver", "B", kToday.addDays(2), "Fattura", "2", "5");
        FScadenzario* s = open();
        QCOMPARE(list(s, 1)->itemCount(), 1);
        // Start after end: nothing.
        closeUp(s, "DTPicker1", kToday.addDays(3));
        QCOMPARE(list(s, 1)->itemCount(), 0);
        QCOMPARE(text(s, "RicTotale"), QString("0,00"));
        QVERIFY(!isEnabled(s, "BtnModifica"));
        // On the start and end date exactly.
        closeUp(s, "DTPicker1", kToday.addDays(2));
        closeUp(s, "DTPicker2", kToday.addDays(2));
        QCOMPARE(list(s, 1)->itemCount(), 1);
        QCOMPARE(list(s, 1)->itemText(1, 1), kToday.addDays(2).toString("dd/MM/yyyy"));
        QVERIFY(isEnabled(s, "BtnModifica"));
        // Each tab has its own window.
        tab(s, 2);
        // An end on the 26th is a day too early for the entry to pay, which leaves its list, while
        // the end on tab 1 stays at the 27th.
        closeUp(s, "DTPicker5", kToday.addDays(1));
        QCOMPARE(list(s, 2)->itemCount(), 0);
        QCOMPARE(control<DTPicker>(s, "DTPicker2")->date(), kToday.addDays(2));
    }

    // A date typed into "Inizio" or "Fine" requeries the list once Enter
    // confirms it, as a pick in its calendar does; leaving the box reads
    // nothing, and the list stays until the window is used.
    void typedWindow_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("numbers");
        // Entry 1 is due today and entry 2 on 14 January, which only the later end lets in. For
        // the start, 20 December brings in entry 0, due on the 22nd.
        QTest::newRow("end, left by Tab, then Enter") << 1 << "DTPicker2" << "31/01/2027" << false << QStringList{"1", "2"};
        QTest::newRow("end, Enter") << 1 << "DTPicker2" << "31/01/2027" << true << QStringList{"1", "2"};
        QTest::newRow("start, left by Tab, then Enter") << 1 << "DTPicker1" << "20/12/2026" << false << QStringList{"0", "1"};
        QTest::newRow("pay, end, left by Tab, then Enter") << 2 << "DTPicker5" << "31/01/2027" << false << QStringList{"7", "8"};
    }
    void typedWindow()
    {
        QFETCH(int, tabIndex);
        QFETCH(QString, picker);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QStringList, numbers);
        add("Ric", "A", kToday.addDays(-3), "Fattura", "0", "5");
        add("Ric", "B", kToday, "Fattura", "1", "5");
        add("Ric", "C", QDate(2027, 1, 14), "Fattura", "2", "236.8");
        add("Ver", "D", kToday, "Fattura", "7", "5");
        add("Ver", "E", QDate(2027, 1, 14), "Fattura", "8", "236.8");
        FScadenzario* s = open();
        // Clicks and key strokes need a window that is really on screen to give a box the focus.
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        tab(s, tabIndex);
        // Under the default window just the entry due today is listed on either tab, so a second
        // row later can only come from the typed date.
        QCOMPARE(list(s, tabIndex)->itemCount(), 1);
        typeDate(s, picker, typed, enter);
        if (!enter) {
            // Tab has already put the typed date in the box, yet the list still has its one row
            // until Enter is pressed there.
            QCOMPARE(list(s, tabIndex)->itemCount(), 1);
            focusByClick(control(s, picker));
            // Enter goes to whichever widget took the focus, which may be a part inside the picker
            // and not the picker itself.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
        }
        QCOMPARE(control<DTPicker>(s, picker)->date(), QDate::fromString(typed, "dd/MM/yyyy"));
        QStringList shown = column(list(s, tabIndex), 3);
        shown.sort();
        QCOMPARE(shown, numbers);
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        // A later end adds the January entry, 5 + 236,80 = 241,80, on either tab; the earlier
        // start adds entry 0, 5 + 5 = 10,00.
        QCOMPARE(text(s, n + "Totale"), typed.startsWith("31") ? QString("241,80") : QString("10,00"));
    }

    // A deadline just saved is listed and selected, on its card: the
    // window widens to its due date and a filter that would hide it is
    // emptied. Amounts show two decimals.
    void savedStaysInView_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("docType");
        // The start, end and filter columns are what the screen must show after the save, not what
        // is set before it. The filter typed beforehand is "Fat" in all four rows.
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("filter");
        QTest::newRow("new, due after the window")
            << 2 << "BtnNuovo" << "14/01/2027" << "Fattura" << kToday << QDate(2027, 1, 14) << "";
        // Only the side that excludes the due date moves: 10 December pulls the start back from
        // the 25th and leaves the end at 1 January. The filter stays, since "Fattura" begins with
        // "Fat".
        QTest::newRow("changed, due before the window")
            << 1 << "BtnModifica" << "10/12/2026" << "Fattura" << QDate(2026, 12, 10) << QDate(2027, 1, 1) << "Fat";
        QTest::newRow("changed, a type the filter excludes")
            << 1 << "BtnModifica" << "26/12/2026" << "Ricevuta" << kToday << QDate(2027, 1, 1) << "";
        QTest::newRow("changed, still in the window and the filter")
            << 1 << "BtnModifica" << "27/12/2026" << "Fattura proforma" << kToday << QDate(2027, 1, 1) << "Fat";
    }
    void savedStaysInView()
    {
        QFETCH(int, tabIndex);
        QFETCH(QString, command);
        QFETCH(QString, due);
        QFETCH(QString, docType);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, filter);
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        // The three letters serve both as the stored kind and as the start of the box names, so
        // the entries land on the tab under test.
        add(n, "Primo", kToday, "Fattura", "1", "10");
        add(n, "Secondo", kToday.addDays(1), "Fattura", "2", "20");
        FScadenzario* s = open();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        tab(s, tabIndex);
        type(s, n + "FDoc", "Fat");
        QCOMPARE(list(s, tabIndex)->itemCount(), 2);
        // The second row is taken because the first is already on the card; a save that wrote to
        // the first row by mistake would be noticed.
        if (command == "BtnModifica")
            pickRow(list(s, tabIndex), 2);
        click(s, command);
        type(s, n + "Cliente", "Salvato");
        typeDate(s, n + "Scadenza", due);
        type(s, n + "TDoc", docType);
        type(s, n + "Importo", "236,80");
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!s->editing());
        // quote would put marks round a text, so a bare 236.8 shows that the typed "236,80" was
        // stored as a number. The date is compared in its ISO form.
        QCOMPARE(sql("select Scadenza || '|' || [Tipo di documento] || '|' || quote(Importo) from Scadenzario "
                     "where Cliente = 'Salvato'"),
                 QDate::fromString(due, "dd/MM/yyyy").toString(Qt::ISODate) + "|" + docType + "|236.8");
        plat::ListView* l = list(s, tabIndex);
        // Rows count from 1, so above 0 means that one is selected. The row is found by the
        // selection because a new due date may change its place in the list.
        QVERIFY(l->selectedIndex() > 0);
        QCOMPARE(l->itemText(l->selectedIndex(), 0), QString("Salvato"));
        QCOMPARE(l->itemText(l->selectedIndex(), 4), QString("236,80"));
        QCOMPARE(text(s, n + "Cliente"), QString("Salvato"));
        QCOMPARE(text(s, n + "Importo"), QString("236,80"));
        QCOMPARE(control<DTPicker>(s, tabIndex == 1 ? "DTPicker1" : "DTPicker4")->date(), start);
        QCOMPARE(control<DTPicker>(s, tabIndex == 1 ? "DTPicker2" : "DTPicker5")->date(), end);
        QCOMPARE(text(s, n + "FDoc"), command == "BtnNuovo" ? QString() : filter);
    }

    // The second resize after the load is passed over when it repeats the
    // size laid out; one to a new size (the host's frame fitting the
    // screen) is handled like every other.
    void resizeScalesButARepeatedSecond()
    {
        add("Ric", "A", kToday, "Fattura", "1", "5");
        FScadenzario* s = open();
        // Taken before the window is shown, so the doubling below starts from the size the form
        // was designed with.
        const QSize design = s->size();
        // Showing the form brings the first resize, and settling lets it arrive, so that the event
        // sent by hand further down is counted as the second.
        s->show();
        settle();
        plat::ListView* l = list(s, 1);
        const int before = l->width();
        // The column widths a handled resize sets again.
        l->header()->resizeSection(0, 77);
        // The event carries the same old and new size, and sendEvent delivers it before returning.
        // The 77 set on the first column is a marker: it survives if the event is passed over and
        // is replaced by the list width divided by 2.5 if it is handled.
        QResizeEvent repeated(s->size(), s->size());
        QApplication::sendEvent(s, &repeated); // second, same size: left alone
        QCOMPARE(l->header()->sectionSize(0), 77);
        QApplication::sendEvent(s, &repeated); // third: handled
        QCOMPARE(l->header()->sectionSize(0), int(l->width() / 2.5));
        s->resize(design.width() * 2, design.height() * 2);
        settle();
        QVERIFY(l->width() > before * 3 / 2);
        QCOMPARE(l->header()->sectionSize(0), int(l->width() / 2.5));
    }
    // Here the second resize is a real one to twice the size, so it must not be passed over.
    // Asking for more than one and a half times the old list width leaves room for the list not
    // growing by exactly two.
    void secondResizeToANewSizeScales()
    {
        FScadenzario* s = open();
        const QSize design = s->size();
        s->show(); // first
        settle();
        plat::ListView* l = list(s, 1);
        const int before = l->width();
        s->resize(design.width() * 2, design.height() * 2); // second
        settle();
        QVERIFY(l->width() > before * 3 / 2);
    }

    // A new entry belongs to the tab it was made on, quotes and amount kept.
    void newEntry_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        // The point groups thousands and the comma marks the decimals, so "1.234,50" is stored as
        // 1234.5.
        QTest::newRow("collect") << 1 << "1.234,50" << "1234.5";
        QTest::newRow("pay") << 2 << "40" << "40.0";
        // An amount left empty must not be stored as 0; it reads back as empty text.
        QTest::newRow("no amount") << 1 << "" << "";
    }
    void newEntry()
    {
        QFETCH(int, tabIndex);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        FScadenzario* s = open();
        tab(s, tabIndex);
        // No document type here begins with this text, so the new entry would be hidden if
        // "Nuovo..." left the filter standing.
        type(s, n + "FDoc", "zzz");
        click(s, "BtnNuovo");
        QVERIFY(s->editing());
        QVERIFY(!isEnabled(s, "BtnNuovo"));
        QVERIFY(!isEnabled(s, "BtnModifica"));
        QVERIFY(!isEnabled(s, "TabStrip1"));
        QVERIFY(!isEnabled(s, n + "FDoc"));
        QVERIFY(isEnabled(s, n + "SCl"));
        QCOMPARE(text(s, n + "FDoc"), QString());
        // The apostrophe is typed once and must come back from the table once, neither lost nor
        // doubled.
        type(s, n + "Cliente", "D'Amico");
        type(s, n + "TDoc", "Fattura");
        type(s, n + "NDoc", "12/A");
        type(s, n + "Importo", amount);
        control<DTPicker>(s, n + "Scadenza")->setDate(kToday.addDays(1));
        click(s, "BtnSalva");
        QVERIFY(!s->editing());
        QCOMPARE(sql("select count(*) from Scadenzario"), QString("1"));
        QCOMPARE(sql("select Cliente || '|' || Scadenza || '|' || Tipo from Scadenzario"),
                 QString("D'Amico|%1|%2").arg(kToday.addDays(1).toString(Qt::ISODate), n));
        // Read apart from the other columns, because joining with || gives NULL as soon as one
        // part is NULL, and a missing amount would blank the whole comparison.
        QCOMPARE(sql("select Importo from Scadenzario"), stored);
        // Listed on its own tab only, the filter emptied by "Nuovo...".
        QCOMPARE(list(s, tabIndex)->itemCount(), 1);
        QCOMPARE(text(s, n + "Cliente"), QString("D'Amico"));
        tab(s, 3 - tabIndex);
        QCOMPARE(list(s, 3 - tabIndex)->itemCount(), 0);
        QVERIFY(isEnabled(s, "BtnNuovo"));
    }

    // Which text fields take typing in each state; totals never.
    void locking_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("browse") << "";
        QTest::newRow("new") << "BtnNuovo";
        QTest::newRow("change") << "BtnModifica";
    }
    void locking()
    {
        QFETCH(QString, command);
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        if (!command.isEmpty())
            click(s, command);
        const bool editable = !command.isEmpty();
        // Both tabs are checked although only tab 1 is in front: the state of the screen locks and
        // unlocks the boxes of the two together.
        for (const QString n : {"Ric", "Ver"}) {
            for (const QString box : {"Cliente", "TDoc", "NDoc", "Importo"})
                QCOMPARE(control<plat::TextBoxBase>(s, n + box)->isLocked(), !editable);
            QVERIFY(control<plat::TextBoxBase>(s, n + "Totale")->isLocked());
            QCOMPARE(isEnabled(s, n + "FDoc"), !editable);
            QCOMPARE(isEnabled(s, n + "SCl"), editable);
            // The due date stays enabled in all three states, unlike the text boxes, which are
            // locked while browsing.
            QVERIFY(isEnabled(s, n + "Scadenza"));
        }
        QCOMPARE(isEnabled(s, "TabStrip1"), !editable);
        QCOMPARE(isEnabled(s, "BtnSalva"), editable);
        QCOMPARE(isEnabled(s, "BtnAnnulla"), editable);
        // "Modifica" is off for a new entry only. During a change it stays on, as long as the list
        // has a row.
        QCOMPARE(isEnabled(s, "BtnModifica"), command != "BtnNuovo");
        QVERIFY(isEnabled(s, "BtnElimina"));
        QVERIFY(isEnabled(s, "BtnChiudi"));
        // "Nuovo..." empties the totals as well as the cards.
        QCOMPARE(text(s, "RicTotale"), command == "BtnNuovo" ? QString() : QString("10,00"));
    }

    // The "Da versare" boxes take at most 45 typed characters; every box
    // at most what its column keeps.
    void typedLimit_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("length");
        QTest::addColumn<char>("key");
        QTest::newRow("pay counterpart") << "VerCliente" << 60 << 45 << 'x';
        QTest::newRow("pay amount") << "VerImporto" << 60 << 45 << '1';
        // Sixty characters pass whole here but are cut to 45 in the same box of the other tab, so
        // the shorter limit belongs to "Da versare" alone.
        QTest::newRow("collect counterpart, short") << "RicCliente" << 60 << 60 << 'x';
        QTest::newRow("collect counterpart") << "RicCliente" << 300 << 255 << 'x';
        QTest::newRow("collect document type") << "RicTDoc" << 300 << 255 << 'x';
        QTest::newRow("collect document number") << "RicNDoc" << 60 << 50 << 'x';
    }
    void typedLimit()
    {
        QFETCH(QString, box);
        QFETCH(int, typed);
        QFETCH(int, length);
        QFETCH(char, key);
        FScadenzario* s = open();
        tab(s, box.startsWith("Ver") ? 2 : 1);
        click(s, "BtnNuovo");
        type(s, box, QString(typed, QLatin1Char(key)));
        QCOMPARE(text(s, box).size(), length);
    }

    // What was typed is what the database keeps: nothing beyond a column.
    void longTextsKeepToTheirColumns()
    {
        FScadenzario* s = open();
        tab(s, 1);
        click(s, "BtnNuovo");
        type(s, "RicCliente", QString(300, QLatin1Char('c')));
        type(s, "RicTDoc", QString(300, QLatin1Char('t')));
        type(s, "RicNDoc", QString(60, QLatin1Char('9')));
        type(s, "RicImporto", "10");
        click(s, "BtnSalva");
        QVERIFY(!s->editing());
        // Measured in the table and not just on the card, since SQLite itself does not cut a text
        // to the length its column declares.
        QCOMPARE(sql("select length(Cliente) || '|' || length([Tipo di documento]) || '|' || length([N° documento]) "
                     "from Scadenzario"),
                 QString("255|255|50"));
        QCOMPARE(text(s, "RicCliente"), QString(255, QLatin1Char('c')));
    }

    void refusedAmountKeepsTheCard()
    {
        FScadenzario* s = open();
        click(s, "BtnNuovo");
        type(s, "RicCliente", "Rossi");
        // The point groups thousands, so "12.50" is not a valid amount, whereas "1.234,50" in
        // newEntry is. It is refused rather than read as 12,50 or 1250.
        type(s, "RicImporto", "12.50");
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(sql("select count(*) from Scadenzario"), QString("0"));
        QVERIFY(s->editing());
        QCOMPARE(text(s, "RicCliente"), QString("Rossi"));
    }

    // A save that cannot begin (another workstation holds the database)
    // or whose row was deleted elsewhere is told and keeps the card.
    void saveRefusedByTheDatabase_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("busy");
        QTest::newRow("new entry, busy") << "BtnNuovo" << true;
        QTest::newRow("change, busy") << "BtnModifica" << true;
        QTest::newRow("change, deleted elsewhere") << "BtnModifica" << false;
    }
    void saveRefusedByTheDatabase()
    {
        QFETCH(QString, button);
        QFETCH(bool, busy);
        // A short wait makes the busy save give up quickly. The setting belongs to the whole
        // process and not to this screen, hence the longer value put back at the end.
        Datovia::DataAccess::setBusyTimeout(50);
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        click(s, button);
        type(s, "RicCliente", "Rossi");
        // The lock or the deletion comes only after the edit has begun and the text is typed, so
        // it is the save that meets it and not the opening or the button.
        std::unique_ptr<DatabaseHolder> other;
        if (busy)
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase());
        else
            sql("delete from Scadenzario");
        m_boxes->clear();
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->prompts(),
                 QStringList{busy ? QString("Il database è in uso da un'altra postazione: riprovare tra qualche istante.\n"
                                            "Le modifiche non sono state salvate.")
                                  : QString("Il record non esiste più: è stato eliminato da un'altra postazione.")});
        QVERIFY(s->editing());
        QCOMPARE(text(s, "RicCliente"), QString("Rossi"));
        // The other holder lets go of the database before the table is read, and so that the
        // second "Salva" can go through.
        other.reset();
        QCOMPARE(sql("select count(*) from Scadenzario where Cliente='Rossi'"), QString("0"));
        if (busy) {
            // The card kept after the refusal is enough to save again: nothing is retyped, and the
            // entry now reaches the table. A deleted entry gets no second try.
            click(s, "BtnSalva");
            QVERIFY(!s->editing());
            QCOMPARE(sql("select count(*) from Scadenzario where Cliente='Rossi'"), QString("1"));
        }
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // 33,000 amounts to collect: a row past what an in-memory table holds
    // still shows its own entry on the card.
    void rowPastTheTableCapacity()
    {
        // One recursive statement counts from 1 to 33000 and writes all the entries at once. Entry
        // i has counterpart C followed by i and document number i, so the card for the last row
        // must read C33000 and 33000; a card taken from another row would show different figures.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < 33000) "
                           "insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], [N° documento], Importo, "
                           "Tipo) select 'C' || i, '%1', 'Fattura', i, 1, 'Ric' from k;")
                .arg(kToday.toString(Qt::ISODate)));
        FScadenzario* s = open();
        QCOMPARE(list(s, 1)->itemCount(), 33000);
        pickRow(list(s, 1), 33000);
        QCOMPARE(text(s, "RicNDoc"), QString("33000"));
        QCOMPARE(text(s, "RicCliente"), QString("C33000"));
    }

    // The row clicked is the deadline modified; "Modifica" then "Salva"
    // with nothing changed writes back exactly what was stored.
    void unchangedSaveKeepsTheRow_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("kind");
        QTest::newRow("to collect") << 1 << "Ric";
        QTest::newRow("to pay") << 2 << "Ver";
    }
    void unchangedSaveKeepsTheRow()
    {
        QFETCH(int, tabIndex);
        QFETCH(QString, kind);
        add(kind, "C01 Alfa", kToday, "Fattura", "1", "10");
        // The middle entry carries what a careless save could alter: an apostrophe (doubled here
        // for SQL only), a slash in the number and an amount with decimals.
        add(kind, "C02 Rossi d''Arte", kToday.addDays(3), "Ricevuta fiscale", "12/A", "1234.5");
        add(kind, "C03 Gamma", kToday.addDays(5), "Fattura", "3", "0.25");
        // Reads the three rows whole by ID. The table is new, so the IDs run from 1 in the order
        // of the inserts. Comparing all three also catches a save that went to the wrong row.
        const auto stored = [&] {
            QStringList out;
            for (int id = 1; id <= 3; ++id)
                out << m_folder->storedRow(QStringLiteral("Scadenzario"), QStringLiteral("ID=%1").arg(id));
            return out;
        };
        const QStringList before = stored();
        FScadenzario* s = open();
        s->show();
        auto* tabs = control<TabStrip>(s, "TabStrip1");
        // A real click on the tab; tabRect counts from 0, so tab 1 is at index 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabIndex - 1).center());
        settle();
        pickRow(list(s, tabIndex), 2);
        click(s, "BtnModifica");
        const QString prefix = tabIndex == 1 ? QStringLiteral("Ric") : QStringLiteral("Ver");
        QCOMPARE(text(s, prefix + "Cliente"), QString("C02 Rossi d'Arte"));
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!s->editing());
        QCOMPARE(stored(), before);
    }

    // Another workstation changes the deadline while it is being modified
    // here: the save writes nothing, says so, and keeps what was typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        click(s, "BtnModifica");
        type(s, "RicNDoc", "1/bis");
        // The other workstation changes amount and counterpart, while the user here typed in the
        // document number. The save is refused even though the two changes touch different
        // columns.
        sql("update Scadenzario set Importo=15, Cliente='A srl'");
        // Taken after the outside change and before the save, so equality at the end means that
        // the save wrote nothing at all, not even the typed number.
        const QString after = m_folder->storedRow(QStringLiteral("Scadenzario"), QStringLiteral("ID=1"));
        click(s, "BtnSalva");
        QCOMPARE(m_boxes->last().prompt, QString("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(s->editing());
        QCOMPARE(text(s, "RicNDoc"), QString("1/bis"));
        QCOMPARE(m_folder->storedRow(QStringLiteral("Scadenzario"), QStringLiteral("ID=1")), after);
    }

    void changeUpdatesTheSelectedRow()
    {
        add("Ric", "A", kToday, "Fattura", "1", "10");
        add("Ric", "B", kToday.addDays(1), "Fattura", "2", "20");
        FScadenzario* s = open();
        click(s, "BtnModifica");
        QVERIFY(isEnabled(s, "BtnModifica"));
        // A click on another row while editing replaces the card; the save
        // then updates that row.
        pickRow(list(s, 1), 2);
        QCOMPARE(text(s, "RicCliente"), QString("B"));
        type(s, "RicImporto", "25,5");
        click(s, "BtnSalva");
        // The inner query sorts by ID so that the joined text has a fixed order. A keeps its 10.0
        // although the edit began on it, and B gets the 25.5.
        QCOMPARE(sql("select group_concat(Cliente || '=' || Importo, ';') from (select * from Scadenzario order by ID)"),
                 QString("A=10.0;B=25.5"));
        // 10 + 25,50 = 35,50: the total is worked out again after the save.
        QCOMPARE(text(s, "RicTotale"), QString("35,50"));
    }

    void clickOutsideRowsReloadsTheCard()
    {
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        s->show();
        click(s, "BtnModifica");
        type(s, "RicCliente", "changed");
        QWidget* viewport = list(s, 1)->viewport();
        // Five pixels from the bottom left corner of the list lies below its single row, so the
        // click hits no entry.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        // The typed text gives way to the stored value while the screen goes on editing: the click
        // reloads the card but does not cancel the change.
        QCOMPARE(text(s, "RicCliente"), QString("A"));
        QVERIFY(s->editing());
    }

    void cancelWritesNothing()
    {
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        click(s, "BtnModifica");
        type(s, "RicCliente", "Z");
        click(s, "BtnAnnulla");
        QVERIFY(!s->editing());
        QCOMPARE(sql("select Cliente from Scadenzario"), QString("A"));
        // The card goes back to the stored entry as well; leaving "Z" there would show something
        // the table does not hold.
        QCOMPARE(text(s, "RicCliente"), QString("A"));
        QVERIFY(isEnabled(s, "BtnModifica"));
    }

    void deleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("command");
        QTest::newRow("yes while changing") << int(plat::vbYes) << "1" << "BtnModifica";
        QTest::newRow("no while changing") << int(plat::vbNo) << "2" << "BtnModifica";
        // "Elimina" works during a new entry too and removes the row selected in the list, not the
        // entry being typed.
        QTest::newRow("yes while new") << int(plat::vbYes) << "1" << "BtnNuovo";
    }
    void deleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, left);
        QFETCH(QString, command);
        add("Ric", "A", kToday, "Fattura", "1", "10");
        add("Ric", "B", kToday.addDays(1), "Fattura", "2", "20");
        FScadenzario* s = open();
        click(s, command);
        // The answer has to be set before the click, as the question is asked and answered within
        // it.
        m_boxes->answerNext(answer);
        click(s, "BtnElimina");
        // The question describes the selected row, with its date and amount as the list shows
        // them. It is the same text during a new entry, when the card has been emptied.
        QCOMPARE(m_boxes->last().prompt, QString("Si desidera eliminare il record selezionato?\nA - 25/12/2026 - Fattura - 1 - 10,00"));
        QCOMPARE(m_boxes->last().title, QString("Brontesa 2"));
        QCOMPARE(sql("select count(*) from Scadenzario"), left);
        QCOMPARE(list(s, 1)->itemCount(), left.toInt());
        // The editing state remains.
        QVERIFY(s->editing());
        QCOMPARE(isEnabled(s, "BtnModifica"), command == "BtnModifica");
        QVERIFY(!isEnabled(s, "TabStrip1"));
    }

    void deleteLastRowThenSaveWritesNothing()
    {
        add("Ric", "A", kToday, "Fattura", "1", "10");
        FScadenzario* s = open();
        click(s, "BtnModifica");
        click(s, "BtnElimina");
        QCOMPARE(list(s, 1)->itemCount(), 0);
        // With no row left there is nothing to modify, so the button goes off although the screen
        // is still editing.
        QVERIFY(!isEnabled(s, "BtnModifica"));
        // The entry being changed is gone, so this save just ends the edit. It must neither bring
        // the old entry back nor insert a new one.
        click(s, "BtnSalva");
        QVERIFY(!s->editing());
        QCOMPARE(sql("select count(*) from Scadenzario"), QString("0"));
        // Nothing to delete on an empty list: no question.
        m_boxes->clear();
        click(s, "BtnElimina");
        QCOMPARE(m_boxes->count(), 0);
    }

    // The counterpart comes from the customer or supplier picker; a
    // cancelled pick leaves the field as it was.
    void picker_data()
    {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("button"); // the dialog's button pressed
        // The field receives code and name joined by a blank, "CL00001" and "Rossi Srl" giving
        // "CL00001 Rossi Srl". The two dialogs differ in their buttons, so the one to press is
        // part of the row.
        QTest::newRow("customer") << 1 << true << "CL00001 Rossi Srl" << "BtnChiudi";
        QTest::newRow("supplier") << 2 << true << "FO00001 Forniture Spa" << "BtnSeleziona";
        QTest::newRow("customer cancelled") << 1 << false << "typed" << "FCommand1";
        QTest::newRow("supplier cancelled") << 2 << false << "typed" << "BtnAnnulla";
    }
    void picker()
    {
        QFETCH(int, tabIndex);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        QFETCH(QString, button);
        sql("insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Rossi Srl')");
        sql("insert into fornitori (Codice, [Ragione sociale]) values ('FO00001', 'Forniture Spa')");
        const QString n = tabIndex == 1 ? "Ric" : "Ver";
        FScadenzario* s = open();
        tab(s, tabIndex);
        QVERIFY(!isEnabled(s, n + "SCl"));
        click(s, "BtnNuovo");
        type(s, n + "Cliente", "typed");
        // The handler is set before the click because the dialog keeps that click from returning
        // until it is closed. It picks the first row only when the choice is to be confirmed.
        m_modals->onNext([confirm, button](QWidget* d) {
            if (confirm)
                pickRow(control<plat::ListView>(d, "ListView1"), 1);
            click(d, button);
        });
        click(s, n + "SCl");
        QCOMPARE(m_modals->count(), 1);
        QCOMPARE(m_modals->shown().last().title,
                 tabIndex == 1 ? QString("Selezione clienti") : QString("Seleziona fornitori"));
        QCOMPARE(text(s, n + "Cliente"), expected);
    }

    void closeRefusedWhileEditing()
    {
        FScadenzario* s = open();
        click(s, "BtnNuovo");
        click(s, "BtnChiudi");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().prompt, QString("I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        QCOMPARE(m_boxes->last().style, int(plat::vbCritical | plat::vbOKOnly));
        QVERIFY(screen(false));
        // Cancelling the edit is enough to make the same button close the screen the second time.
        click(s, "BtnAnnulla");
        click(s, "BtnChiudi");
        settle();
        QVERIFY(!screen(false));
    }

    // A database that cannot be reached: the opening fails with the
    // reason, and no screen is kept half-read for the next pick.
    void unreachableDatabaseIsNotOpened()
    {
        // The file is removed after init has prepared the folder and before the screen is first
        // opened, so the opening is what fails.
        QFile::remove(m_folder->mainDatabase());
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, screen(true));
        QVERIFY(!screen(false));
    }
};

// Generates the main function with a QApplication, which widgets need. The moc include after it is
// required because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstDeadlines)
#include "tst_deadlines.moc"
