// The services registry, the tariffs screen and the service picker, driven
// through their real controls over a private database: code proposals,
// saving and its refusals, the one-time table upgrade, a tariff's rows,
// the three price rules and the tariff prices on the service card, the
// picker's filters, pricing, cancel and shared slots.
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListPricing.h"
#include "base/articles/PriceListScreen.h"
#include "base/articles/ArticlePicker.h"
#include "base/services/ServiceModules.h"
#include "base/services/ServicePricing.h"
#include "base/services/ServiceRegistry.h"
#include "base/shared/SharedModule.h"
#include "base/tests/ClassTesting.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QHeaderView>
#include <QTest>
#include <memory>

using namespace BRT2Base;
using namespace plat::testing;

// Checks the service screens by seeding a private database with SQL, opening one screen over it,
// working its controls and then reading results back from both the controls and the tables.
// Services, tariffs and rates are mostly written before the screen opens, because opening loads
// them. The screen under test sits in one shared pointer that the helpers act on, and a recorder
// answers message boxes so that no test stops at one. Dialogs that block are driven by a handler
// registered before the click or call that opens them. Setup and teardown surround each data row,
// so no row sees another's records.
extern "C" const plat::ExportedModule* brontesa_modules(int* count);

// The helpers take no screen argument: they act on whatever m_screen holds, so openRegistry or
// openTariffs has to run before list, tab, clickTab or chooseRate.
class TstServices : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Stands in for the message boxes and answers Yes unless answerNext says otherwise. A count of
    // 0 at the end of a test is the proof that no refusal or database error was shown on the way.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // A borrowed pointer. The screens are torn down by the reset functions in cleanup, so nothing
    // here deletes it, and it must not be used after a reset until another screen has been shown.
    QWidget* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // The two texts go in with a single arg call, so a code holding a marker such as %2 is not
    // filled in by the description. The numbers follow and are written with a decimal point
    // whatever the locale, as SQL needs: 12.5, not 12,5.
    void addService(const QString& code, const QString& description, double price, double vat = 22)
    {
        sql(QStringLiteral("insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values ('%1','%2',%3,%4);")
                .arg(q(code), q(description))
                .arg(price)
                .arg(vat));
    }
    // Each row's stored net and gross are the dummy figures 1 and 2. A test that expects 120,00
    // for a cost of 100 with 20% markup can therefore pass only if the price is calculated, not
    // read from the row. An empty list of rows gives a tariff that prices no service.
    void addTariff(const QString& code, const QString& description,
                   const QList<std::tuple<QString, double, double>>& rows)
    {
        sql(QStringLiteral("insert into tariffe (Codice, Descrizione) values ('%1', '%2');").arg(q(code), q(description)));
        for (const auto& [service, markup, discount] : rows)
            sql(QStringLiteral("insert into tariffeprestazioni (codice, codicearticolo, ricarico, sconto, imponibile, "
                               "prezzofinale) values ('%1','%2',%3,%4,1,2);")
                    .arg(q(code), q(service))
                    .arg(markup)
                    .arg(discount));
    }
    // The order matters to chooseRate, which picks by position: 0 is Ordinaria, 2 is Ridotta bis
    // and 3 is Agevolata. Two rates share the value 10 so that a lookup by value has a tie to
    // settle, and 4.5 covers a rate with decimals.
    void addRates()
    {
        sql("insert into AliquoteIva (Codice, Descrizione, Iva) values ('01', 'Ordinaria', 22), "
            "('02', 'Ridotta', 10), ('03', 'Ridotta bis', 10), ('04', 'Agevolata', 4.5);");
    }
    // An unchecked cast of the shared pointer: valid only after openRegistry, just as tariffs() is
    // valid only after openTariffs.
    ServiceRegistry* registry() { return static_cast<ServiceRegistry*>(m_screen); }
    PriceListScreen* tariffs() { return static_cast<PriceListScreen*>(m_screen); }
    // The zero wait runs the events already queued, so that showing and activating the window have
    // been handled before the test starts to click and type.
    void show(QWidget* screen)
    {
        m_screen = screen;
        m_screen->show();
        m_screen->activateWindow();
        QTest::qWait(0);
    }
    void openRegistry() { show(APrestazioni()); }
    void openTariffs() { show(FTariffe()); }
    // ListView1 is the list of records on both screens. ListView2 depends on the screen: in the
    // registry it shows the prices of the current service under its tariffs, in the tariffs screen
    // the services that the tariff prices.
    plat::ListView* list(const char* name = "ListView1")
    {
        return control<plat::ListView>(m_screen, QString::fromLatin1(name));
    }
    // Counts from 1: tab 1 is the list and tab 2 is the card.
    int tab() { return m_screen->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    // Takes the same numbers from 1 as tab(), while tabRect counts from 0, hence the minus one. It
    // sends a real mouse click instead of setting the index, so the strip reacts as it does for a
    // user.
    void clickTab(int index)
    {
        auto* tabs = m_screen->findChild<TabStrip*>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // Counts from 0, unlike the tabs and the list rows, which count from 1.
    void chooseRate(int index)
    {
        control<QComboBox>(m_screen, "CmbIva")->setCurrentIndex(index);
    }
    // Gives one text per stored row, such as PR00001:10.0:0.0 for code, markup and discount, with
    // N for a null. The inner select sorts by service code, where an apostrophe comes before a
    // digit, so PR'02 stands before PR00001. A tariff without rows gives an empty list. The tariff
    // code goes into the statement unescaped and service codes must hold no space, since the
    // joined text is split at spaces.
    QStringList storedRows(const QString& code)
    {
        return sql(QStringLiteral("select group_concat(codicearticolo || ':' || ifnull(ricarico,'N') || ':' || "
                                  "ifnull(sconto,'N'), ' ') from (select * from tariffeprestazioni "
                                  "where codice='%1' order by codicearticolo)")
                       .arg(code))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Keeps the order the columns have in the table, which the upgrade tests rely on to see that a
    // column was dropped and added again.
    QStringList columns(const QString& table)
    {
        return sql(QStringLiteral("select group_concat(name, ',') from pragma_table_info('%1')").arg(table))
            .split(QLatin1Char(','));
    }

private slots:
    // Runs before every test and every data row. The shared module has to be reset as well as the
    // folder: the picker's chosen values live outside the picker objects, so one test's selection
    // would otherwise show up in the next.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        resetSharedModule();
    }
    // Runs after a failed test too. The screens and loaded pickers go first, while the folder with
    // their database still exists, and the pointer is cleared because its screen is gone by then.
    // The folder goes last.
    void cleanup()
    {
        resetServiceScreens();
        resetPriceListScreens();
        resetLoadedPickers();
        m_screen = nullptr;
        m_boxes.reset();
        m_folder.reset();
    }

    // The three price rules.
    void priceRules_data();
    // Qt Test pairs this slot with the one of the same name ending in _data and calls it once for
    // each row added there. A slot without such a partner runs once.
    void priceRules();
    void serviceCardPanel_data();
    void serviceCardPanel();

    // The services registry.
    void libraryOffersTheServicesClasses();
    void modulesOpenOneScreenEach_data();
    void modulesOpenOneScreenEach();
    void emptyRegistry();
    void buttonStates_data();
    void buttonStates();
    void codeProposal_data();
    void codeProposal();
    void roundTripWithApostrophesAndNumbers();
    void renameKeepsTariffRows();
    void saveRefusals_data();
    void saveRefusals();
    void hourlyCostInput_data();
    void hourlyCostInput();
    void firstEqualRateShown();
    void upgradeRunsOnceOnAnOldTable();
    void failedUpgradeLosesNothing();
    void paging();
    void deleteLeavesTariffRows();
    void closeRefusedWhileEditing();
    void cardTariffPrices();
    void filterOnAndOff_data();
    void filterOnAndOff();
    void frameAfterResize();

    // The tariffs.
    void tariffCodeProposal_data();
    void tariffCodeProposal();
    void newTariffOneRowPerService();
    void editAndDeleteTariff();
    void refusedSaveKeepsTheOldTariff();
    void tariffCardPricesOnScreen();
    void tariffWithoutServices();
    void tariffDeleteRefusedOrWithoutRow();

    // The picker.
    void pickerFilters_data();
    void pickerFilters();
    void pickerPricedByChosenTariff();
    void pickerWithoutTariffRowPricesAtOwnPrice();
    void pickerCancelEmptiesTheCodeOnly();
    void pickerSlotsSharedWithOtherPickers();
};

// ---- Price rules --------------------------------------------------------------

// One table for the three rules: "tariff card" shows net and gross,
// "service card" net and gross of one tariff, "picker" the net price and
// the discount amount.
void TstServices::priceRules_data()
{
    // The figures are texts because they are given as stored or typed: with a decimal comma, or
    // empty. The meaning of the last two columns changes with the rule, and the picker rows leave
    // the VAT empty because that rule takes none.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // With no markup and no discount the net is the cost itself, and the gross adds 22%: 40 + 8,80
    // = 48,80.
    QTest::newRow("tariff card, new tariff") << "tariff card" << "40" << "0" << "0" << "22" << "40,00" << "48,80";
    // Of the marked-up cost: 60 - 6.
    QTest::newRow("tariff card, discount") << "tariff card" << "50" << "20" << "10" << "22" << "54,00" << "65,88";
    // 25% on 80 gives 100, and 10% VAT on that gives 110.
    QTest::newRow("tariff card, markup") << "tariff card" << "80" << "25" << "0" << "10" << "100,00" << "110,00";
    // An empty markup or discount is none, as the picker reads it.
    QTest::newRow("tariff card, discount empty") << "tariff card" << "10" << "20" << "" << "22" << "12,00" << "14,64";
    QTest::newRow("tariff card, markup empty") << "tariff card" << "10" << "" << "0" << "22" << "10,00" << "12,20";
    // Of the markup amount: 100 + 20 - 2.
    QTest::newRow("service card, discount") << "service card" << "100" << "20" << "10" << "22" << "€ 118,00"
                                            << "€ 143,96";
    // The service card's rows carry the euro sign and a dot between thousands, which the tariff
    // card's figures for the same kind of price do not show with a sign.
    QTest::newRow("service card, grouping") << "service card" << "1500" << "0" << "0" << "0" << "€ 1.500,00"
                                            << "€ 1.500,00";
    // Of the service's own price: 100 + 20 - 10.
    QTest::newRow("picker, discount") << "picker" << "100" << "20" << "10" << "" << "110" << "10";
    QTest::newRow("picker, markup") << "picker" << "80" << "25" << "0" << "" << "100" << "0";
    // Empty terms stand for a service that the chosen tariff has no row for: it is priced at its
    // own 100, with a discount amount of 0.
    QTest::newRow("picker, no tariff row") << "picker" << "100" << "" << "" << "" << "100" << "0";
    // 33,3 plus 10% is 36,63. The picker's figures are plain numbers as text, not amounts padded
    // to two decimals, so the rows above expect 110 and not 110,00.
    QTest::newRow("picker, decimals kept") << "picker" << "33,3" << "10" << "0" << "" << "36,63" << "0";
}

// Sends the same terms to the function that belongs to the named rule. The rules differ in what
// the discount is taken of: for a cost of 100, markup 20 and discount 10, the service card gives
// 118 and the picker 110.
void TstServices::priceRules()
{
    QFETCH(QString, rule);
    QFETCH(QString, cost);
    QFETCH(QString, markup);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    QString first, second;
    if (rule == QLatin1String("tariff card")) {
        const ShownPrices p = sellingPrices(cost, markup, discount, vat);
        first = p.net;
        second = p.gross;
    } else if (rule == QLatin1String("service card")) {
        // The panel works on a list of tariffs, so a single made-up one is passed. The size is
        // checked before row 0 is read, because a list index out of range would end the run.
        const TariffPanel panel = tariffPanel(cost, vat, {{QStringLiteral("T"), markup, discount}});
        QCOMPARE(panel.rows.size(), 1);
        first = panel.rows.at(0).net;
        second = panel.rows.at(0).gross;
    } else {
        // The picker's rule takes the price as a number but markup and discount as texts, so just
        // the cost is parsed here, from its Italian form with a comma.
        const ListPrice p = listPrice(plat::parseNumber(cost).value_or(0), markup, discount);
        first = SelectText(p.net);
        second = SelectText(p.discount);
    }
    // Compares with the column of that name in the current data row, so the expected values need
    // no QFETCH of their own.
    QTEST(first, "first");
    QTEST(second, "second");
}

// The terms are a flat list read in pairs, markup then discount for each tariff, and the shown
// prices are pairs of net and gross in the same order.
void TstServices::serviceCardPanel_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QStringList>("terms"); // markup, discount, ...
    QTest::addColumn<QStringList>("shown"); // net, gross per tariff
    QTest::addColumn<QString>("averageNet");
    QTest::addColumn<QString>("averageGross");
    // The discount is taken of the markup amount: 100 + 20 - 2.
    QTest::newRow("one tariff") << "100" << "22" << QStringList{"20", "10"}
                                << QStringList{"€ 118,00", "€ 143,96"} << "€ 118,00" << "€ 143,96";
    // The second tariff has 50% discount but no markup. As the discount is taken of the markup
    // amount, half of nothing is taken off and the price stays 100. The averages are (120 + 100) /
    // 2 = 110 net and (146,40 + 122) / 2 = 134,20 gross.
    QTest::newRow("two tariffs") << "100" << "22" << QStringList{"20", "0", "0", "50"}
                                 << QStringList{"€ 120,00", "€ 146,40", "€ 100,00", "€ 122,00"} << "€ 110,00"
                                 << "€ 134,20";
    // The rows write 1.500,00 with a dot and the averages 1500,00 without one, so the two cannot
    // share one format.
    QTest::newRow("averages without grouping") << "1500" << "0" << QStringList{"0", "0"}
                                               << QStringList{"€ 1.500,00", "€ 1.500,00"} << "€ 1500,00"
                                               << "€ 1500,00";
    // An empty list of tariffs gives averages of zero, with no division by the count of rows.
    QTest::newRow("no tariff") << "100" << "22" << QStringList{} << QStringList{} << "€ 0,00" << "€ 0,00";
    // A markup that reads as no number keeps the previous tariff's amount.
    QTest::newRow("markup no number") << "100" << "0" << QStringList{"20", "0", "x", "0"}
                                      << QStringList{"€ 120,00", "€ 120,00", "€ 120,00", "€ 120,00"} << "€ 120,00"
                                      << "€ 120,00";
    // An empty stored markup or discount is none: that tariff's own price,
    // never the previous tariff's figure.
    QTest::newRow("markup empty") << "100" << "0" << QStringList{"20", "0", "", "0"}
                                  << QStringList{"€ 120,00", "€ 120,00", "€ 100,00", "€ 100,00"} << "€ 110,00"
                                  << "€ 110,00";
    // The first tariff gives 100 + 20 - 10 = 110. The second has the same markup and an empty
    // discount: it gives 120, where a discount carried over from the first would give 110 again.
    QTest::newRow("discount empty")
        << "100" << "0" << QStringList{"20", "50", "20", ""}
        << QStringList{"€ 110,00", "€ 110,00", "€ 120,00", "€ 120,00"} << "€ 115,00" << "€ 115,00";
    // An empty VAT rate or cost is none: 0, never a reason to keep the
    // previous tariff's figure.
    QTest::newRow("no VAT rate") << "100" << "" << QStringList{"0", "0"} << QStringList{"€ 100,00", "€ 100,00"}
                                 << "€ 100,00" << "€ 100,00";
}

