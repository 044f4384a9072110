// The price-list screen and the article picker, driven through their real
// controls over a private database: code proposal, saving (one row per
// article, in one transaction), editing markups and discounts, prices,
// deleting, paging; the picker's filters, pricing and shared slots.
#include "base/articles/ArticlePicker.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListPricing.h"
#include "base/articles/PriceListScreen.h"
#include "base/services/ServiceModules.h"
#include "base/shared/SharedModule.h"
#include "base/tests/ClassTesting.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QMetaProperty>
#include <QTest>
#include <memory>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// One article as the tests describe it, written to the table by addArticle. The cost the screen
// shows is base plus other, so 80 and 20 read as 100,00. The group ends up in the column
// [Descrizione estesa], and the vat is a percentage.
struct Article {
    QString code;
    QString barcode;
    QString description;
    QString group;
    double base;
    double other;
    double vat;
};

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so a row
// starts with its own folder, database and message recorder. The helpers on the screen go through
// m_screen, which has to be set first, normally by open().
class TstPriceLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Stands in for the user at message boxes. It is built with vbYes, so a question is answered
    // "yes" unless a test calls answerNext for the coming one.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Not owned here: FListini or FTariffe hands the screen out, and cleanup resets the screens
    // before this pointer is cleared. It stays null in the picker tests, so they can't use list(),
    // tab() or clickTab().
    PriceListScreen* m_screen = nullptr;

    // Runs a statement as it stands and returns its result as text, so one helper serves for
    // inserts and for reading a single value. Values placed in the statement must already have
    // their quotes escaped.
    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // Stock 7 and unit "pz" are the same for all articles added here; pickerPricesByChosenList
    // expects exactly these two values back from the picker.
    void addArticle(const Article& a)
    {
        // The four texts are replaced in one arg call, so a marker inside one text is not filled
        // by another. The numbers follow one by one into %5, %6 and %7. A text that itself held
        // something like "%1" would be caught by those later calls.
        sql(QStringLiteral("insert into articoli (Codice, CBarre, Descrizione, [Descrizione estesa], [Costo base], "
                           "[costo altri elementi], Iva, UM, giacenza) values ('%1','%2','%3','%4',%5,%6,%7,'pz',7);")
                .arg(q(a.code), q(a.barcode), q(a.description), q(a.group))
                .arg(a.base)
                .arg(a.other)
                .arg(a.vat));
    }
    // Article i costs 10 x i at VAT 22, so a price can be traced back to its article: AR00003
    // costs 30 and sells at 36,60 with no markup. A count of 0 adds nothing.
    void addArticles(int count)
    {
        for (int i = count; i >= 1; --i) // stored out of code order
            addArticle({QStringLiteral("AR%1").arg(i, 5, 10, QLatin1Char('0')), {}, QStringLiteral("Art %1").arg(i),
                        {}, 10.0 * i, 0, 22});
    }
    // Lists LI00001.. with no rows, in shuffled insertion order.
    void addLists(int count)
    {
        // Odd numbers go in first and even ones after: for five lists the order is 1, 3, 5, 2, 4.
        // A screen that read them in insertion order would thus be noticed. The count must be at
        // least 1, since the recursion starts with a row whatever the limit is.
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Listini (Codice, Descrizione) SELECT printf('LI%05d', i), 'L' || i FROM n "
                           "ORDER BY i % 2 = 0, i;")
                .arg(count));
    }
    // Adds a list and its rows as (article, markup, discount). The stored prices are always 1 and
    // 2, which fit no real cost in these tests: a row still reading 1.0:2.0 was not rewritten, and
    // a row with other prices was.
    void addList(const QString& code, const QList<std::tuple<QString, double, double>>& rows)
    {
        sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('%1', 'Listino %1');").arg(code));
        for (const auto& [article, markup, discount] : rows)
            sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                               "prezzofinale) values ('%1','%2',%3,%4,1,2);")
                    .arg(code, article)
                    .arg(markup)
                    .arg(discount));
    }
    // Shows the price-list screen and lets the waiting events run before a test touches the
    // controls. Tests fill the tables first, because the screen picks its current list and its
    // articles from what is stored when it opens.
    PriceListScreen* open()
    {
        m_screen = FListini();
        m_screen->show();
        m_screen->activateWindow();
        QTest::qWait(0);
        return m_screen;
    }
    // ListView1 is the register of price lists on the first tab, ListView2 the grid of articles on
    // the card. Row numbers in both start at 1.
    plat::ListView* list(const char* name = "ListView1")
    {
        return control<plat::ListView>(m_screen, QString::fromLatin1(name));
    }
    int tab() { return m_screen->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    void clickTab(int index)
    {
        // The tab numbers used by the tests start at 1, as selectedIndex reports them (1 the
        // register, 2 the card), while tabRect counts from 0, hence the index - 1.
        auto* tabs = m_screen->findChild<TabStrip*>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // Adds a grid row to the selection as a ctrl-click does.
    void ctrlClickRow(int index)
    {
        plat::ListView* grid = list("ListView2");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->itemRect(index).center());
        settle();
    }
    // Returns a list's rows in article order, each as article:markup:discount:net:gross, for
    // example "AR00001:10.0:5.0:10.45:12.75". A NULL would show as N, where without ifnull it
    // would make the whole joined row NULL and drop it from the result. A list with no rows gives
    // an empty QStringList, because empty parts are skipped.
    QStringList storedRows(const QString& code)
    {
        // The inner select sorts before group_concat joins the rows. The space is the separator
        // for the split afterwards, so article codes used here must contain none.
        return sql(QStringLiteral("select group_concat(codicearticolo || ':' || ifnull(ricarico,'N') || ':' || "
                                  "ifnull(sconto,'N') || ':' || ifnull(imponibile,'N') || ':' || "
                                  "ifnull(prezzofinale,'N'), ' ') from (select * from ListiniArticoli "
                                  "where codice='%1' order by codicearticolo)")
                       .arg(code))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

private slots:
    // The folder comes first because sql() and the screens work on its database. The shared module
    // is reset last, so values left by an earlier test don't reach this one.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        resetSharedModule();
    }
    // Runs after a failed test as well, since a failed check just returns from the test function.
    void cleanup()
    {
        // The screens and the loaded pickers go while the recorder and the folder still exist, so
        // whatever they do on the way out still finds a database and an answer to a message. The
        // order is the reverse of init for that reason.
        resetPriceListScreens();
        SelezionaArticoli::resetLoaded();
        m_screen = nullptr;
        m_boxes.reset();
        m_folder.reset();
    }

    void sellingPrices_data();
    void sellingPrices();
    void pickerPrice_data();
    void pickerPrice();

    void moduleOpensOneScreen();
    void emptyRegisterOpensOnBlankCard();
    void codeProposal_data();
    void codeProposal();
    void newListWritesOneRowPerArticle_data();
    void newListWritesOneRowPerArticle();
    void editKeepsItsIdAndRows();
    void refusedSaveKeepsTheOldList_data();
    void refusedSaveKeepsTheOldList();
    void cancelWritesNothing();
    void percentBoxesOnLeaving_data();
    void percentBoxesOnLeaving();
    void cardShowsStoredPrices();
    void emptyStoredValuesSavedUnchanged_data();
    void emptyStoredValuesSavedUnchanged();
    void computedBoxesLookReadOnly_data();
    void computedBoxesLookReadOnly();
    void storedPricesPastTheTableCapacity();
    void bulkMarkupAndDiscount();
    void deleteRemovesOneList();
    void paging_data();
    void paging();
    void closeRefusedWhileEditing();

    void pickerFilters_data();
    void pickerFilters();
    void pickerPricesByChosenList();
    void pickerWithoutListsPricesAtCost();
    void pickerCancelEmptiesTheCodeOnly();
    void pickerHiddenComboStillPricesByFirstList();
    void pickerSlotsSharedWithOtherPickers();
};

