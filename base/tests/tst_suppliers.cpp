// The suppliers registry: where it differs from the customers' (code
// series, statements' column orders, first list, help page, printed list)
// and its paging, driven on the real screen.
#include "RegistryFixture.h"

#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/app/Application.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/printing/ReportPreview.h"
#include "platform/files/Settings.h"
#include "platform/testing/Ui.h"

#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// Every card box, the column behind it; the group last.
const QList<CardColumn> kFields = personCardColumns() << CardColumn{"TxtGruppo", "gruppo"};

// A value of its own for each box, short enough for the box, with an
// apostrophe.
QString valueFor(const QString& box, const QString& round)
{
    // Gives three characters, "1'P" in round 1, where the general form below would give seven.
    if (box == QLatin1String("NumeroCivico"))
        return round + QStringLiteral("'P");
    // The round trip looks its row up by this value, so expectStored("FO'1", "1") and
    // expectStored("FO'2", "2") depend on this exact form.
    if (box == QLatin1String("Codice"))
        return QStringLiteral("FO'") + round;
    // TxtGruppo gives "TxtGr'1" in round 1, the same text the round trip stores beforehand as the
    // description of a supplier category.
    return box.left(5) + QLatin1Char('\'') + round;
}

} // namespace

// A test opens the screen with open() before it uses s(), tab() or selectTab(), which reach it
// through f->screen. A test that gets its screen another way has to assign f->screen itself, as
// mainByProgrammaticName does.
class TstSuppliers : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    PersonRegistry* s() { return f->screen; }
    PersonRegistry* open() { return f->open(suppliersConfig()); }
    // The index counts from 1: tab 1 holds the list, tab 2 the card.
    int tab() { return s()->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    void selectTab(int index)
    {
        auto* tabs = s()->findChild<TabStrip*>("TabStrip1");
        // Tabs are numbered from 1 here but tabRect() counts from 0, hence the minus one. A real
        // mouse click is sent, so the screen goes through the same tab handling as for a user.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // Suppliers FO00001.. in code order.
    void addInOrder(int count)
    {
        // The recursive query counts 1 to count and inserts in that order, so the ID order and the
        // code order agree. The row for 1 comes without a condition, so at least one supplier is
        // inserted. arg() fills the lowest-numbered marker, %1, and leaves %05d to SQLite's
        // printf.
        f->sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO fornitori (Codice, Cognome) SELECT printf('FO%05d', i), 'C' || i FROM n;")
                   .arg(count));
    }
    // Each stored column against the text typed into its box.
    void expectStored(const QString& code, const QString& round)
    {
        // A failing QCOMPARE leaves this helper and not the test that called it; the test is still
        // reported as failed but runs on.
        for (const CardColumn& field : kFields) {
            // The code is copied before replace(), which changes its string in place, and its
            // apostrophes are doubled for the SQL literal: FO'1 is searched as 'FO''1'. Both
            // markers are filled by one arg() call, so a percent sign in the code cannot be taken
            // for a marker.
            const QString stored = f->sql(QStringLiteral("select %1 from fornitori where Codice='%2'")
                                              .arg(QString::fromUtf8(field.column), QString(code).replace("'", "''")));
            QCOMPARE(stored, valueFor(QLatin1String(field.box), round));
        }
    }

private slots:
    // Runs before each data row too, so the codes one row inserts are gone before the next row
    // computes its proposal.
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup() { f.reset(); }

    void mainByProgrammaticName()
    {
        // One category is for customers and two are for suppliers. The group box must offer the
        // last two alone, in the order they were stored: Grossisti comes before Artigiani, which
        // an alphabetical list would turn round.
        f->sql("insert into [categorie soci] (Codice, Descrizione, ClienteFornitore) values "
               "('G1', 'Privati', 'Clienti'), ('G2', 'Grossisti', 'Fornitori'), ('G3', 'Artigiani', 'Fornitori')");
        addInOrder(2);
        std::unique_ptr<QObject> module(plat::createObject("BRT2Base.Fornitori"));
        QVERIFY(module);
        // Main writes the window handle over this 0, so the list has to be a variable that can be
        // read again after the call.
        QVariantList args{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", args);
        auto* screen = qobject_cast<PersonRegistry*>(plat::widgetFor(args.value(0).toLongLong()));
        QVERIFY(screen);
        // tab() reads the screen through the fixture, so this assignment has to come before the
        // tab check below.
        f->screen = screen;
        QCOMPARE(screen->objectName(), QString("AFornitori"));
        // Main prepares the screen and leaves it to the caller to show it.
        QVERIFY(!screen->isVisible());
        QCOMPARE(text(screen, "Label1"), QString("Anagrafica fornitori"));
        QCOMPARE(tab(), 2);
        QCOMPARE(text(screen, "Codice"), QString("FO00001"));
        QCOMPARE(items(screen->findChild<QWidget*>("TxtGruppo")), (QStringList{"Grossisti", "Artigiani"}));
        // Only the end of the setting is compared, which keeps the help file's own path out of the
        // test.
        QVERIFY(plat::GetSetting(plat::kAppName, "Generale", "HelpFile").endsWith("::/AFornitori.htm"));
        // The customers' screen is another one.
        QVERIFY(personScreen(customersConfig(), false) == nullptr);
    }

    void emptyTable()
    {
        open();
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s(), "Codice"), QString());
        // The buttons that need a stored supplier, or another page, are off. BtnNuovo is clicked
        // right after and must work on an empty table, proposing the first code of the series.
        for (const char* off : {"BtnModifica", "BtnElimina", "Command1", "Command2"})
            QVERIFY2(!isEnabled(s(), off), off);
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "Codice"), QString("FO00000"));
    }

    void codeProposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        // Forty-two codes, FO00000 to FO00041, so the next free one is FO00042.
        QStringList series;
        for (int i = 0; i <= 41; ++i)
            series << QStringLiteral("FO%1").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("none") << QStringList{} << "FO00000";
        QTest::newRow("FO00000 to FO00041") << series << "FO00042";
        // FO99999 has no five-digit successor and is passed over, so the proposal continues from
        // FO00007. With two rows stored the answer is still FO00008, so it comes from the number
        // in the code and not from the row count.
        QTest::newRow("FO00007 with FO99999") << QStringList{"FO99999", "FO00007"} << "FO00008";
        QTest::newRow("FO00007 with FO123") << QStringList{"FO123", "FO00007"} << "FO00008";
        QTest::newRow("customers' codes ignored") << QStringList{"CL00009", "FO00002"} << "FO00003";
        // No qualifying code: the first code in text order gives the proposal.
        QTest::newRow("only a short code") << QStringList{"FO12"} << "FO13";
        // Here FO99999 is the only code to start from, and the series begins again at FO00000
        // instead of growing to six digits.
        QTest::newRow("only FO99999") << QStringList{"FO99999"} << "FO00000";
        QTest::newRow("no number") << QStringList{"FOABC"} << "FO00000";
    }
    void codeProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        for (const QString& c : codes)
            f->sql(QStringLiteral("insert into fornitori (Codice) values ('%1')").arg(c));
        open();
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "Codice"), expected);
        // With the tabs off, the user cannot leave the card while the new supplier is being
        // entered.
        QVERIFY(!isEnabled(s(), "TabStrip1"));
    }

    // Nineteen boxes, each with its own value and an apostrophe, stored in
    // their own columns by the insert and again by the update.
    void roundTripThroughInsertAndUpdate()
    {
        // The group box offers the stored supplier categories, so the descriptions of both rounds
        // are put in before the screen opens.
        for (const QString& round : {QStringLiteral("1"), QStringLiteral("2")})
            f->sql(QStringLiteral("insert into [categorie soci] (Descrizione, ClienteFornitore) values ('%1', "
                                  "'Fornitori')")
                       .arg(valueFor("TxtGruppo", round).replace("'", "''")));
        open();
        click(s(), "BtnNuovo");
        for (const CardColumn& field : kFields)
            type(s(), field.box, valueFor(field.box, "1"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s()->editing());
        expectStored("FO'1", "1");

        // Going to the list and picking the row again makes the card show the stored supplier, not
        // what was left in the boxes from typing.
        selectTab(1);
        pickRow(f->list(), 1);
        selectTab(2);
        QCOMPARE(text(s(), "Codice"), QString("FO'1"));
        click(s(), "BtnModifica");
        // The code is among the boxes retyped, so the update must find its row by something other
        // than the new code.
        for (const CardColumn& field : kFields)
            type(s(), field.box, valueFor(field.box, "2"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s()->editing());
        // Still one row: the second save changed the supplier and did not add another.
        QCOMPARE(f->sql("select count(*) from fornitori"), QString("1"));
        expectStored("FO'2", "2");
        // The card shows what was stored.
        selectTab(2);
        for (const CardColumn& field : kFields)
            QCOMPARE(text(s(), field.box), valueFor(field.box, "2"));
    }

    void refusalsKeepTheEdit()
    {
        addInOrder(2);
        open();
        // The card opens on FO00001, so the code typed next belongs to the second supplier.
        click(s(), "BtnModifica");
        type(s(), "Codice", "fo00002"); // another supplier's code, in other letters
        type(s(), "Nome", "Nuovo");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().prompt, QString("Il codice inserito è già presente."));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Nome"), QString("Nuovo"));
        // The trigger is added after the duplicate refusal so that the two causes stay apart.
        // Typing FO00001 gives the supplier its own code back, which passes the duplicate check
        // and lets the update reach the database, where it is aborted.
        f->sql("CREATE TRIGGER no_upd BEFORE UPDATE ON fornitori BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
        type(s(), "Codice", "FO00001");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Nome"), QString("Nuovo"));
    }

    // Pages of 500 rows; every row is on exactly one page.
    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("pageStarts");
        // 1001 rows leave a single supplier on the third page; 1200 leave 200 there.
        QTest::newRow("1001") << 1001 << QStringList{"FO00001", "FO00501", "FO01001"};
        QTest::newRow("1200") << 1200 << QStringList{"FO00001", "FO00501", "FO01001"};
    }
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, pageStarts);
        addInOrder(rows);
        open();
        selectTab(1);
        QStringList seen, starts;
        for (int page = 0; page < pageStarts.size(); ++page) {
            if (page > 0) {
                QVERIFY(isEnabled(s(), "Command2"));
                click(s(), "Command2");
            }
            // The way back is closed on the first page and open on the later ones.
            QCOMPARE(isEnabled(s(), "Command1"), page > 0);
            starts << f->list()->itemText(1);
            seen << column(f->list(), 0);
        }
        QVERIFY(!isEnabled(s(), "Command2"));
        QCOMPARE(starts, pageStarts);
        // The size matches the table both before and after the duplicates are removed, so no
        // supplier is missing and none appears on two pages.
        QCOMPARE(seen.size(), rows);
        QCOMPARE(seen.last(), QStringLiteral("FO%1").arg(rows, 5, 10, QLatin1Char('0')));
        seen.removeDuplicates();
        QCOMPARE(seen.size(), rows);
        click(s(), "Command1");
        QCOMPARE(f->list()->itemText(1), QString("FO00501"));
        click(s(), "Command1");
        QCOMPARE(f->list()->itemText(1), QString("FO00001"));
        QVERIFY(!isEnabled(s(), "Command1"));
        // "Elenco" from a later page starts again on the first one.
        click(s(), "Command2");
        selectTab(2);
        selectTab(1);
        QCOMPARE(f->list()->itemText(1), QString("FO00001"));
        QVERIFY(!isEnabled(s(), "Command1"));
    }

    // Two pages on and one back: the page shown holds exactly rows 501 to
    // 1000 of the list's order, the ID settling equal codes (codes differing
    // only in case, and missing ones, included), and both buttons are on.
    void pagesOnAndBackHoldTheOrderedRows_data()
    {
        QTest::addColumn<bool>("filterOff");
        QTest::addColumn<QString>("order");
        QTest::newRow("first list, the table's order") << false << "ID";
        QTest::newRow("filter switched off, by code") << true << "codice, ID";
    }
    void pagesOnAndBackHoldTheOrderedRows()
    {
        QFETCH(bool, filterOff);
        QFETCH(QString, order);
        // Two rows in five get no code. The rest take a number from (i * 7) % 450, so codes
        // repeat: rows 2, 452, 902 and 1352 all become fo00014. The final ORDER BY scrambles the
        // insertion, so the ID order follows neither the codes nor the counter.
        f->sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1700) "
               "INSERT INTO fornitori (Codice, [Ragione sociale], Nome, Cognome) "
               "SELECT CASE WHEN i % 5 < 2 THEN NULL ELSE printf(CASE WHEN i % 2 THEN 'FO%05d' ELSE 'fo%05d' END, "
               "(i * 7) % 450) END, 'Ditta ' || i, 'Nome' || i, 'Cognome' || (i % 9) FROM n ORDER BY (i * 31) % 1700;");
        open();
        selectTab(1);
        if (filterOff) {
            // The first click switches the filter on and the second switches it off, which leaves
            // the list ordered by code.
            click(s(), "BtnCerca"); // the filter dialog, cancelled
            click(s(), "BtnCerca");
        }
        click(s(), "Command2");
        click(s(), "Command2");
        click(s(), "Command1");
        QStringList shown;
        for (int row = 1; row <= f->list()->itemCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << f->list()->itemText(row, c);
            shown << cells.join('|');
        }
        // Builds the same four cells joined by '|' as the loop above. Without ifnull a missing
        // code would make the whole row NULL, and group_concat would drop it.
        QStringList expected = f->sql("select group_concat(r, char(10)) from (select ifnull(Codice, '') || '|' || "
                                      "[Ragione sociale] || '|' || Nome || '|' || Cognome as r from fornitori "
                                      "order by " + order + " limit 500 offset 500)")
                                   .split('\n');
        // The page is shown sorted by code.
        shown.sort();
        // Both sides are sorted the same way, so the comparison is about which rows are on the
        // page, not the order they are shown in.
        expected.sort();
        QCOMPARE(shown, expected);
        QVERIFY(isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
    }

    // The first list has no order clause: its first page is the table's
    // first 500 rows, shown by code; switching the filter off orders by code.
    void firstListInTheTablesOrder()
    {
        // The codes go in backwards: ID 1 gets FO00600 and ID 600 gets FO00001. The first 500 rows
        // are therefore FO00600 down to FO00101, which the list shows from FO00101 up.
        f->sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
               "INSERT INTO fornitori (Codice) SELECT printf('FO%05d', 601 - i) FROM n;");
        open();
        selectTab(1);
        QCOMPARE(s()->listTail(), QString());
        QCOMPARE(f->list()->itemCount(), 500);
        QCOMPARE(f->list()->itemText(1), QString("FO00101"));
        QCOMPARE(f->list()->itemText(500), QString("FO00600"));
        click(s(), "BtnCerca"); // the filter dialog, cancelled
        click(s(), "BtnCerca");
        QCOMPARE(s()->listTail(), QString(" order by codice"));
        // Ordered by code over the whole table, the first page now starts with FO00001, which was
        // on the second page before.
        QCOMPARE(f->list()->itemText(1), QString("FO00001"));
    }

    void printedListTitle()
    {
        addInOrder(3);
        open();
        plat::PrintDocument printed;
        // The handler is registered before the click because it has to act while the preview is
        // open. It copies the document out; if another dialog came up instead, printed would stay
        // empty and the check on its pages would fail.
        f->modals.onNext([&](QWidget* w) {
            if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                printed = preview->document();
        });
        click(s(), "Command3");
        QVERIFY(!printed.pages.isEmpty());
        QVERIFY(printed.pages.first().findText("Elenco fornitori"));
        QVERIFY(printed.pages.first().findText("FO00003"));
    }

    void nationPickCancelled()
    {
        addInOrder(1);
        open();
        click(s(), "BtnModifica");
        type(s(), "Nazione", "Italia");
        NationPickerStandIn::confirm = false;
        // A nation other than the one typed, so a screen that took the pick despite the cancel
        // would show Francia.
        NationPickerStandIn::pick = "Francia";
        click(s(), "BtnSeleziona1");
        QCOMPARE(text(s(), "Nazione"), QString("Italia"));
    }
};

QTEST_MAIN(TstSuppliers)
#include "tst_suppliers.moc"