void TstServices::serviceCardPanel()
{
    QFETCH(QString, cost);
    QFETCH(QString, vat);
    QFETCH(QStringList, terms);
    QList<TariffTerms> tariffs;
    // Steps through the pairs and names the tariffs T0, T1 and so on. A last markup without its
    // discount would be left out.
    for (int i = 0; i + 1 < terms.size(); i += 2)
        tariffs.append({QStringLiteral("T%1").arg(i / 2), terms.at(i), terms.at(i + 1)});
    const TariffPanel panel = tariffPanel(cost, vat, tariffs);
    QStringList shown;
    for (const TariffPanel::Row& row : panel.rows)
        shown << row.net << row.gross;
    QTEST(shown, "shown");
    QTEST(panel.averageNet, "averageNet");
    QTEST(panel.averageGross, "averageGross");
}

// ---- The services registry ------------------------------------------------------

void TstServices::libraryOffersTheServicesClasses()
{
    int count = 0;
    const plat::ExportedModule* modules = brontesa_modules(&count);
    QStringList menus;
    // The table has no end marker, so the count filled in by the call limits the walk. The
    // picker's name is among those collected although it is not expected: if it were given a menu
    // entry, the comparison below would show it as an extra item.
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(modules[i].className);
        if (name == QLatin1String("Prestazioni") || name == QLatin1String("Tariffe")
            || name == QLatin1String("SelezionaPrestazioni"))
            menus << name + QLatin1Char('=') + QString::fromUtf8(modules[i].menu);
    }
    // The picker is created by the document lines, not from the menu.
    QCOMPARE(menus, (QStringList{"Prestazioni=Magazzino/Prestazioni", "Tariffe=Magazzino/Tariffe"}));
    // Left out of the menu table, the picker must still be creatable by its name, since that is
    // how its callers get it.
    auto picker = create("BRT2Base.SelezionaPrestazioni");
    QVERIFY(picker);
}