// ---- Prices -----------------------------------------------------------------

void TstPriceLists::sellingPrices_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("gross");
    // The discount is taken from the marked-up price: 100 + 30 % = 130, less 10 % = 117,00, and
    // VAT 20 % on that gives 140,40. The picker calculates differently, see pickerPrice_data.
    QTest::newRow("markup and discount") << "100" << "30" << "10" << "20" << "117,00" << "140,40";
    // VAT on the net price as shown (13,33), not on 13,3333 (16,27).
    QTest::newRow("gross from shown net") << "10,00" << "33,333" << "0" << "22" << "13,33" << "16,26";
    // A discount of 100 is still a valid one and brings both prices to zero, whatever the markup.
    QTest::newRow("full discount") << "100" << "30" << "100" << "20" << "0,00" << "0,00";
    // A markup may be below zero and then lowers the cost: 100 - 10 % = 90,00, with VAT 109,80.
    QTest::newRow("negative markup") << "100" << "-10" << "0" << "22" << "90,00" << "109,80";
    QTest::newRow("new list: cost") << "40" << "0" << "0" << "22" << "40,00" << "48,80";
    // The cost arrives as shown text, so the point is a thousands separator and the comma the
    // decimal one. Reading the point as a decimal would spoil this row: 1234,50 x 1,22 = 1506,09.
    QTest::newRow("grouped cost") << "1.234,50" << "0" << "0" << "22" << "1.234,50" << "1.506,09";
    // This row and the next together fix the rounding: a half cent goes up from 0,125 to 0,13 and
    // from 0,135 to 0,14. Rounding halves to the even digit would give 0,12 in the first and pass
    // only the second.
    QTest::newRow("half cent up from even") << "0,125" << "0" << "0" << "0" << "0,13" << "0,13";
    QTest::newRow("half cent up from odd") << "0,135" << "0" << "0" << "0" << "0,14" << "0,14";
    // The net is rounded before the VAT is added: 2,345 becomes 2,35 and 2,35 x 1,10 = 2,585
    // becomes 2,59. From the unrounded net it would be 2,5795, shown as 2,58.
    QTest::newRow("half cent, VAT on the rounded net") << "2,345" << "0" << "0" << "10" << "2,35" << "2,59";
    // A markup or discount that is empty or reads as no number counts as
    // none, as the pickers read it: the cost, never a price of 0.
    QTest::newRow("markup no number") << "100" << "abc" << "0" << "22" << "100,00" << "122,00";
    QTest::newRow("emptied boxes") << "100" << "" << "" << "22" << "100,00" << "122,00";
    // An empty VAT rate counts as 0, so the gross equals the net of 120,00.
    QTest::newRow("no VAT rate") << "100" << "20" << "0" << "" << "120,00" << "120,00";
}

void TstPriceLists::sellingPrices()
{
    QFETCH(QString, cost);
    QFETCH(QString, markup);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    // The namespace has to be written out: inside this class the plain name sellingPrices means
    // the test method, which hides the free function.
    const ShownPrices p = BRT2Base::sellingPrices(cost, markup, discount, vat);
    QTEST(p.net, "net");
    QTEST(p.gross, "gross");
}

void TstPriceLists::pickerPrice_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<double>("net");
    // The discount as an amount of money, not as a percentage: 10 % of 12,5 is 1,25.
    QTest::addColumn<double>("amount");
    // Both percentages of the cost: 12,5 + 2,5 - 1,25.
    QTest::newRow("markup and discount") << 12.5 << "20" << "10" << 13.75 << 1.25;
    // An article with no row in the chosen list comes through with empty texts and is priced at
    // its cost.
    QTest::newRow("no row") << 12.5 << "" << "" << 12.5 << 0.0;
    QTest::newRow("not numbers") << 12.5 << "x" << "y" << 12.5 << 0.0;
    // Markup 25 and discount 5 are both taken from the cost of 200: 200 + 25 - 5 = 220. Taking the
    // discount from the marked-up 225, as sellingPrices does, would give 219,375.
    QTest::newRow("decimal comma") << 200.0 << "12,5" << "2,5" << 220.0 << 5.0;
}

void TstPriceLists::pickerPrice()
{
    QFETCH(double, cost);
    QFETCH(QString, markup);
    QFETCH(QString, discount);
    const ListPrice p = listPrice(cost, markup, discount);
    QTEST(p.net, "net");
    QTEST(p.discount, "amount");
}

// ---- The screen ---------------------------------------------------------------

void TstPriceLists::moduleOpensOneScreen()
{
    addLists(1);
    auto module = create("BRT2Base.Listini");
    QVERIFY(module);
    // Main gives the window handle back through its first argument, so the list needs an element
    // to write to. The 0 is replaced by the handle that widgetFor turns into the widget.
    QVariantList args{QVariant(0)};
    plat::callByName(module.get(), "Main", args);
    QWidget* screen = plat::widgetFor(args.at(0).toLongLong());
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("FListini"));
    // The first module object is still alive here. Getting the same handle from a second one shows
    // that the screen belongs to the program and not to the module object that asked for it.
    auto second = create("BRT2Base.Listini");
    QVariantList again{QVariant(0)};
    plat::callByName(second.get(), "Main", again);
    QCOMPARE(again.at(0), args.at(0));
    // Main prepares the screen but leaves showing it to the caller.
    QVERIFY(!screen->isVisible());
}

void TstPriceLists::emptyRegisterOpensOnBlankCard()
{
    // With no list stored the screen opens on the card, and there is nothing to edit, save or page
    // to. "BtnNuovo" is the way on from here.
    open();
    QCOMPARE(tab(), 2);
    QCOMPARE(list("ListView2")->itemCount(), 0);
    QCOMPARE(text(m_screen, "Codice"), QString());
    QVERIFY(!isEnabled(m_screen, "Command2"));
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
    QVERIFY(!isEnabled(m_screen, "BtnSalva"));
    // A new list without articles: the emptied cost becomes 0 when left.
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Costo"), QString());
    // Typing also leaves the box, which is when the text is normalised. The same helper is relied
    // on for this in the markup, discount and cost tests.
    type(m_screen, "Costo", "");
    QCOMPARE(text(m_screen, "Costo"), QStringLiteral("0,00"));
    click(m_screen, "BtnAnnulla");
    QCOMPARE(text(m_screen, "Codice"), QString());
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
}