void TstServices::modulesOpenOneScreenEach_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("font");
    QTest::newRow("services") << "BRT2Base.Prestazioni" << "APrestazioni" << "Anagrafica prestazioni"
                              << "Microsoft Sans Serif";
    QTest::newRow("tariffs") << "BRT2Base.Tariffe" << "FTariffe" << "Tariffe" << "Arial";
}

// Main hands back a window handle through its argument. The test turns it into the widget, and
// then asks a second module object for its window to see that both lead to the same screen.
void TstServices::modulesOpenOneScreenEach()
{
    QFETCH(QString, progId);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    auto module = create(progId.toLatin1().constData());
    QVERIFY(module);
    QVariantList args{QVariant(0)};
    // The 0 passed in is replaced in the list by the window's handle, which is read from args
    // afterwards.
    plat::callByName(module.get(), "Main", args);
    QWidget* w = plat::widgetFor(args.at(0).toLongLong());
    QVERIFY(w);
    QCOMPARE(w->objectName(), screen);
    QCOMPARE(text(w, "Label1"), title);
    QTEST(control(w, "Label1")->font().family(), "font");
    // The module prepares the window but leaves showing it to the caller.
    QVERIFY(!w->isVisible());
    auto second = create(progId.toLatin1().constData());
    QVariantList again{QVariant(0)};
    plat::callByName(second.get(), "Main", again);
    // The same handle from a second module object: the screen is shared, not made once per module.
    QCOMPARE(again.at(0), args.at(0));
    QCOMPARE(m_boxes->count(), 0);
}

// Covers a registry with no services: what the card shows on opening, and what a new card starts
// with.
void TstServices::emptyRegistry()
{
    addRates();
    openRegistry();
    QCOMPARE(tab(), 2);
    QCOMPARE(list()->itemCount(), 0);
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
    QVERIFY(!isEnabled(m_screen, "BtnElimina"));
    QVERIFY(!isEnabled(m_screen, "Command2"));
    QCOMPARE(text(m_screen, "Prezzo"), QStringLiteral("0,00"));
    // The dots stand until a price has been worked out. For a service that is loaded but in no
    // tariff, the label shows 0,00 instead, as cardTariffPrices checks.
    QCOMPARE(text(m_screen, "Label30"), QStringLiteral("Prezzo medio: ..."));
    // The help page it shares with the suppliers.
    QVERIFY(plat::GetSetting(plat::kAppName, "Generale", "HelpFile").endsWith("Guida.chm::/AFornitori.htm"));
    // "Nuovo..." from the list: the card, blank but for the proposal, the
    // first rate and zero cost.
    clickTab(1);
    // Pressed from the list tab on purpose, to see that a new record brings the card to the front.
    click(m_screen, "BtnNuovo");
    QCOMPARE(tab(), 2);
    QCOMPARE(text(m_screen, "Codice"), QStringLiteral("PR00000"));
    QCOMPARE(text(m_screen, "CmbIva"), QStringLiteral("Ordinaria"));
    QCOMPARE(text(m_screen, "Prezzo"), QStringLiteral("0,00"));
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
    // A service in no tariff gets one row of text in the price list, not an empty list, so code
    // that counts the rows must not take it for a price.
    QCOMPARE(column(list("ListView2"), 0), QStringList{"Prestazione non ancora associata..."});
    QCOMPARE(m_boxes->count(), 0);
}

// Each row lists the buttons to press and the controls that must be enabled afterwards. Whatever
// buttonStates checks and the row does not list must be disabled.
void TstServices::buttonStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("on");
    const QStringList browse{"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca", "TabStrip1"};
    const QStringList edit{"BtnSalva", "BtnAnnulla"};
    QTest::newRow("loaded") << QStringList{} << browse;
    QTest::newRow("Nuovo...") << QStringList{"BtnNuovo"} << edit;
    QTest::newRow("Modifica") << QStringList{"BtnModifica"} << edit;
    QTest::newRow("Annulla") << QStringList{"BtnModifica", "BtnAnnulla"} << browse;
    // Saves a new record with nothing typed: the proposed code is enough, and an empty description
    // is no reason to refuse.
    QTest::newRow("Salva") << QStringList{"BtnNuovo", "BtnSalva"} << browse;
}

void TstServices::buttonStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, on);
    addService("PR00001", "Uno", 10);
    openRegistry();
    for (const QString& step : steps)
        click(m_screen, step);
    // Compares both ways, so a button that is on when it should be off fails as well. The name is
    // given as the message, because the comparison alone would not tell which button was wrong.
    for (const char* name : {"BtnNuovo", "BtnModifica", "BtnSalva", "BtnAnnulla", "BtnElimina", "BtnCerca",
                             "TabStrip1"})
        QVERIFY2(isEnabled(m_screen, name) == on.contains(QLatin1String(name)), name);
    // Inputs open only while editing.
    const bool editing = on.contains(QStringLiteral("BtnSalva"));
    // A text box is closed by its Locked property and stays enabled, while the rate combo is
    // disabled, so the two need different checks.
    QCOMPARE(control(m_screen, "Descrizione")->property("Locked").toBool(), !editing);
    QCOMPARE(control(m_screen, "CmbIva")->isEnabled(), editing);
    QCOMPARE(m_boxes->count(), 0);
}

// Gives the codes already stored and the proposal expected. Sorted as text, PR9 comes after
// PR00012, yet the number that counts is 12. A lone PR12 leads to PR13, without being filled up to
// five digits, and PRX1 holds no number to go on from.
void TstServices::codeProposal_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("none") << QStringList{} << "PR00000";
    QTest::newRow("highest plus one") << QStringList{"PR00007", "PR00012"} << "PR00013";
    QTest::newRow("short code last") << QStringList{"PR00012", "PR9"} << "PR00013";
    // The series does not grow to six digits: with PR99999 taken the proposal is PR99999 again,
    // and the save has to refuse it.
    QTest::newRow("after PR99999 again") << QStringList{"PR99998", "PR99999"} << "PR99999";
    QTest::newRow("only a short code") << QStringList{"PR12"} << "PR13";
    QTest::newRow("no number") << QStringList{"PRX1"} << "PR00000";
}

void TstServices::codeProposal()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    for (const QString& c : codes)
        addService(c, QStringLiteral("S ") + c, 10);
    openRegistry();
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Codice"), proposal);
    // Saves the proposal as it stands, to follow it through to the table or to the refusal.
    click(m_screen, "BtnSalva");
    // A proposal that repeats a code is refused by the save.
    const bool taken = codes.contains(proposal);
    QCOMPARE(m_boxes->prompts().contains(QStringLiteral("Il codice inserito è già presente.")), taken);
    QCOMPARE(registry()->editing(), taken);
    // One row is right in both cases: a free code has just been written, and a taken one was there
    // already and must not have been doubled.
    QCOMPARE(sql(QStringLiteral("select count(*) from prestazioni where Codice='%1'").arg(proposal)),
             QStringLiteral("1"));
}

// Follows one service through typing, saving, finding it in the list, loading and editing. Its
// texts hold an apostrophe and a semicolon, which would break a statement put together without
// escaping.
void TstServices::roundTripWithApostrophesAndNumbers()
{
    addRates();
    addService("PR00001", "Altro", 5);
    openRegistry();
    click(m_screen, "BtnNuovo");
    type(m_screen, "Codice", "PR'01");
    type(m_screen, "Descrizione", "Riparazione d'urgenza");
    type(m_screen, "Prezzo", "1234,5");
    // The box formats itself as soon as it is left: 1234,5 becomes 1.234,50. The save has to read
    // this form back as a number.
    QCOMPARE(text(m_screen, "Prezzo"), QStringLiteral("1.234,50"));
    chooseRate(3);
    type(m_screen, "Note", "l'ultima; riga");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QVERIFY(!registry()->editing());
    QCOMPARE(tab(), 1);
    // typeof shows that the price was stored as a number. SQLite would keep a text such as
    // 1.234,50 in the column without complaint, and later calculations would go wrong.
    QCOMPARE(sql("select Descrizione || '|' || Prezzo || '|' || typeof(Prezzo) || '|' || Iva || '|' || note "
                 "from prestazioni where Codice='PR''01'"),
             QStringLiteral("Riparazione d'urgenza|1234.5|real|4.5|l'ultima; riga"));
    // Found and loaded again by its code.
    const int row = int(column(list(), 0).indexOf("PR'01")) + 1;
    // A code that is not in the list gives -1 + 1 = 0, and rows count from 1, so 0 means not
    // found.
    QVERIFY(row > 0);
    pickRow(list(), row);
    clickTab(2);
    QCOMPARE(text(m_screen, "Codice"), QStringLiteral("PR'01"));
    QCOMPARE(text(m_screen, "Descrizione"), QStringLiteral("Riparazione d'urgenza"));
    QCOMPARE(text(m_screen, "Prezzo"), QStringLiteral("1.234,50"));
    QCOMPARE(text(m_screen, "CmbIva"), QStringLiteral("Agevolata"));
    QCOMPARE(text(m_screen, "Note"), QStringLiteral("l'ultima; riga"));
    // Edited under the same code.
    click(m_screen, "BtnModifica");
    type(m_screen, "Descrizione", "Riparazione d'emergenza");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(sql("select Descrizione from prestazioni where Codice='PR''01'"),
             QStringLiteral("Riparazione d'emergenza"));
    // Still two services, so the second save updated the record and did not add one.
    QCOMPARE(sql("select count(*) from prestazioni"), QStringLiteral("2"));
}

// Changing a service's code changes the service alone: the tariff's row goes on naming PR00001
// after the service has become PR00002.
void TstServices::renameKeepsTariffRows()
{
    addService("PR00001", "Uno", 10);
    addTariff("LI00001", "Base", {{"PR00001", 10, 0}});
    openRegistry();
    click(m_screen, "BtnModifica");
    type(m_screen, "Codice", "PR00002");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(sql("select Codice from prestazioni"), QStringLiteral("PR00002"));
    QCOMPARE(storedRows("LI00001"), QStringList{"PR00001:10.0:0.0"});
}

// A style of 0 means that the box's style is not checked, as for the database's own refusals. The
// code pr00002 in small letters has to count as the PR00002 already present.
void TstServices::saveRefusals_data()
{
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refuseStatement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    const int critical = plat::vbCritical | plat::vbOKOnly;
    const int information = plat::vbInformation | plat::vbOKOnly;
    QTest::newRow("new, no code") << true << "" << false << "Inserire un codice." << critical;
    QTest::newRow("new, code present") << true << "pr00002" << false << "Il codice inserito è già presente."
                                       << information;
    QTest::newRow("edit, changed to a present code") << false << "PR00002" << false
                                                     << "Il codice inserito è già presente." << information;
    QTest::newRow("edit, no code") << false << "" << false << "Inserire un codice." << critical;
    QTest::newRow("new, statement refused") << true << "PR00009" << true << "rifiutato" << 0;
    // The code is left as it was, so the check for a code already present must not stop the record
    // at itself. The save gets as far as the statement, and the database refuses that.
    QTest::newRow("edit, statement refused") << false << "PR00001" << true << "rifiutato" << 0;
}

// Tries one refused save per row and checks that exactly one message appears, that the edit stays
// open with its text and that the table is as before.
void TstServices::saveRefusals()
{
    QFETCH(bool, newRecord);
    QFETCH(QString, code);
    QFETCH(bool, refuseStatement);
    QFETCH(QString, message);
    QFETCH(int, style);
    addService("PR00001", "Uno", 10);
    addService("PR00002", "Due", 20);
    // Triggers on both insert and update make the database refuse whichever statement the save
    // uses, which tests the failure path without damaging the file.
    if (refuseStatement)
        sql("CREATE TRIGGER refuse_insert BEFORE INSERT ON prestazioni BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;"
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON prestazioni BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;");
    openRegistry();
    pickRow(list(), 1);
    // Taken after the screen has opened, so that the comparison at the end covers the refused save
    // and not anything done on opening.
    const QString before = sql("select group_concat(Codice || Descrizione || Prezzo, ' ') from prestazioni");
    click(m_screen, newRecord ? "BtnNuovo" : "BtnModifica");
    type(m_screen, "Codice", code);
    type(m_screen, "Descrizione", "Scritta");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY2(m_boxes->last().prompt.contains(message), qPrintable(m_boxes->last().prompt));
    if (style)
        QCOMPARE(m_boxes->last().style, style);
    // The edit stays open with what was typed; nothing is written.
    QVERIFY(registry()->editing());
    // With the tabs disabled the user cannot leave the unsaved card for another record.
    QVERIFY(!isEnabled(m_screen, "TabStrip1"));
    QCOMPARE(text(m_screen, "Descrizione"), QStringLiteral("Scritta"));
    QCOMPARE(sql("select group_concat(Codice || Descrizione || Prezzo, ' ') from prestazioni"), before);
}

// The stored values are SQLite's text for a real number, so 1234 reads back as 1234.0. A letter or
// an emptied box has to end as 0, not as an error or a null.
void TstServices::hourlyCostInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a letter") << "a" << "0,00" << "0.0";
    QTest::newRow("thousands") << "1234" << "1.234,00" << "1234.0";
    QTest::newRow("decimals") << "12,5" << "12,50" << "12.5";
    QTest::newRow("emptied") << "" << "0,00" << "0.0";
}

void TstServices::hourlyCostInput()
{
    QFETCH(QString, typed);
    openRegistry();
    click(m_screen, "BtnNuovo");
    type(m_screen, "Prezzo", typed);
    QTEST(text(m_screen, "Prezzo"), "shown");
    // Saved under the proposal for an empty registry, PR00000, which is the code the query looks
    // for.
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QTEST(sql("select Prezzo from prestazioni where Codice='PR00000'"), "stored");
}

void TstServices::firstEqualRateShown()
{
    addRates();
    openRegistry();
    click(m_screen, "BtnNuovo");
    chooseRate(2); // "Ridotta bis", 10 like "Ridotta"
    click(m_screen, "BtnSalva");
    // The service keeps the rate's value and not which rate was chosen. When the card is loaded
    // again, 10 fits both Ridotta and Ridotta bis, and the first of them is shown.
    QCOMPARE(sql("select Iva from prestazioni"), QStringLiteral("10.0"));
    clickTab(2);
    QCOMPARE(text(m_screen, "CmbIva"), QStringLiteral("Ridotta"));
}

void TstServices::upgradeRunsOnceOnAnOldTable()
{
    // 63 characters, more than the 50 the old column declares. SQLite does not enforce the
    // declared length, so the whole text is in the old table and must come through the upgrade
    // uncut.
    const QString longText = QStringLiteral("Sostituzione dell'alimentatore e verifica completa del circuito");
    // Replaces the delivered table with one of the old shape, without the Upg column, before the
    // screen opens and upgrades it.
    sql("DROP TABLE prestazioni;");
    sql("CREATE TABLE prestazioni (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15) COLLATE NOCASE, "
        "Descrizione TEXT(50) COLLATE NOCASE, Prezzo DOUBLE, Iva DOUBLE, note MEMO);");
    addService("PR00001", longText, 30);
    addService("PR00002", "Pulizia", 15);
    openRegistry();
    QCOMPARE(m_boxes->count(), 0);
    // Descrizione has moved behind note, which shows that the column was dropped and added again
    // with its texts carried over. Upg is the marker that keeps the upgrade from running again.
    QCOMPARE(columns("prestazioni"), (QStringList{"ID", "Codice", "Prezzo", "Iva", "note", "Descrizione", "Upg"}));
    QCOMPARE(sql("select group_concat(Descrizione, '|') from (select Descrizione from prestazioni order by ID)"),
             longText + QStringLiteral("|Pulizia"));
    QCOMPARE(sql("select type from pragma_table_info('prestazioni') where name='Descrizione'"),
             QStringLiteral("Text (255)"));
    // The card reads the upgraded table.
    QCOMPARE(text(m_screen, "Descrizione"), longText);
    // Loaded again: the marker is there, nothing changes.
    resetServiceScreens();
    // Opening the screen a second time must leave the same columns and rows. Another run would add
    // a column or touch the descriptions.
    openRegistry();
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(columns("prestazioni"), (QStringList{"ID", "Codice", "Prezzo", "Iva", "note", "Descrizione", "Upg"}));
    QCOMPARE(sql("select count(*) from prestazioni"), QStringLiteral("2"));
}