void TstPriceLists::codeProposal_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("proposal");
    // Codes are "LI" and five digits. An empty register starts at zero, not at one.
    QTest::newRow("none") << QStringList{} << "LI00000";
    QStringList thirteen;
    for (int i = 0; i <= 12; ++i)
        thirteen << QStringLiteral("LI%1").arg(i, 5, 10, QLatin1Char('0'));
    // The highest code is LI00012, so the proposal is LI00013. Passing from one digit to two in
    // the tail shows that the tail is counted on as a number.
    QTest::newRow("LI00000 to LI00012") << thirteen << "LI00013";
    // The tail of LI0001A is no number, so the highest usable code is LI00007.
    QTest::newRow("tail not a number passed over") << QStringList{"LI00007", "LI0001A"} << "LI00008";
    // LI000044 has eight characters and is left out, though its number is the higher one.
    QTest::newRow("other lengths passed over") << QStringList{"LI00003", "LI000044"} << "LI00004";
    // LI99999 has no successor of five digits. It is left out of the search, so LI99998 leads to
    // LI99999 again, which already exists. This is the one row where the save is refused.
    QTest::newRow("last code passed over") << QStringList{"LI99998", "LI99999"} << "LI99999";
    // With no code of the usual length the short one is counted on in its own length, from LI1 to
    // LI2.
    QTest::newRow("none of seven characters") << QStringList{"LI1"} << "LI2";
}

void TstPriceLists::codeProposal()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    for (const QString& c : codes)
        sql(QStringLiteral("insert into Listini (Codice) values ('%1');").arg(c));
    open();
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Codice"), proposal);
    click(m_screen, "BtnSalva");
    // A proposal that repeats a code is refused by the save.
    const bool taken = codes.contains(proposal);
    // The message must appear exactly when the proposal was already among the codes. With LI99999
    // the count below is still 1, because the old list stays and no second one is added, and the
    // screen stays in editing.
    QCOMPARE(m_boxes->prompts().contains(QStringLiteral("Il codice inserito è già presente.")), taken);
    QCOMPARE(sql(QStringLiteral("select count(*) from Listini where Codice='%1'").arg(proposal)),
             QStringLiteral("1"));
    QCOMPARE(m_screen->editing(), taken);
}

void TstPriceLists::newListWritesOneRowPerArticle_data()
{
    QTest::addColumn<int>("articles");
    QTest::addColumn<QString>("description");
    // The apostrophe has to survive the way into the SQL statement: the description is read back
    // and compared unchanged.
    QTest::newRow("three articles") << 3 << "Listino d'estate";
    QTest::newRow("no article") << 0 << "Vuoto";
    QTest::newRow("empty description") << 2 << "";
}

void TstPriceLists::newListWritesOneRowPerArticle()
{
    QFETCH(int, articles);
    QFETCH(QString, description);
    addArticles(articles);
    open();
    click(m_screen, "BtnNuovo");
    QVERIFY(m_screen->editing());
    // While editing, the tabs are locked, so the user can't leave the card with changes neither
    // saved nor cancelled.
    QVERIFY(!isEnabled(m_screen, "TabStrip1"));
    QCOMPARE(list("ListView2")->itemCount(), articles);
    type(m_screen, "Descrizione", description);
    click(m_screen, "BtnSalva");
    QVERIFY(!m_screen->editing());
    // A successful save asks and reports nothing.
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(sql("select Descrizione from Listini where Codice='LI00000'"), description);
    // The new ID is the inserted row's, and the list row shown is it.
    QCOMPARE(m_screen->currentId(), sql("select ID from Listini where Codice='LI00000'"));
    // Saving leads back to the register, although the screen had opened on the card.
    QCOMPARE(tab(), 1);
    QCOMPARE(list()->itemText(list()->selectedIndex()), QStringLiteral("LI00000"));
    // Each row's prices from its article's cost (10 x i) at VAT 22%.
    QStringList expected;
    // For article 3 this gives "AR00003:0.0:0.0:30.0:36.6". Fifteen significant digits hide the
    // binary remainder of 12.2 x 3. The form fits the counts used here; a fifth article would
    // print 61 where SQLite writes 61.0, so a larger count needs another format.
    for (int i = 1; i <= articles; ++i)
        expected << QStringLiteral("AR%1:0.0:0.0:%2:%3")
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(QString::number(10.0 * i, 'f', 1), QString::number(12.2 * i, 'g', 15));
    QCOMPARE(storedRows("LI00000"), expected);
    // Stored as numbers.
    if (articles > 0)
        QCOMPARE(sql("select distinct typeof(ricarico) from ListiniArticoli"), QStringLiteral("real"));
}

void TstPriceLists::editKeepsItsIdAndRows()
{
    addArticles(3);
    // The three rows cover markup with discount, markup alone and neither. LI00002 shares an
    // article with this list, so a save that wrote or deleted rows by article alone would damage
    // it and be seen below.
    addList("LI00001", {{"AR00001", 10, 5}, {"AR00002", 20, 0}, {"AR00003", 0, 0}});
    addList("LI00002", {{"AR00001", 1, 1}});
    const QString oldId = sql("select ID from Listini where Codice='LI00001'");
    open();
    QCOMPARE(m_screen->currentId(), oldId);
    click(m_screen, "BtnModifica");
    QCOMPARE(tab(), 2);
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("10"));
    pickRow(list("ListView2"), 2);
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("20"));
    type(m_screen, "Ricarico", "25");
    // AR00002 costs 20: 20 + 25 % = 25, less 12,5 % = 21,875, shown as 21,88. With VAT 22 % on
    // 21,88 the price is 26,69.
    type(m_screen, "Sconto", "12,5");
    // The prices shown for the row are stored, and every row's prices are
    // worked out from its article's cost, markup and discount.
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("21,88"));
    type(m_screen, "Imponibile", text(m_screen, "Imponibile"));
    click(m_screen, "BtnSalva");
    QVERIFY(!m_screen->editing());
    // Written again under the ID it was loaded with.
    QCOMPARE(sql("select ID from Listini where Codice='LI00001'"), oldId);
    QCOMPARE(m_screen->currentId(), oldId);
    QCOMPARE(sql("select count(*) from Listini"), QStringLiteral("2"));
    // All three rows have lost their starting prices of 1 and 2, also the two not touched: AR00001
    // costs 10, so 11 less 5 % = 10,45 and 12,75 with VAT; AR00003 stays at its cost of 30.
    QCOMPARE(storedRows("LI00001"), (QStringList{"AR00001:10.0:5.0:10.45:12.75", "AR00002:25.0:12.5:21.88:26.69",
                                                 "AR00003:0.0:0.0:30.0:36.6"}));
    // The other list keeps its prices of 1 and 2, so the save did not reach it.
    QCOMPARE(storedRows("LI00002"), QStringList{"AR00001:1.0:1.0:1.0:2.0"});
    // Its position in the list stays, and it is the highlighted row.
    QCOMPARE(list()->selectedIndex(), 1);
    QCOMPARE(list()->itemText(1), QStringLiteral("LI00001"));
}

void TstPriceLists::refusedSaveKeepsTheOldList_data()
{
    QTest::addColumn<bool>("newList");
    QTest::addColumn<QString>("message");
    // An empty message marks the case where the database itself refuses a row. There the test
    // looks for the trigger's text inside the prompt and leaves the rest of the wording open.
    QTest::newRow("edited list, a row refused") << false << "";
    QTest::newRow("new list, code saved meanwhile")
        << true << "Il codice LI00002 è stato appena preso da un'altra postazione. Ora è proposto il codice libero "
                   "successivo, LI00003: premere di nuovo \"Salva\".";
}

// A save that fails halfway must leave the stored list as it was, keep the typed values on the
// card and stay in editing, so that the user can press "Salva" again.
void TstPriceLists::refusedSaveKeepsTheOldList()
{
    QFETCH(bool, newList);
    QFETCH(QString, message);
    addArticles(3);
    addList("LI00001", {{"AR00001", 10, 5}, {"AR00002", 20, 0}, {"AR00003", 30, 3}});
    const QString oldId = sql("select ID from Listini");
    open();
    click(m_screen, newList ? "BtnNuovo" : "BtnModifica");
    type(m_screen, "Descrizione", "Nuova descrizione");
    // The new list has been proposed LI00002 by now, so this insert takes the code between
    // proposal and save. In the other case the trigger refuses AR00003 alone, so the header and
    // the other rows are acceptable to the database and have to be undone by the rollback.
    if (newList) // another workstation saves the proposed code first
        sql("insert into Listini (Codice, Descrizione) values ('LI00002', 'altro');");
    else
        sql("CREATE TRIGGER refuse BEFORE INSERT ON ListiniArticoli WHEN NEW.codicearticolo = 'AR00003' "
            "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;");
    click(m_screen, "BtnSalva");
    QVERIFY(m_screen->editing());
    QVERIFY(!isEnabled(m_screen, "TabStrip1"));
    QCOMPARE(text(m_screen, "Descrizione"), QStringLiteral("Nuova descrizione"));
    QCOMPARE(m_boxes->count(), 1);
    if (message.isEmpty()) {
        QVERIFY(m_boxes->last().prompt.contains(QStringLiteral("rifiutato")));
    } else {
        QCOMPARE(m_boxes->last().prompt, message);
        QCOMPARE(m_boxes->last().style, plat::vbInformation | plat::vbOKOnly);
    }
    // The header is checked as well as the rows: a new description stored with the old rows would
    // mean the two were not saved in one transaction.
    QCOMPARE(sql(QStringLiteral("select Descrizione from Listini where ID=%1").arg(oldId)),
             QStringLiteral("Listino LI00001"));
    QCOMPARE(storedRows("LI00001"),
             (QStringList{"AR00001:10.0:5.0:1.0:2.0", "AR00002:20.0:0.0:1.0:2.0", "AR00003:30.0:3.0:1.0:2.0"}));
    // No rows may remain under LI00002, whose header belongs to the other workstation.
    QCOMPARE(sql("select count(*) from ListiniArticoli where codice<>'LI00001'"), QStringLiteral("0"));
    QCOMPARE(sql("select count(*) from Listini"), newList ? QStringLiteral("2") : QStringLiteral("1"));
    // A refused new list does not become the current one: the ID is still that of the list shown
    // before.
    QCOMPARE(m_screen->currentId(), oldId);
}

// Cancelling a new list brings back the card of the list shown before, with its stored markup, and
// leaves the register as it was.
void TstPriceLists::cancelWritesNothing()
{
    addArticles(2);
    addList("LI00001", {{"AR00001", 10, 0}});
    open();
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Codice"), QStringLiteral("LI00002"));
    click(m_screen, "BtnAnnulla");
    QVERIFY(!m_screen->editing());
    QCOMPARE(text(m_screen, "Codice"), QStringLiteral("LI00001"));
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("10"));
    QCOMPARE(sql("select count(*) from Listini"), QStringLiteral("1"));
    QVERIFY(isEnabled(m_screen, "BtnModifica"));
}

// "shown" is the box's text after it was left, "stored" the value in the row after the save. An
// empty "stored" means that the save is refused and no row exists.
void TstPriceLists::percentBoxesOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("not a number") << "abc" << "0" << "0.0";
    QTest::newRow("empty") << "" << "0" << "0.0";
    QTest::newRow("decimal comma") << "12,5" << "12,5" << "12.5";
    // A discount beyond 0-100 is refused on "Salva": nothing is stored.
    QTest::newRow("negative") << "-5" << "-5" << "";
    QTest::newRow("above 100") << "150" << "150" << "";
    // A number in another form stays as typed and is refused too.
    QTest::newRow("dot decimal") << "22.5" << "22.5" << "";
}

void TstPriceLists::percentBoxesOnLeaving()
{
    QFETCH(QString, typed);
    addArticles(1);
    open();
    click(m_screen, "BtnNuovo");
    type(m_screen, "Ricarico", typed);
    QFETCH(QString, stored);
    QTEST(text(m_screen, "Ricarico"), "shown");
    // The screen keeps the markups of all articles in a list counted from 0. An accepted value
    // must have reached it on leaving the box, before any save.
    if (!stored.isEmpty())
        QTEST(m_screen->ricarichi().value(0), "shown");
    type(m_screen, "Sconto", typed);
    QTEST(text(m_screen, "Sconto"), "shown");
    // The cost box keeps its amount when left.
    type(m_screen, "Costo", text(m_screen, "Costo"));
    QCOMPARE(text(m_screen, "Costo"), QStringLiteral("10,00"));
    // A recorder of its own for the save, so the count below takes in just the messages from here
    // on.
    plat::testing::MsgBoxRecorder boxes;
    click(m_screen, "BtnSalva");
    // A query that finds no row gives empty text, which is what the "stored" column holds for the
    // refused rows. One comparison therefore serves both outcomes.
    QTEST(sql("select ricarico from ListiniArticoli"), "stored");
    QTEST(sql("select sconto from ListiniArticoli"), "stored");
    QCOMPARE(boxes.count(), stored.isEmpty() ? 1 : 0);
    if (stored.isEmpty()) {
        // The same text was typed in both boxes. A markup of -5 or 150 is accepted, so the message
        // has to name the discount. 22.5 is refused for its form, which applies to the markup too,
        // and the name of the box is left open for that row.
        QVERIFY2(boxes.last().prompt.contains(QStringLiteral("\"% Sconto\"")) || typed == QLatin1String("22.5"),
                 qPrintable(boxes.last().prompt));
        QVERIFY(m_screen->editing());
        QCOMPARE(sql("select count(*) from Listini"), QStringLiteral("0"));
    }
}