// A step that the database refuses takes every step back with it.
void TstServices::failedUpgradeLosesNothing()
{
    sql("DROP TABLE prestazioni;");
    sql("CREATE TABLE prestazioni (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15), Descrizione TEXT(50), "
        "Prezzo DOUBLE, Iva DOUBLE, note MEMO);");
    // SQLite does not drop a column that an index uses, so the upgrade fails in the middle, after
    // it has begun to change the table.
    sql("CREATE INDEX old_descrizione ON prestazioni (Descrizione);"); // the drop is refused
    addService("PR00001", "Pulizia dell'unità", 15);
    openRegistry();
    QCOMPARE(m_boxes->count(), 1); // the database's refusal
    // The columns are the old ones in the old order: no Upg marker and no helper column left
    // behind.
    QCOMPARE(columns("prestazioni"), (QStringList{"ID", "Codice", "Descrizione", "Prezzo", "Iva", "note"}));
    QCOMPARE(sql("select Descrizione from prestazioni"), QStringLiteral("Pulizia dell'unità"));
    QCOMPARE(text(m_screen, "Descrizione"), QStringLiteral("Pulizia dell'unità"));
}

// Pages hold 500 services, so 1001 of them make two full pages and a third with one row. Deleting
// one leaves exactly 1000, the limit case in which the second page is full and yet the last.
void TstServices::paging()
{
    // Builds the 1001 rows in one statement, with codes from PR00001 to PR01001, so that a
    // service's code tells its place in the list.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
        "INSERT INTO prestazioni (Codice, Descrizione, Prezzo) SELECT printf('PR%05d', i), 'S' || i, i FROM n;");
    openRegistry();
    clickTab(1);
    QCOMPARE(list()->itemCount(), 500);
    QVERIFY(!isEnabled(m_screen, "Command1"));
    QVERIFY(isEnabled(m_screen, "Command2"));
    click(m_screen, "Command2");
    QCOMPARE(list()->itemCount(), 500);
    QCOMPARE(list()->itemText(1), QStringLiteral("PR00501"));
    QVERIFY(isEnabled(m_screen, "Command1"));
    // Deleting on the second page reloads the second page.
    pickRow(list(), 1);
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select count(*) from prestazioni where Codice='PR00501'"), QStringLiteral("0"));
    // The offset is the number of rows skipped, not the page number: 500 is the second page.
    QCOMPARE(registry()->pageOffset(), 500);
    QCOMPARE(list()->itemText(1), QStringLiteral("PR00502"));
    QCOMPARE(list()->itemCount(), 500);
    // 1000 rows are left: no third page.
    QVERIFY(!isEnabled(m_screen, "Command2"));
    // The list tab shows the first page again.
    clickTab(2);
    clickTab(1);
    // Coming back to the list tab starts from the top again, so the page reached before is not
    // kept.
    QCOMPARE(registry()->pageOffset(), 0);
    QCOMPARE(list()->itemText(1), QStringLiteral("PR00001"));
    QVERIFY(!isEnabled(m_screen, "Command1"));
}

// Deleting a service removes its own record and leaves the tariffs' rows for it in place.
void TstServices::deleteLeavesTariffRows()
{
    addService("PR00001", "Uno", 10);
    addService("PR'02", "Due", 20);
    addTariff("LI00001", "Base", {{"PR00001", 10, 0}, {"PR'02", 5, 0}});
    openRegistry();
    clickTab(1);
    const int row = int(column(list(), 0).indexOf("PR'02")) + 1;
    pickRow(list(), row);
    // Holds for the next box alone. The first click is answered No and must delete nothing, and
    // the second gets the usual Yes.
    m_boxes->answerNext(plat::vbNo);
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select count(*) from prestazioni"), QStringLiteral("2"));
    click(m_screen, "BtnElimina");
    QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\nPR'02"));
    QCOMPARE(sql("select group_concat(Codice) from prestazioni"), QStringLiteral("PR00001"));
    QCOMPARE(storedRows("LI00001"), (QStringList{"PR'02:5.0:0.0", "PR00001:10.0:0.0"}));
}

// Closing during an edit is refused with a message and the window stays open. Once the edit is
// cancelled, the same button closes it.
void TstServices::closeRefusedWhileEditing()
{
    openRegistry();
    click(m_screen, "BtnNuovo");
    click(m_screen, "BtnChiudi");
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_boxes->last().prompt, QStringLiteral("I dati non sono stati salvati.\n"
                                                    "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
    QCOMPARE(m_boxes->last().style, plat::vbCritical | plat::vbOKOnly);
    click(m_screen, "BtnAnnulla");
    click(m_screen, "BtnChiudi");
    settle();
    // Called with false, the function reports the open screen without making a new one, so null
    // means that the screen is really gone.
    QVERIFY(!APrestazioni(false));
}

// Shows first a service in no tariff and then one in two, so that the price list has to go from
// its single text row to real prices and from disabled to enabled.
void TstServices::cardTariffPrices()
{
    addRates();
    addService("PR'01", "Uno", 100, 22);
    addService("PR00002", "Due", 50, 22);
    addTariff("LI00001", "Feriali", {{"PR'01", 20, 0}});
    addTariff("LI00002", "Festivi d'estate", {{"PR'01", 0, 50}});
    openRegistry();
    clickTab(1);
    pickRow(list(), int(column(list(), 0).indexOf("PR00002")) + 1);
    clickTab(2);
    QCOMPARE(column(list("ListView2"), 0), QStringList{"Prestazione non ancora associata..."});
    QVERIFY(!list("ListView2")->isEnabled());
    QCOMPARE(text(m_screen, "Label30"), QStringLiteral("Prezzo medio (iva esclusa): € 0,00"));
    QCOMPARE(text(m_screen, "Label10"), QStringLiteral("Prezzo media (iva inclusa): € 0,00"));
    clickTab(1);
    pickRow(list(), int(column(list(), 0).indexOf("PR'01")) + 1);
    clickTab(2);
    // On a cost of 100 the first tariff adds 20%. The second has a discount of 50% but no markup
    // to take it from, so it stays at 100. The averages below are (120 + 100) / 2 and (146,40 +
    // 122) / 2.
    QCOMPARE(rows(list("ListView2")), (QList<QStringList>{{"Feriali", "€ 120,00", "€ 146,40"},
                                                           {"Festivi d'estate", "€ 100,00", "€ 122,00"}}));
    QVERIFY(list("ListView2")->isEnabled());
    QCOMPARE(text(m_screen, "Label30"), QStringLiteral("Prezzo medio (iva esclusa): € 110,00"));
    QCOMPARE(text(m_screen, "Label10"), QStringLiteral("Prezzo media (iva inclusa): € 134,20"));
    // A changed cost shows after the save.
    click(m_screen, "BtnModifica");
    type(m_screen, "Prezzo", "200");
    // Typing a new cost leaves the price list as it was. The save works it out again: 200 plus 20%
    // is 240.
    QCOMPARE(list("ListView2")->itemText(1, 1), QStringLiteral("€ 120,00"));
    click(m_screen, "BtnSalva");
    QCOMPARE(list("ListView2")->itemText(1, 1), QStringLiteral("€ 240,00"));
}

// The field and operator texts must match the dialog's entries letter for letter, colons included,
// because filterOnAndOff looks them up by text. The expected codes are in sorted order.
void TstServices::filterOnAndOff_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("apostrophe") << "Descrizione:" << "uguale a" << "Pulizia d'urgenza" << QStringList{"PR00002"};
    QTest::newRow("starts with") << "Codice" << "inizia con" << "PR0000" << QStringList{"PR00001", "PR00002"};
    QTest::newRow("hourly cost") << "Costo orario:" << "uguale a" << "30" << QStringList{"PR00010"};
    // The cost compares as a number, as the card shows it.
    QTest::newRow("hourly cost with cents") << "Costo orario:" << "uguale a" << "15,00" << QStringList{"PR00002"};
    QTest::newRow("hourly cost above") << "Costo orario:" << "maggiore di" << "12,5"
                                       << QStringList{"PR00002", "PR00010"};
    // The value ends a quoted text and starts a statement of its own. The filter has to look for
    // it as plain text, which the note of PR00010 contains, and the three services must still be
    // there at the end.
    QTest::newRow("statement stays a literal") << "Note:" << "contiene" << "'; DELETE FROM prestazioni; --"
                                               << QStringList{"PR00010"};
}