// A list over 6,000 articles (36,000 stored values, past what an
// in-memory table holds): the last article shows its own stored markup.
void TstPriceLists::storedPricesPastTheTableCapacity()
{
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) "
        "SELECT printf('AR%05d', i), 'Art ' || i, 100, 0, 0 FROM n;");
    sql("INSERT INTO Listini (Codice, Descrizione) VALUES ('LI00001', 'Listino');");
    // Neighbouring articles have different markups, running from 1 to 50 and starting over. A row
    // read one place off would show at once: 5999 has 50 and 6000 has 1.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
        "SELECT 'LI00001', printf('AR%05d', i), i % 50 + 1, 0, 1, 2 FROM n;");
    open();
    QCOMPARE(tab(), 2);
    QCOMPARE(list("ListView2")->itemCount(), 6000);
    pickRow(list("ListView2"), 6000);
    QCOMPARE(list("ListView2")->itemText(6000), QStringLiteral("AR06000"));
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("1")); // 6000 % 50 + 1
    // Going back one row checks that the value follows the row picked and is not the last one left
    // in the box.
    pickRow(list("ListView2"), 5999);
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("50"));
}

// A database file from before the rows' columns took numbers only: a
// markup or discount stored '' (or blanks) reads as none, the prices
// shown from it, and a save with nothing changed (the focus passing
// through the box) writes every row back as it was.
void TstPriceLists::emptyStoredValuesSavedUnchanged_data()
{
    QTest::addColumn<bool>("tariff");
    QTest::addColumn<QString>("terms"); // ricarico, sconto
    QTest::addColumn<QStringList>("shown"); // Ricarico, Sconto, Imponibile, Prezzofinale
    QTest::addColumn<QString>("prices"); // imponibile, prezzofinale as stored
    QTest::addColumn<QString>("cost");
    for (const bool tariff : {false, true}) {
        const char* kind = tariff ? "tariff" : "price list";
        // Cost 10, 20 % more: 12,00; VAT 22 % 14,64.
        QTest::addRow("%s, discount ''", kind) << tariff << "20, ''" << QStringList{"20", "", "12,00", "14,64"}
                                               << "12, 14.64" << "10";
        QTest::addRow("%s, markup ''", kind) << tariff << "'', 0" << QStringList{"", "0", "10,00", "12,20"}
                                             << "10, 12.2" << "10";
        // The prices worked out differ from the '' stored: still kept.
        QTest::addRow("%s, prices '' from a cost", kind) << tariff << "20, 0" << QStringList{"20", "0", "12,00", "14,64"}
                                                         << "'', ''" << "10";
        QTest::addRow("%s, one price ''", kind) << tariff << "20, 0" << QStringList{"20", "0", "12,00", "14,64"}
                                                << "12, ''" << "10";
    }
    // Blanks stay blanks in the box, two of them here, and are not trimmed to an empty text.
    // Otherwise the save would change the stored value.
    QTest::newRow("price list, discount of blanks") << false << "20, '  '" << QStringList{"20", "  ", "12,00", "14,64"}
                                                    << "12, 14.64" << "10";
    QTest::newRow("price list, prices ''") << false << "0, 0" << QStringList{"0", "0", "0,00", "0,00"} << "'', ''"
                                           << "0";
}

void TstPriceLists::emptyStoredValuesSavedUnchanged()
{
    QFETCH(bool, tariff);
    QFETCH(QString, terms);
    QFETCH(QStringList, shown);
    QFETCH(QString, prices);
    QFETCH(QString, cost);
    // The tariff case differs in the names of its two tables and in where the cost comes from: the
    // price of a service instead of an article's cost. Both use the code AR00001, so all that
    // follows is common.
    const QString lists = tariff ? QStringLiteral("tariffe") : QStringLiteral("Listini");
    const QString rows = tariff ? QStringLiteral("tariffeprestazioni") : QStringLiteral("ListiniArticoli");
    if (tariff)
        sql(QStringLiteral("insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values ('AR00001', 'Art 1', %1, 22)")
                .arg(cost));
    else
        addArticle({QStringLiteral("AR00001"), {}, QStringLiteral("Art 1"), {}, cost.toDouble(), 0, 22});
    // The rows' table as an older file has it: no check on its columns.
    sql(QStringLiteral("drop table %1").arg(rows));
    // SQLite keeps '' as text in a DOUBLE column, as it can't be turned into a number, so the old
    // state can be built here. The insert further down names no columns and depends on the order
    // given in this statement.
    sql(QStringLiteral("create table %1 (codice TEXT(15) COLLATE NOCASE, codicearticolo TEXT(15) COLLATE NOCASE, "
                       "ricarico DOUBLE, sconto DOUBLE, imponibile DOUBLE, prezzofinale DOUBLE)")
            .arg(rows));
    sql(QStringLiteral("insert into %1 (Codice, Descrizione) values ('LI00001', 'Vecchio')").arg(lists));
    sql(QStringLiteral("insert into %1 values ('LI00001', 'AR00001', %2, %3)").arg(rows, terms, prices));
    // Type and quoted value together tell '' from NULL and from 0: a row with an empty discount
    // starts with real:20.0 text:''. Plain text output would show '' and NULL alike.
    const QString stored = QStringLiteral("select typeof(ricarico) || ':' || quote(ricarico) || ' ' || typeof(sconto) || "
                                          "':' || quote(sconto) || ' ' || quote(imponibile) || ' ' || "
                                          "quote(prezzofinale) from %1")
                               .arg(rows);
    const QString before = sql(stored);
    // open() is not used here because it shows the price-list screen only. The fixture's pointer
    // is set all the same, since list() and cleanup work with it.
    m_screen = tariff ? FTariffe() : FListini();
    m_screen->show();
    m_screen->activateWindow();
    settle();
    click(m_screen, "BtnModifica");
    pickRow(list("ListView2"), 1);
    QCOMPARE((QStringList{text(m_screen, "Ricarico"), text(m_screen, "Sconto"), text(m_screen, "Imponibile"),
                          text(m_screen, "Prezzofinale")}),
             shown);
    // Each box gets the focus and loses it with nothing typed. In a new list an emptied box turns
    // to 0 when left (percentBoxesOnLeaving); here the '' was loaded from the table and must stay.
    for (const char* box : {"Ricarico", "Sconto"}) {
        focusByClick(control(m_screen, QLatin1String(box)));
        leaveByTab(control(m_screen, QLatin1String(box)));
    }
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QVERIFY(!m_screen->editing());
    QCOMPARE(sql(stored), before);
    // The row was replaced, not added a second time.
    QCOMPARE(sql(QStringLiteral("select count(*) from %1").arg(rows)), QStringLiteral("1"));
}

void TstPriceLists::cardShowsStoredPrices()
{
    // The cost is the sum of the two parts, 80 + 20 = 100. With markup 30, discount 10 and VAT 20
    // the card shows 117,00 and 140,40.
    addArticle({"AR00001", {}, "Vite", {}, 80, 20, 20});
    addArticle({"ar00002", {}, "Dado", {}, 10, 0, 22});
    // The stored row of the second article differs in case only: not its.
    addList("LI00001", {{"AR00001", 30, 10}, {"AR00002", 50, 0}});
    open();
    QCOMPARE(tab(), 2);
    QCOMPARE(text(m_screen, "Costo"), QStringLiteral("100,00"));
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("117,00"));
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("140,40"));
    // The row is read by its article, wherever the article stands.
    sql("insert into articoli (Codice, [Costo base], Iva) values ('AR00000', 1, 0);");
    // The grid was filled before AR00000 existed, so row 2 is still ar00002. Going by the
    // article's position in the table instead of its code would now land on AR00001.
    pickRow(list("ListView2"), 2);
    QCOMPARE(text(m_screen, "Costo"), QStringLiteral("10,00"));
    // The stored markup of 50 belongs to AR00002 in capitals, so this article counts as having no
    // row: markup 0, cost 10,00 and 12,20 with VAT.
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("0"));
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("12,20"));
    // Same cost and markup, another VAT rate: the price follows the rate.
    sql("update articoli set [Costo base]=80, [costo altri elementi]=20, Iva=10 where Codice='ar00002';");
    sql("update ListiniArticoli set codicearticolo='ar00002', ricarico=30, sconto=10 where codicearticolo='AR00002';");
    // Leaving the card and coming back fills the grid again. AR00000 is now row 1, so the two
    // articles move to rows 2 and 3.
    clickTab(1);
    clickTab(2);
    pickRow(list("ListView2"), 2);
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("140,40"));
    pickRow(list("ListView2"), 3);
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("117,00"));
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("128,70"));
    // An article deleted since the grid was filled shows no cost.
    sql("delete from articoli where Codice='AR00001';");
    // The deleted article still has its row in the grid, as nothing has filled it again. The cost
    // box is empty and the net falls to 0,00.
    pickRow(list("ListView2"), 2);
    QCOMPARE(text(m_screen, "Costo"), QString());
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("0,00"));
}

void TstPriceLists::computedBoxesLookReadOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("buttonFace");
    QTest::newRow("cost") << "Costo" << true;
    QTest::newRow("net price") << "Imponibile" << true;
    QTest::newRow("price") << "Prezzofinale" << true;
    QTest::newRow("markup") << "Ricarico" << false;
    QTest::newRow("discount") << "Sconto" << false;
}

void TstPriceLists::computedBoxesLookReadOnly()
{
    QFETCH(QString, box);
    QFETCH(bool, buttonFace);
    addArticle({"AR00001", {}, "Vite", {}, 80, 20, 20});
    addList("LI00001", {{"AR00001", 30, 10}});
    open();
    QCOMPARE(tab(), 2);
    auto* w = control<FText>(m_screen, box);
    // The amounts stand to the right: the left of the box shows its ground.
    const QColor ground = w->grab().toImage().pixelColor(4, w->height() / 2);
    // The expected colours are taken from the application's palette, so the test holds under any
    // colour scheme in which button and base differ.
    const QPalette system = QApplication::palette();
    QCOMPARE(ground, system.color(buttonFace ? QPalette::Button : QPalette::Base));
}

void TstPriceLists::bulkMarkupAndDiscount()
{
    addArticles(4);
    addList("LI00001", {{"AR00001", 1, 1}, {"AR00002", 2, 2}, {"AR00003", 3, 3}, {"AR00004", 4, 4}});
    open();
    click(m_screen, "BtnModifica");
    // Rows 1, 3 and 4 are selected and row 2 is left out, so it shows whether a change reaches
    // rows it should not.
    pickRow(list("ListView2"), 1);
    ctrlClickRow(3);
    ctrlClickRow(4);
    // With several rows selected there is no single value to show, so both percentage boxes are
    // emptied. The price boxes are disabled, since each row has its own price.
    QCOMPARE(text(m_screen, "Ricarico"), QString());
    QCOMPARE(text(m_screen, "Sconto"), QString());
    QVERIFY(!isEnabled(m_screen, "Imponibile"));
    QVERIFY(!isEnabled(m_screen, "Prezzofinale"));
    type(m_screen, "Ricarico", "25");
    // Passing through a box the rows' click emptied changes no row.
    focusByClick(control(m_screen, "Sconto"));
    leaveByTab(control(m_screen, "Sconto"));
    QCOMPARE(m_screen->sconti(), (QStringList{"1", "2", "3", "4"}));
    // Two kinds of empty box meet here. One emptied by the selection leaves the rows alone, one
    // emptied by typing sets them to 0. The 5 comes first so that the second typing really is a
    // change.
    type(m_screen, "Sconto", "5");
    type(m_screen, "Sconto", ""); // a value emptied sets 0
    QCOMPARE(m_screen->ricarichi(), (QStringList{"25", "2", "25", "25"}));
    QCOMPARE(m_screen->sconti(), (QStringList{"0", "2", "0", "0"}));
    // Picking one row ends the common editing: its own values are back and the price boxes can be
    // used again.
    pickRow(list("ListView2"), 2);
    QVERIFY(isEnabled(m_screen, "Imponibile"));
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("2"));
    click(m_screen, "BtnSalva");
    QCOMPARE(sql("select group_concat(ricarico || '/' || sconto, ' ') from "
                 "(select * from ListiniArticoli order by codicearticolo)"),
             QStringLiteral("25.0/0.0 2.0/2.0 25.0/0.0 25.0/0.0"));
}

void TstPriceLists::deleteRemovesOneList()
{
    addArticles(1);
    addList("LI00001", {{"AR00001", 1, 1}});
    addList("LI00002", {{"AR00001", 2, 2}});
    open();
    clickTab(1);
    // "No" keeps everything.
    m_boxes->answerNext(plat::vbNo);
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select count(*) from Listini"), QStringLiteral("2"));

    click(m_screen, "BtnElimina");
    QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\nLI00001"));
    QCOMPARE(sql("select group_concat(Codice) from Listini"), QStringLiteral("LI00002"));
    // The rows go together with their list, and LI00002 keeps its own although it has the same
    // article.
    QCOMPARE(sql("select group_concat(codice) from ListiniArticoli"), QStringLiteral("LI00002"));
    // The remaining list becomes the current one, in the ID as well as in the highlighted row.
    // Otherwise the next delete or edit would work on an ID that no longer exists.
    QCOMPARE(m_screen->currentId(), sql("select ID from Listini"));
    QCOMPARE(list()->itemText(list()->selectedIndex()), QStringLiteral("LI00002"));

    // From the card: the list shown goes.
    clickTab(2);
    QCOMPARE(text(m_screen, "Codice"), QStringLiteral("LI00002"));
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select count(*) from Listini"), QStringLiteral("0"));
    QCOMPARE(sql("select count(*) from ListiniArticoli"), QStringLiteral("0"));
    // "0" is the ID when no list is left. The card is blank and can't be edited, as when the
    // screen opens on an empty register.
    QCOMPARE(m_screen->currentId(), QStringLiteral("0"));
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
    QCOMPARE(text(m_screen, "Codice"), QString());
}