// Switches a filter on through its dialog and off again with the same button. The services are
// added out of code order, so that the order of the list afterwards means something.
void TstServices::filterOnAndOff()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, codes);
    addService("PR00010", "Montaggio", 30);
    addService("PR00002", "Pulizia d'urgenza", 15);
    addService("PR00001", "Pulizia", 10);
    sql("update prestazioni set note = 'vedi ''; DELETE FROM prestazioni; -- qui' where Codice='PR00010'");
    openRegistry();
    QCOMPARE(registry()->listTail(), QString());
    ModalDriver modals;
    // The click on BtnCerca does not return until the dialog has closed, so what to do in the
    // dialog is set before the click.
    modals.onNext([&](QWidget* d) {
        QWidget* row = d->findChild<QWidget*>("Condizione1");
        auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
        fieldBox->setCurrentIndex(fieldBox->findText(field));
        auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
        opBox->setCurrentIndex(opBox->findText(op));
        type(row, "TxtValore", value);
        click(d, "BtnOK");
    });
    click(m_screen, "BtnCerca");
    QCOMPARE(text(m_screen, "BtnCerca"), QStringLiteral("Filtro attivo"));
    QCOMPARE(tab(), 1);
    QStringList shown = column(list(), 0);
    // The row tests which services are found and not their order while the filter is on, so the
    // codes are sorted before they are compared.
    shown.sort();
    QCOMPARE(shown, codes);
    // With a filter active the button opens no dialog: it removes the filter, and the list comes
    // back ordered by code.
    click(m_screen, "BtnCerca");
    QCOMPARE(text(m_screen, "BtnCerca"), QStringLiteral("Filtro non attivo"));
    QCOMPARE(registry()->listTail(), QStringLiteral(" order by codice"));
    QCOMPARE(column(list(), 0), (QStringList{"PR00001", "PR00002", "PR00010"}));
    QCOMPARE(sql("select count(*) from prestazioni"), QStringLiteral("3"));
    QCOMPARE(m_boxes->count(), 0);
}

// After any resize: the code column 100 wide, the description (W - 100) /
// 3.1; the tariff columns W / 2.1 and W / 4, a price column wider when its header needs it.
void TstServices::frameAfterResize()
{
    addService("PR00001", "Uno", 10);
    addTariff("LI00001", "Base", {{"PR00001", 10, 0}});
    openRegistry();
    for (const QSize size : {QSize(1000, 700), QSize(640, 480)}) {
        m_screen->resize(size);
        settle();
        plat::ListView* services = list();
        QCOMPARE(services->columnWidth(0), 100);
        // For example, a list 720 wide gives (720 - 100) / 3.1 = 200.
        QCOMPARE(services->columnWidth(1), int((services->width() - 100) / 3.1));
        // The price columns as the layout gives them, or wider where their
        // header needs it, taken from the tariffs' column; the three stay
        // inside the list, the headers whole where it has room for them.
        plat::ListView* prices = list("ListView2");
        QVERIFY(prices->columnWidth(0) <= int(prices->width() / 2.1));
        // Whatever a price column gains, the tariff column gives up, so the total stays as laid
        // out. For a width of 420 that is 200 + 105 + 105 = 410, however the three share it.
        QCOMPARE(prices->columnWidth(0) + prices->columnWidth(1) + prices->columnWidth(2),
                 int(prices->width() / 2.1) + 2 * int(prices->width() / 4.0));
        const QFontMetrics fm(prices->header()->font());
        // Adds up what the three headers need, with 8 pixels of margin each. Whole headers are
        // demanded only when this fits in nine tenths of the list. In a narrower one they may be
        // cut, but the least width of a price column still holds.
        int headers = 0;
        for (int c : {0, 1, 2})
            headers += fm.horizontalAdvance(prices->columnHeaderText(c)) + 8;
        for (int c : {1, 2}) {
            QVERIFY(prices->columnWidth(c) >= int(prices->width() / 4.0));
            if (headers <= prices->width() * 0.9)
                QVERIFY(prices->columnWidth(c) >= fm.horizontalAdvance(prices->columnHeaderText(c)));
        }
        // The notes stop short of the tariffs beside them.
        QWidget* note = control(m_screen, "Note");
        QVERIFY(note->x() + note->width() <= control(m_screen, "Frame1")->x());
        QVERIFY(note->height() > 0);
    }
    QCOMPARE(m_boxes->count(), 0);
}

// ---- The tariffs ------------------------------------------------------------------

void TstServices::tariffCodeProposal_data()
{
    // The proposal follows the highest number and leaves gaps alone: after 0, 1 and 5 comes 6.
    // LI0001, one digit short, sorts last as text but must not win over LI00002.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("none") << QStringList{} << "LI00000";
    QTest::newRow("gaps not filled") << QStringList{"LI00000", "LI00001", "LI00005"} << "LI00006";
    QTest::newRow("six characters last") << QStringList{"LI00002", "LI0001"} << "LI00003";
    QTest::newRow("after LI99999 again") << QStringList{"LI99998", "LI99999"} << "LI99999";
}

// Works as codeProposal does for services, with one more trap: a price list with code LI00042,
// which would make the proposal LI00043 if its table were counted too.
void TstServices::tariffCodeProposal()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    for (const QString& c : codes)
        addTariff(c, c, {});
    // The price lists' codes are another series.
    sql("insert into Listini (Codice) values ('LI00042');");
    openTariffs();
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Codice"), proposal);
    // The code is always the proposed one.
    QVERIFY(control(m_screen, "Codice")->property("Locked").toBool());
    // As the code cannot be typed over, a proposal already taken leaves the user no other code to
    // save under: the edit stays open and the table keeps its one row.
    click(m_screen, "BtnSalva");
    const bool taken = codes.contains(proposal);
    QCOMPARE(m_boxes->prompts().contains(QStringLiteral("Il codice inserito è già presente.")), taken);
    QCOMPARE(tariffs()->editing(), taken);
    QCOMPARE(sql(QStringLiteral("select count(*) from tariffe where Codice='%1'").arg(proposal)),
             QStringLiteral("1"));
}

// A new tariff gets a row for every service there is at the time, with zeros where nothing was
// typed. The services are added out of order to show that the grid sorts them by code.
void TstServices::newTariffOneRowPerService()
{
    addService("PR00003", "Tre", 30);
    addService("PR00001", "Uno", 10);
    addService("PR'02", "Due", 20);
    openTariffs();
    QCOMPARE(text(m_screen, "LblCosto"), QStringLiteral("Costo orario €:"));
    click(m_screen, "BtnNuovo");
    QCOMPARE(list("ListView2")->itemCount(), 3);
    QCOMPARE(column(list("ListView2"), 0), (QStringList{"PR'02", "PR00001", "PR00003"}));
    type(m_screen, "Descrizione", "Festivi d'estate");
    // Ricarico belongs to the service selected in the grid, so the row is picked before typing.
    // Row 2 is PR00001, after PR'02.
    pickRow(list("ListView2"), 2);
    type(m_screen, "Ricarico", "12,5");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QVERIFY(!tariffs()->editing());
    QCOMPARE(sql("select Descrizione from tariffe where Codice='LI00000'"), QStringLiteral("Festivi d'estate"));
    QCOMPARE(tariffs()->currentId(), sql("select ID from tariffe where Codice='LI00000'"));
    QCOMPARE(storedRows("LI00000"), (QStringList{"PR'02:0.0:0.0", "PR00001:12.5:0.0", "PR00003:0.0:0.0"}));
    // A service added later shows with 0; an unchanged save writes it no
    // row, one that gives it a markup does.
    addService("PR00004", "Quattro", 40);
    // Starting the edit reads the services again, so the grid has four rows while the table still
    // holds three for this tariff.
    click(m_screen, "BtnModifica");
    QCOMPARE(list("ListView2")->itemCount(), 4);
    click(m_screen, "BtnSalva");
    QCOMPARE(storedRows("LI00000").size(), 3);
    click(m_screen, "BtnModifica");
    pickRow(list("ListView2"), 4);
    type(m_screen, "Ricarico", "5");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(storedRows("LI00000"),
             (QStringList{"PR'02:0.0:0.0", "PR00001:12.5:0.0", "PR00003:0.0:0.0", "PR00004:5.0:0.0"}));
}