void TstPriceLists::paging_data()
{
    QTest::addColumn<int>("lists");
    // First row shown after each press ("+" next, "-" previous), and
    // whether "next" and "previous" are then enabled.
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("expected");
    // Each expected text is "first row, rows on the page, next enabled, previous enabled". A page
    // holds 500 lists, so exactly 500 must not offer a second page.
    QTest::newRow("500") << 500 << QStringList{} << QStringList{"1 500 no no"};
    QTest::newRow("501") << 501 << QStringList{"+"} << QStringList{"1 500 yes no", "501 1 no yes"};
    QTest::newRow("1001") << 1001 << QStringList{"+", "+"}
                          << QStringList{"1 500 yes no", "501 500 yes yes", "1001 1 no yes"};
    // 1200 lists make pages of 500, 500 and 200. Going back must give the same starts of 501 and 1
    // as going forward did.
    QTest::newRow("1200") << 1200 << QStringList{"+", "+", "-", "-"}
                          << QStringList{"1 500 yes no", "501 500 yes yes", "1001 200 no yes", "501 500 yes yes",
                                         "1 500 yes no"};
}

void TstPriceLists::paging()
{
    QFETCH(int, lists);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, expected);
    addLists(lists);
    open();
    clickTab(1);
    auto state = [&] {
        // Takes the number out of the code in the first row: "LI00501" gives 501. As addLists
        // stores the codes out of order, this also shows that the pages are cut in code order.
        const int first = list()->itemText(1).mid(2).toInt();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(first)
            .arg(list()->itemCount())
            .arg(isEnabled(m_screen, "Command2") ? "yes" : "no", isEnabled(m_screen, "Command1") ? "yes" : "no");
    };
    QStringList seen{state()};
    for (const QString& p : presses) {
        click(m_screen, p == QLatin1String("+") ? "Command2" : "Command1");
        seen << state();
        // The highlighted row is the current list.
        QCOMPARE(m_screen->currentId(),
                 sql(QStringLiteral("select ID from Listini where Codice='%1'").arg(list()->itemText(1))));
    }
    QCOMPARE(seen, expected);
}

void TstPriceLists::closeRefusedWhileEditing()
{
    open();
    click(m_screen, "BtnNuovo");
    click(m_screen, "BtnChiudi");
    QCOMPARE(m_boxes->last().prompt, QStringLiteral("I dati non sono stati salvati.\n"
                                                    "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
    // With false the function reports the existing screen and creates none, so it can be used to
    // ask whether the screen is still there.
    QVERIFY(FListini(false));
    click(m_screen, "BtnAnnulla");
    click(m_screen, "BtnChiudi");
    // Closing may leave work in the event queue, so the events are run before asking whether the
    // screen is gone.
    settle();
    QVERIFY(!FListini(false));
}

// ---- The picker -----------------------------------------------------------------

void TstPriceLists::pickerFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("codes");
    // Part of a code is enough to match. AR00011 was inserted before AR00010, so the expected
    // order also checks the sorting by code.
    QTest::newRow("code") << "Codice" << "AR0001" << QStringList{"AR00010", "AR00011"};
    // The apostrophe is part of the value searched for and must be escaped in the filter's SQL.
    // 800'2 differs in the character after it and must not be found.
    QTest::newRow("barcode") << "CABarre" << "800'1" << QStringList{"AR00011"};
    QTest::newRow("description") << "DescrizioneEstesa" << "Chiave d'" << QStringList{"AR00010", "AR00011"};
    // The names of the two boxes run against their use: "Descrizione" filters by group, while
    // "DescrizioneEstesa" filters by the article's description. The grid's second heading,
    // "Gruppo", fits this.
    QTest::newRow("group") << "Descrizione" << "Utensili" << QStringList{"AR00011"};
    QTest::newRow("nothing") << "Codice" << "ZZ" << QStringList{};
}

void TstPriceLists::pickerFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QStringList, codes);
    addArticle({"AR00011", "800'1", "Chiave d'arresto", "Utensili", 5, 0, 22});
    addArticle({"AR00002", "800'2", "Vite", "Minuteria", 1, 0, 22});
    addArticle({"AR00010", "700", "Chiave d'oro", "Ferramenta", 2, 0, 22});
    auto picker = create("BRT2Base.SelezionaArticoli");
    QVERIFY(picker);
    ModalDriver modal;
    QStringList shown, headers;
    // ShowSelectDialog returns only when the dialog has closed, so the steps to take inside it
    // have to be registered beforehand. They run on the open dialog, and the results are checked
    // after the call.
    modal.onNext([&](QWidget* w) {
        headers = QStringList{control<plat::ListView>(w, "ListView1")->columnHeaderText(1),
                              control<plat::ListView>(w, "ListView1")->columnHeaderText(2)};
        type(w, box, value);
        click(w, "FCommand2");
        shown = column(control<plat::ListView>(w, "ListView1"), 0);
        // In the picker this button confirms the highlighted row. On the price-list screen a
        // button of the same name closes the window.
        click(w, "BtnChiudi");
    });
    const bool confirmed = plat::callByName(picker.get(), "ShowSelectDialog").toBool();
    QCOMPARE(headers, (QStringList{"Codice a barre", "Gruppo"}));
    QCOMPARE(shown, codes);
    // With no row left there is nothing to confirm: the call returns false and the code is empty.
    // Otherwise the first row is the pick, as no other was chosen.
    QCOMPARE(confirmed, !codes.isEmpty());
    QCOMPARE(prop(picker.get(), "Codice"), codes.value(0));
}

void TstPriceLists::pickerPricesByChosenList()
{
    addArticle({"AR00001", {}, "Vite", {}, 1, 0, 22});
    addArticle({"AR00002", {}, "Dado", {}, 10, 2.5, 22});
    addList("LI00001", {{"AR00002", 50, 50}});
    addList("LI00002", {{"AR00002", 20, 10}, {"AR00001", 1, 1}});
    // Rows out of code order: the pick is the row chosen.
    sql("insert into articoli (Codice, Descrizione, [Costo base]) values ('AR00000', 'Primo', 3);");
    auto picker = create("BRT2Base.SelezionaArticoli");
    ModalDriver modal;
    QStringList entries;
    modal.onNext([&](QWidget* w) {
        auto* combo = control<FCombo>(w, "FCombo1");
        for (int i = 0; i < combo->listCount(); ++i)
            entries << combo->List(i);
        // The combo counts from 0, so this is LI00002, while the rows of the grid count from 1.
        // Row 3 is AR00002, because AR00000 comes first in code order though it was stored last.
        combo->setListIndex(1);
        pickRow(control<plat::ListView>(w, "ListView1"), 3);
        click(w, "BtnChiudi");
    });
    QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    QCOMPARE(entries, (QStringList{"(Cod. LI00001) Listino LI00001", "(Cod. LI00002) Listino LI00002"}));
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("AR00002"));
    QCOMPARE(prop(picker.get(), "Descrizione"), QStringLiteral("Dado"));
    QCOMPARE(prop(picker.get(), "Costo"), QStringLiteral("12,5"));
    // Cost 10 + 2,5 = 12,5; 20 % of it is 2,5 and 10 % is 1,25, so the net is 13,75. With LI00001,
    // at 50 and 50, it would be 12,5 and the discount 6,25, so the wrong list would be noticed.
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("13,75"));
    QCOMPARE(prop(picker.get(), "Sconto"), QStringLiteral("1,25"));
    QCOMPARE(prop(picker.get(), "Iva"), QStringLiteral("22"));
    QCOMPARE(prop(picker.get(), "UM"), QStringLiteral("pz"));
    QCOMPARE(prop(picker.get(), "Scorta"), QStringLiteral("7"));
    QCOMPARE(prop(picker.get(), "Listino"), QStringLiteral("(Cod. LI00002) Listino LI00002"));
    QCOMPARE(prop(picker.get(), "CodiceListino"), QStringLiteral("LI00002"));
}