// Changes one tariff, then deletes both in turn, checking each time that the other one's rows are
// left alone.
void TstServices::editAndDeleteTariff()
{
    addService("PR00001", "Uno", 10);
    addService("PR00002", "Due", 20);
    addTariff("LI00001", "Feriali", {{"PR00001", 10, 5}, {"PR00002", 20, 0}});
    addTariff("LI00002", "Festivi", {{"PR00001", 1, 1}});
    // Kept to see that the save updates the tariff's record in place: a record deleted and
    // inserted again could come back with another ID.
    const QString oldId = sql("select ID from tariffe where Codice='LI00001'");
    openTariffs();
    click(m_screen, "BtnModifica");
    QCOMPARE(text(m_screen, "Ricarico"), QStringLiteral("10"));
    type(m_screen, "Descrizione", "Feriali d'inverno");
    type(m_screen, "Sconto", "7");
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(sql("select ID from tariffe where Codice='LI00001'"), oldId);
    QCOMPARE(sql("select Descrizione from tariffe where Codice='LI00001'"), QStringLiteral("Feriali d'inverno"));
    // The new discount goes to the service selected on opening, the first one, and the other row
    // is written back unchanged.
    QCOMPARE(storedRows("LI00001"), (QStringList{"PR00001:10.0:7.0", "PR00002:20.0:0.0"}));
    // Deleting the highlighted tariff takes its rows with it.
    QCOMPARE(list()->itemText(list()->selectedIndex()), QStringLiteral("LI00001"));
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select group_concat(Codice) from tariffe"), QStringLiteral("LI00002"));
    QCOMPARE(storedRows("LI00001"), QStringList{});
    QCOMPARE(storedRows("LI00002"), QStringList{"PR00001:1.0:1.0"});
    // After a delete the remaining tariff is highlighted, so the button works again without a new
    // choice in the list.
    click(m_screen, "BtnElimina");
    QCOMPARE(sql("select count(*) from tariffe"), QStringLiteral("0"));
    QCOMPARE(sql("select count(*) from tariffeprestazioni"), QStringLiteral("0"));
    QVERIFY(!isEnabled(m_screen, "BtnModifica"));
}

// The save writes the tariff and its rows as one unit: when one statement fails, the table must
// show the old description and both old rows.
void TstServices::refusedSaveKeepsTheOldTariff()
{
    addService("PR00001", "Uno", 10);
    addService("PR00002", "Due", 20);
    addTariff("LI00001", "Feriali", {{"PR00001", 10, 5}, {"PR00002", 20, 0}});
    openTariffs();
    click(m_screen, "BtnModifica");
    type(m_screen, "Descrizione", "Nuova");
    // Refuses the row of the second service alone, so the save can fail after part of its work is
    // done. A trigger that refused everything would not show whether earlier steps are taken back.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON tariffeprestazioni WHEN NEW.codicearticolo = 'PR00002' "
        "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;");
    click(m_screen, "BtnSalva");
    QVERIFY(tariffs()->editing());
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->last().prompt.contains(QStringLiteral("rifiutato")));
    QCOMPARE(text(m_screen, "Descrizione"), QStringLiteral("Nuova"));
    QCOMPARE(sql("select Descrizione from tariffe"), QStringLiteral("Feriali"));
    QCOMPARE(storedRows("LI00001"), (QStringList{"PR00001:10.0:5.0", "PR00002:20.0:0.0"}));
}

// The first service is selected as the card opens, so its prices show at once: 40, and 48,80 with
// VAT. For the second, 50 plus 20% is 60, less 10% is 54, and with 22% VAT 65,88.
void TstServices::tariffCardPricesOnScreen()
{
    addService("PR00001", "Uno", 40, 22);
    addService("PR00002", "Due", 50, 22);
    openTariffs();
    click(m_screen, "BtnNuovo");
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("40,00"));
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("48,80"));
    pickRow(list("ListView2"), 2);
    type(m_screen, "Ricarico", "20");
    type(m_screen, "Sconto", "10");
    QCOMPARE(text(m_screen, "Imponibile"), QStringLiteral("54,00"));
    QCOMPARE(text(m_screen, "Prezzofinale"), QStringLiteral("65,88"));
    // Letters are not typed: the discount stays.
    type(m_screen, "Sconto", "abc");
    QCOMPARE(text(m_screen, "Sconto"), QStringLiteral("10"));
    // The screen keeps one markup and one discount per service, in the order of the grid. What was
    // typed for the second service must leave the first at 0.
    QCOMPARE(tariffs()->sconti(), (QStringList{"0", "10"}));
    QCOMPARE(tariffs()->ricarichi(), (QStringList{"0", "20"}));
}

// With no service at all the grid is empty: leaving the boxes writes
// nothing, and the tariff is saved without rows.
void TstServices::tariffWithoutServices()
{
    openTariffs();
    click(m_screen, "BtnNuovo");
    QCOMPARE(list("ListView2")->itemCount(), 0);
    // Typing in a box and leaving it stores the value for the selected service. Here there is
    // none, so the lists must stay empty and not be written out of range.
    type(m_screen, "Ricarico", "5");
    type(m_screen, "Sconto", "x");
    type(m_screen, "Imponibile", "1");
    type(m_screen, "Prezzofinale", "2");
    QCOMPARE(tariffs()->ricarichi(), QStringList{});
    click(m_screen, "BtnSalva");
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(sql("select count(*) from tariffe"), QStringLiteral("1"));
    QCOMPARE(sql("select count(*) from tariffeprestazioni"), QStringLiteral("0"));
}

// Two ways for a delete to do nothing: the question is answered No, or no tariff is highlighted
// and the question does not come up at all.
void TstServices::tariffDeleteRefusedOrWithoutRow()
{
    addService("PR00001", "Uno", 10);
    addTariff("LI00001", "Feriali", {{"PR00001", 10, 5}});
    openTariffs();
    m_boxes->answerNext(plat::vbNo);
    click(m_screen, "BtnElimina");
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(sql("select count(*) from tariffe"), QStringLiteral("1"));
    clickTab(1);
    // Both are cleared because a list view keeps the current row apart from the selection, and
    // either could still name a tariff to delete.
    list()->clearSelection();
    list()->setCurrentIndex(QModelIndex());
    click(m_screen, "BtnElimina");
    QCOMPARE(m_boxes->count(), 1); // not even asked
    QCOMPARE(sql("select count(*) from tariffe"), QStringLiteral("1"));
    QCOMPARE(storedRows("LI00001"), QStringList{"PR00001:10.0:5.0"});
}

// ---- The picker -------------------------------------------------------------------

void TstServices::pickerFilters_data()
{
    // Each filter matches the beginning of its field, and with both filled in a service has to
    // meet both. The expected codes are in list order, with PR'11 first because an apostrophe
    // sorts before a digit.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("both empty") << "" << "" << QStringList{"PR'11", "PR00002", "PR00010"};
    QTest::newRow("code prefix") << "PR0" << "" << QStringList{"PR00002", "PR00010"};
    QTest::newRow("code with apostrophe") << "PR'" << "" << QStringList{"PR'11"};
    QTest::newRow("description with apostrophe") << "" << "Ripristino d'" << QStringList{"PR'11"};
    QTest::newRow("both") << "PR0001" << "Pul" << QStringList{"PR00010"};
    QTest::newRow("nothing") << "ZZ" << "" << QStringList{};
}

// The handler notes what the dialog shows and the checks follow once it has closed. In the picker
// FCommand2 applies the filter and BtnChiudi confirms the choice, while on the registry screen
// BtnChiudi closes the window.
void TstServices::pickerFilters()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QStringList, codes);
    addService("PR00010", "Pulizia", 10);
    addService("PR'11", "Ripristino d'archivio", 20);
    addService("PR00002", "Montaggio", 30);
    auto picker = create("BRT2Base.SelezionaPrestazioni");
    QVERIFY(picker);
    ModalDriver modal;
    QStringList shown, headers;
    QString caption;
    modal.onNext([&](QWidget* w) {
        caption = w->windowTitle();
        auto* lv = control<plat::ListView>(w, "ListView1");
        headers = QStringList{lv->columnHeaderText(0), lv->columnHeaderText(1)};
        type(w, "Codice", code);
        type(w, "DescrizioneEstesa", description);
        click(w, "FCommand2");
        shown = column(lv, 0);
        click(w, "BtnChiudi");
    });
    const bool confirmed = plat::callByName(picker.get(), "ShowSelectDialog").toBool();
    QCOMPARE(caption, QStringLiteral("Selezione prestazioni"));
    QCOMPARE(headers, (QStringList{"Codice", "Descrizione"}));
    QCOMPARE(shown, codes);
    // With no row left there is nothing to confirm, so the call reports false. value(0) then gives
    // an empty text instead of reading past the end of the list, which is the code expected.
    QCOMPARE(confirmed, !codes.isEmpty());
    QCOMPARE(prop(picker.get(), "Codice"), codes.value(0));
    QCOMPARE(m_boxes->count(), 0);
}

// Prices the service by the tariff chosen in the combo and not by the first one. The first would
// give 100 + 50 - 50 = 100, the second gives 100 + 20 - 10 = 110, so a wrong tariff shows.
void TstServices::pickerPricedByChosenTariff()
{
    addService("PR00001", "Pulizia", 80, 10);
    addService("PR00002", "Riparazione d'urgenza", 100, 22);
    addTariff("LI00001", "Feriali", {{"PR00002", 50, 50}});
    addTariff("LI00002", "Festivi", {{"PR00002", 20, 10}, {"PR00001", 25, 0}});
    auto picker = create("BRT2Base.SelezionaPrestazioni");
    ModalDriver modal;
    QStringList entries;
    modal.onNext([&](QWidget* w) {
        auto* combo = control<FCombo>(w, "FCombo1");
        for (int i = 0; i < combo->listCount(); ++i)
            entries << combo->List(i);
        QCOMPARE(combo->listIndex(), 0);
        // The combo counts from 0 and the list rows from 1, so this is the second tariff and the
        // next line picks the second service.
        combo->setListIndex(1);
        pickRow(control<plat::ListView>(w, "ListView1"), 2);
        click(w, "BtnChiudi");
    });
    QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    QCOMPARE(entries, (QStringList{"(Cod. LI00001) Feriali", "(Cod. LI00002) Festivi"}));
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("PR00002"));
    QCOMPARE(prop(picker.get(), "Descrizione"), QStringLiteral("Riparazione d'urgenza"));
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("110"));
    QCOMPARE(prop(picker.get(), "Sconto"), QStringLiteral("10"));
    QCOMPARE(prop(picker.get(), "Iva"), QStringLiteral("22"));
    // The unit is the same for every service here: addService stores none, and the picker supplies
    // Ore.
    QCOMPARE(prop(picker.get(), "UM"), QStringLiteral("Ore"));
    QCOMPARE(prop(picker.get(), "Listino"), QStringLiteral("(Cod. LI00002) Festivi"));
    QCOMPARE(prop(picker.get(), "CodiceListino"), QStringLiteral("LI00002"));
}

// The tariff has no row for the service, so the service's own 12,5 is taken with no discount. The
// tariff chosen is still reported.
void TstServices::pickerWithoutTariffRowPricesAtOwnPrice()
{
    addService("PR00001", "Pulizia", 12.5, 22);
    addTariff("LI00001", "Feriali", {});
    auto picker = create("BRT2Base.SelezionaPrestazioni");
    ModalDriver modal;
    modal.onNext([&](QWidget* w) { click(w, "BtnChiudi"); });
    QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("12,5"));
    QCOMPARE(prop(picker.get(), "Sconto"), QStringLiteral("0"));
    QCOMPARE(prop(picker.get(), "CodiceListino"), QStringLiteral("LI00001"));
}

// Shows one picker object three times: confirmed, cancelled, and confirmed with nothing listed.
// Callers must look at the result or at Codice, because the other values remain from the last
// confirmed choice.
void TstServices::pickerCancelEmptiesTheCodeOnly()
{
    addService("PR00001", "Pulizia", 100, 22);
    addTariff("LI00001", "Feriali", {{"PR00001", 20, 10}});
    addService("XX00001", "Altro", 1, 22);
    auto picker = create("BRT2Base.SelezionaPrestazioni");
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) {
            // Leaves the dialog filtered to one service, so that the next opening can show whether
            // the filter was cleared.
            type(w, "Codice", "PR");
            click(w, "FCommand2");
            click(w, "BtnChiudi");
        });
        QVERIFY(plat::callByName(picker.get(), "ShowSelectDialog").toBool());
    }
    {
        ModalDriver modal;
        QString filterLeft;
        int listed = -1, chosen = -1;
        modal.onNext([&](QWidget* w) {
            // Every opening starts afresh: empty filter, every service,
            // the first tariff.
            filterLeft = text(w, "Codice");
            listed = control<plat::ListView>(w, "ListView1")->itemCount();
            chosen = control<FCombo>(w, "FCombo1")->listIndex();
            type(w, "Codice", "PR");
            click(w, "FCommand1");
        });
        QVERIFY(!plat::callByName(picker.get(), "ShowSelectDialog").toBool());
        QCOMPARE(filterLeft, QString());
        // Both services are listed, though the last showing had been filtered down to PR00001.
        QCOMPARE(listed, 2);
        QCOMPARE(chosen, 0);
    }
    QCOMPARE(prop(picker.get(), "Codice"), QString());
    QCOMPARE(prop(picker.get(), "Descrizione"), QStringLiteral("Pulizia"));
    // Still the figure from the confirmed showing: 100 + 20 - 10.
    QCOMPARE(prop(picker.get(), "Imponibile"), QStringLiteral("110"));
    QCOMPARE(prop(picker.get(), "Listino"), QStringLiteral("(Cod. LI00001) Feriali"));
    // "Seleziona" over a filter that matched nothing is a cancel too.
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
    QCOMPARE(prop(picker.get(), "Descrizione"), QStringLiteral("Pulizia"));
}

// The article picker and the service picker keep their results in one shared place. What one
// writes the other reads, even when it is created later.
void TstServices::pickerSlotsSharedWithOtherPickers()
{
    // The cost is in two parts, 10 and 2.5, so that the 12,5 read further down can come from the
    // article alone.
    sql("insert into articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) "
        "values ('AR00001', 'Vite', 10, 2.5, 22, 'pz');");
    addService("PR00001", "Pulizia", 40, 10);
    auto article = create("BRT2Base.SelezionaArticoli");
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(plat::callByName(article.get(), "ShowSelectDialog").toBool());
    }
    auto service = create("BRT2Base.SelezionaPrestazioni");
    // The service picker has not been shown yet, and its code is already that of the chosen
    // article.
    QCOMPARE(prop(service.get(), "Codice"), QStringLiteral("AR00001"));
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(plat::callByName(service.get(), "ShowSelectDialog").toBool());
    }
    // The service writes its slots; the cost stays the article's.
    QCOMPARE(prop(article.get(), "Codice"), QStringLiteral("PR00001"));
    QCOMPARE(prop(article.get(), "UM"), QStringLiteral("Ore"));
    QCOMPARE(prop(service.get(), "Costo"), QStringLiteral("12,5"));
    // There is no tariff in this test, so the service's own price of 40 is used.
    QCOMPARE(prop(service.get(), "Imponibile"), QStringLiteral("40"));
    // The published member order: Main, ShowSelectDialog, the slots, and
    // VListino last.
    const QMetaObject* mo = service->metaObject();
    // The walk starts after the properties every QObject has, such as objectName, so that the
    // picker's own are compared, in the order they are declared.
    QStringList names;
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    QCOMPARE(names, (QStringList{"Codice", "Descrizione", "Costo", "Imponibile", "Iva", "Sconto", "UM", "Listino",
                                 "CodiceListino", "VListino"}));
    QStringList methods;
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i)
        methods << QString::fromLatin1(mo->method(i).name());
    // Only the first two are compared: the list may go on with other methods, but callers that go
    // by position find these two at the front.
    QCOMPARE(methods.mid(0, 2), (QStringList{"Main", "ShowSelectDialog"}));
    QVariantList args{QVariant(7)};
    plat::callByName(service.get(), "Main", args);
    // The picker's Main leaves its argument as it was, while the screen modules put their window's
    // handle there.
    QCOMPARE(args.at(0), QVariant(7));
    // VListino hides the combo for the next showing, which keeps the dialog.
    plat::setProperty(service.get(), "VListino", false);
    ModalDriver modal;
    bool comboShown = true;
    modal.onNext([&](QWidget* w) {
        // Read while the dialog is up: a child of a closed window reports itself as not visible in
        // any case, which would make the check pass for nothing.
        comboShown = control(w, "FCombo1")->isVisible();
        click(w, "FCommand1");
    });
    plat::callByName(service.get(), "ShowSelectDialog");
    QVERIFY(!comboShown);
}

// Creates the application object, runs the slots and returns the number of failures as the exit
// code. The moc file comes after it because the class is declared in a source file and not in a
// header.
QTEST_MAIN(TstServices)
#include "tst_services.moc"