void TstPriceLists::pickerWithoutListsPricesAtCost()
{
    addArticle({"AR00001", {}, "Vite", {}, 10, 2.5, 22});
    auto picker = create("BRT2Base.SelezionaArticoli");
    ModalDriver modal;
    // Starts at -1 so that the 0 checked later can only come from the dialog's combo and not from
    // steps that never ran.
    int entries = -1;
    modal.onNext([&](QWidget* w) {
        entries = control<FCombo>(w, "FCombo1")->listCount();
        click(w, "BtnChiudi");
    });
    QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    QCOMPARE(entries, 0);
    QCOMPARE(prop(picker.get(), "Listino"), QString());
    QCOMPARE(prop(picker.get(), "CodiceListino"), QString());
    // With no list there is neither markup nor discount: the net is the full cost, and the
    // discount is 0, not an empty text.
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("12,5"));
    QCOMPARE(prop(picker.get(), "Sconto"), QStringLiteral("0"));
}

void TstPriceLists::pickerCancelEmptiesTheCodeOnly()
{
    addArticle({"AR00001", {}, "Vite", {}, 10, 2.5, 22});
    // The same picker object is used for all three showings, so what one of them leaves behind can
    // be seen in the next.
    auto picker = create("BRT2Base.SelezionaArticoli");
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    }
    {
        ModalDriver modal;
        // "FCommand1" is the cancel button. Callers can tell from the false result or from the
        // empty code that nothing was chosen; the other values still describe the earlier pick and
        // must not be taken for a new one.
        modal.onNext([](QWidget* w) { click(w, "FCommand1"); });
        QVERIFY(!plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    }
    QCOMPARE(prop(picker.get(), "Codice"), QString());
    QCOMPARE(prop(picker.get(), "Descrizione"), QStringLiteral("Vite"));
    QCOMPARE(prop(picker.get(), "Costo"), QStringLiteral("12,5"));
    // "Seleziona" over an empty list is a cancel too.
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) {
            type(w, "Codice", "ZZ");
            click(w, "FCommand2");
            click(w, "BtnChiudi");
        });
        QVERIFY(!plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    }
    QCOMPARE(prop(picker.get(), "Codice"), QString());
}

void TstPriceLists::pickerHiddenComboStillPricesByFirstList()
{
    addArticle({"AR00001", {}, "Vite", {}, 100, 0, 22});
    addList("LI00001", {{"AR00001", 10, 0}});
    addList("LI00002", {{"AR00001", 50, 0}});
    auto picker = create("BRT2Base.SelezionaArticoli");
    // Hides the choice of list for the coming showing only. It is not set back before the second
    // one, where the combo is expected to be visible again.
    plat::setProperty(picker.get(), "VListino", false);
    ModalDriver modal;
    // Both start as true, so the checks for hidden controls can't pass if the steps in the dialog
    // did not run.
    bool comboShown = true, captionShown = true;
    modal.onNext([&](QWidget* w) {
        comboShown = control(w, "FCombo1")->isVisible();
        captionShown = control(w, "LblListino")->isVisible();
        click(w, "BtnChiudi");
    });
    QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    QVERIFY(!comboShown);
    QVERIFY(!captionShown); // the caption goes with its combo
    // Hiding the combo does not switch the lists off: the first one still applies, and 100 + 10 %
    // = 110. LI00002 would give 150.
    QCOMPARE(prop(picker.get(), "CodiceListino"), QStringLiteral("LI00001"));
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("110"));
    // The next showing has its combo again.
    ModalDriver again;
    QString caption;
    bool captionLeftOfCombo = false;
    again.onNext([&](QWidget* w) {
        QWidget* combo = control(w, "FCombo1");
        QWidget* label = control(w, "LblListino");
        comboShown = combo->isVisible();
        caption = label->property("Caption").toString();
        // The caption has to end before the combo begins, and its middle has to lie within the
        // combo's height. This allows small differences in position and size.
        captionLeftOfCombo = label->isVisible() && label->geometry().right() < combo->geometry().left() &&
                             label->geometry().center().y() >= combo->geometry().top() &&
                             label->geometry().center().y() <= combo->geometry().bottom();
        click(w, "FCommand1");
    });
    plat::callByName(picker.get(), "ShowSelectDialog");
    QVERIFY(comboShown);
    QCOMPARE(caption, QStringLiteral("Listino:"));
    QVERIFY(captionLeftOfCombo);
}

// The pickers for customers and articles write their results into common slots, so a caller must
// read them before another picker is shown.
void TstPriceLists::pickerSlotsSharedWithOtherPickers()
{
    addArticle({"AR00001", {}, "Vite", {}, 10, 0, 22});
    sql("insert into clienti (Codice, Nome) values ('CL00001', 'Mario');");
    auto customer = create("BRT2Base.SelezionaClienti");
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(plat::callByName(customer.get(), "ShowSelectDialog").toBool());
    }
    auto article = create("BRT2Base.SelezionaArticoli");
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(plat::callByName(article.get(), "ShowSelectDialog").toBool());
    }
    // The customer picker now returns the article's code, as the later pick overwrote it. The name
    // is still the customer's, because the article picker leaves that slot alone.
    QCOMPARE(prop(customer.get(), "Codice"), QStringLiteral("AR00001"));
    QCOMPARE(prop(customer.get(), "Nome"), QStringLiteral("Mario"));
    // Member order: ShowSelectDialog, then the slots, VListino write-only
    // before Scorta.
    QStringList names;
    const QMetaObject* mo = article->metaObject();
    // Starts after the properties that QObject itself declares, so the names are those the picker
    // adds, in the order of declaration. Moving a member in the picker class would change this
    // list.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    QCOMPARE(names, (QStringList{"Codice", "Descrizione", "Costo", "Imponibile", "Iva", "Sconto", "UM", "Listino",
                                 "CodiceListino", "VListino", "Scorta"}));
    QVERIFY(mo->indexOfMethod("ShowSelectDialog()") >= 0);
}

// Provides main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstPriceLists)
#include "tst_pricelists.moc"
