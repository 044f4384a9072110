// The stock movement register driven through its real controls over a
// private database: the list and its pages, entering a movement (cause,
// article pick, price lists, typed quantity and the stock arithmetic),
// saving the movement with the article's stock, the refusals, deleting,
// and closing.
#include "base/articles/ArticlePicker.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "base/tests/ClassTesting.h"
#include "base/warehouse/StockArithmetic.h"
#include "base/warehouse/ColumnPrint.h"
#include "base/warehouse/Inventory.h"
#include "base/warehouse/OutOfStock.h"
#include "base/warehouse/StockMovements.h"
#include "base/warehouse/WarehouseModules.h"
#include "framework/access/Texts.h"
#include "framework/access/RowStream.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/AppearanceSettings.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>

using namespace BRT2Base;
using namespace plat::testing;

// Each data row starts from a private folder and fresh recorders. Articles, causes and movements
// are normally stored before open(), because the screen fills its lists from them; later SQL plays
// the part of another workstation.
class TstWarehouse : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Answers a question with Yes unless a test queues another answer, so a click on BtnElimina
    // goes through without further setup.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<ModalDriver> m_modals;
    // Not owned here. It is valid from open() until the screen is closed or cleanup() runs.
    StockMovements* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // An article on the given lists (markup, discount), with its stock.
    void addArticle(const QString& code, const QString& description, double stock, double cost, double vat,
                    const QList<std::pair<double, double>>& lists = {{30, 10}})
    {
        // The thresholds are fixed at minimum 1, reorder 5 and maximum 50, and the other costs at
        // 0, so prices depend on the cost alone. The later arg() calls search text that already
        // holds the code and the description, so neither may contain a percent sign followed by a
        // digit.
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza, [Scorta minima], [Scorta massima], "
                           "riordino, [Costo base], [costo altri elementi], Iva) values ('%1','%2',%3,1,50,5,%4,0,%5);")
                .arg(q(code), q(description))
                .arg(stock)
                .arg(cost)
                .arg(vat));
        // Lists are named by position, L1, L2 and so on, so two articles in one test share L1. An
        // empty argument leaves the article on no price list at all.
        int n = 0;
        for (const auto& [markup, discount] : lists) {
            const QString list = QStringLiteral("L%1").arg(++n);
            // The price list is created the first time it is needed and reused for the next
            // article, which adds only its own markup and discount.
            if (sql(QStringLiteral("select count(*) from Listini where Codice='%1'").arg(list)) == QLatin1String("0"))
                sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('%1','Listino %1');").arg(list));
            sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) "
                               "values ('%1','%2',%3,%4);")
                    .arg(list, q(code))
                    .arg(markup)
                    .arg(discount));
        }
    }
    void addCauses()
    {
        // The order fixes the indexes chooseCause() takes: 0 is a load, 1 an unload, 2 a load
        // whose text has an apostrophe.
        sql("insert into CausaliDiMagazzino (CaricoScarico, Descrizione) values ('Carico', 'Acquisto'), "
            "('Scarico', 'Vendita'), ('Carico', 'Reso d''uso');");
    }
    void addMovements(int n)
    {
        // Movement i gets code A followed by i in five digits and the quantity i, so movement 3 is
        // A00003 with quantity 3. The price columns stay empty.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into MagazzinoC (data, causale, codice, descrizione, [quantità]) "
                           "select '2026-01-01', '(Carico) Acquisto', printf('A%05d', i), 'x', i from k;")
                .arg(n));
    }
    void open()
    {
        // The function also hands out a screen that already exists, and with false as argument it
        // does not make a new one; refusals() uses that to see whether the screen is still open.
        m_screen = FMagazzinoC();
        m_screen->show();
        QTest::qWait(0);
    }
    plat::ListView* list(const char* name = "ListView1")
    {
        return control<plat::ListView>(m_screen, QString::fromLatin1(name));
    }
    void clickTab(int index)
    {
        auto* tabs = m_screen->findChild<TabStrip*>("TabStrip1");
        // tabRect() counts from 0 and the callers from 1: 1 is the list, 2 the card.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    QString t(const char* name) { return text(m_screen, QString::fromLatin1(name)); }
    // The index counts from 0, unlike the tabs and the list rows, which count from 1.
    void chooseCause(int index) { control<FCombo>(m_screen, "TxtCausale")->setListIndex(index); }
    // Picks code in the article picker (cancels with an empty code).
    void pick(const QString& code)
    {
        // The handler is queued before Command5 is clicked, since it has to work the picker while
        // that dialog is open. The code is captured by value because the handler runs later, from
        // inside the recorder.
        m_modals->onNext([code](QWidget* dialog) {
            if (code.isEmpty()) {
                click(dialog, QStringLiteral("FCommand1"));
                return;
            }
            auto* articles = control<plat::ListView>(dialog, QStringLiteral("ListView1"));
            for (int i = 1; i <= articles->itemCount(); ++i)
                if (articles->itemText(i) == code)
                    pickRow(articles, i);
            click(dialog, QStringLiteral("BtnChiudi"));
        });
        click(m_screen, QStringLiteral("Command5"));
        settle();
    }
    // A new load of article Q1, of which 10 are in stock.
    void newLoadOfTen()
    {
        // Causes and article are stored first, then the screen is opened on a new card with the
        // load chosen and the article picked. The caller starts with quantity 0 and stock 10.
        addCauses();
        addArticle(QStringLiteral("Q1"), QStringLiteral("Q"), 10, 10, 22);
        open();
        click(m_screen, "BtnNuovo");
        chooseCause(0);
        pick(QStringLiteral("Q1"));
    }
    // Types into the quantity one key at a time, as the user does.
    void typeQuantity(const QString& keys) { typeStaying(control(m_screen, "Quantita"), keys); }
    QString movements()
    {
        return sql("select group_concat(r, ' | ') from (select data || ';' || causale || ';' || codice || ';' || "
                   "descrizione || ';' || [quantità] || ';' || [costo di acquisto] || ';' || imponibile || ';' || "
                   "iva || ';' || [codice listino] as r from MagazzinoC order by ID)");
    }

private slots:
    // The folder comes first, so the database is there for whatever follows.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_modals = std::make_unique<ModalDriver>();
        resetSharedModule();
    }
    void cleanup()
    {
        // The screens and pickers go before the recorders and the folder, so anything they do
        // while closing still finds a database and a recorder for its messages. Resetting in
        // another order would take these away from under them.
        resetWarehouseScreens();
        SelezionaArticoli::resetLoaded();
        resetLoadedPickers();
        m_screen = nullptr;
        m_modals.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    void stockArithmetic_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("capped");
        QTest::addColumn<QString>("after");
        // A cause reading "(Carico)" adds, any other text subtracts, and only an unload is capped
        // at the stock. The cap and the new stock are worked out separately from the quantity
        // passed in.
        QTest::newRow("load") << "(Carico) Acquisto" << "3" << "10" << "3" << "13";
        QTest::newRow("unload") << "(Scarico) Vendita" << "3" << "10" << "3" << "7";
        // The capped quantity is 5, but stockAfter is given the uncapped 8 and returns 5 - 8 = -3.
        QTest::newRow("unload over stock") << "(Scarico) Vendita" << "8" << "5" << "5" << "-3";
        // The cap is the smaller of quantity and stock even below zero, so 1 against -2 gives -2.
        QTest::newRow("negative stock") << "(Scarico) Vendita" << "1" << "-2" << "-2" << "-3";
        QTest::newRow("fraction") << "(Carico) Acquisto" << "1" << "12,5" << "1" << "13,5";
        // In lower case the text is not recognised as a load, so 4 goes down to 3.
        QTest::newRow("case matters") << "(carico) x" << "1" << "4" << "1" << "3";
        // Subtracted like an unload, 4 - 9 = -5, yet the quantity stays 9 because the cap belongs
        // to "(Scarico)" alone.
        QTest::newRow("other cause never capped") << "Rettifica" << "9" << "4" << "9" << "-5";
        // An empty stock is none: the level shown counts from 0.
        QTest::newRow("no stock") << "(Carico) Acquisto" << "2" << "" << "2" << "2";
        // A stock that is text gives no result, which the test reads as an empty string. The
        // quantity passes uncapped because the cause is a load.
        QTest::newRow("stock no number") << "(Carico) Acquisto" << "2" << "abc" << "2" << "";
        // The result is written out in full with a decimal comma, not in exponent form.
        QTest::newRow("tiny stock") << "(Carico) Acquisto" << "2" << "1E-07" << "2" << "2,0000001";
    }
    void stockArithmetic()
    {
        QFETCH(QString, cause);
        QFETCH(QString, quantity);
        QFETCH(QString, before);
        QFETCH(QString, capped);
        QFETCH(QString, after);
        QCOMPARE(cappedQuantity(cause, quantity, before), capped);
        QCOMPARE(stockAfter(cause, quantity, before).value_or(QString()), after);
        // Markup and discount are both taken on the cost: 10 + 3 - 1 = 12. Applied one after the
        // other they would give 11.7.
        QCOMPARE(listPrice(10, 30, 10), 12.0);
    }

    void emptyRegister()
    {
        addCauses();
        open();
        QCOMPARE(list()->itemCount(), 0);
        QVERIFY(!isEnabled(m_screen, "Command2"));
        QVERIFY(!isEnabled(m_screen, "Command1"));
        QCOMPARE(t("CodiceArticolo"), QString());
        // With no movement to delete the button does nothing at all; not even the question
        // appears.
        click(m_screen, "BtnElimina");
        QCOMPARE(m_boxes->count(), 0);
        // The box joins the two columns as "(kind) description" and keeps the stored order, which
        // the indexes used by chooseCause() rely on.
        QCOMPARE(items(control<QWidget>(m_screen, "TxtCausale")),
                 (QStringList{"(Carico) Acquisto", "(Scarico) Vendita", "(Carico) Reso d'uso"}));
    }

    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("pageSizes");
        // A page that is exactly full must not offer an empty second one, so Command2 has to be
        // off.
        QTest::newRow("500") << 500 << QList<int>{500};
        // One row past the limit makes a second page holding that row alone.
        QTest::newRow("501") << 501 << QList<int>{500, 1};
        QTest::newRow("1200") << 1200 << QList<int>{500, 500, 200};
    }
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, pageSizes);
        addMovements(rows);
        open();
        clickTab(1);
        QStringList seen;
        for (int p = 0; p < pageSizes.size(); ++p) {
            QCOMPARE(list()->itemCount(), pageSizes.at(p));
            QCOMPARE(isEnabled(m_screen, "Command1"), p > 0);
            // There is a way forward as long as another page follows, checked on each page before
            // moving on.
            QCOMPARE(isEnabled(m_screen, "Command2"), p + 1 < pageSizes.size());
            // Column 2, counted from 0, holds the article's code.
            seen << column(list(), 2);
            if (p + 1 < pageSizes.size())
                click(m_screen, "Command2");
        }
        // Every movement once, in code order.
        QCOMPARE(seen.size(), rows);
        QCOMPARE(seen.first(), QStringLiteral("A00001"));
        QCOMPARE(seen.last(), QStringLiteral("A%1").arg(rows, 5, 10, QLatin1Char('0')));
        if (pageSizes.size() > 1) {
            click(m_screen, "Command1");
            // One page back from the last. With three pages this is the second, 500 * 1 + 1 =
            // A00501; with two it is the first, A00001.
            QCOMPARE(list()->itemText(1, 2), QStringLiteral("A%1").arg(500 * (pageSizes.size() - 2) + 1, 5, 10,
                                                                       QLatin1Char('0')));
            // Going to the card and back fills the list from its first page again, whichever page
            // was shown before.
            clickTab(2);
            clickTab(1);
            QCOMPARE(list()->itemText(1, 2), QStringLiteral("A00001"));
            QVERIFY(!isEnabled(m_screen, "Command1"));
            QVERIFY(isEnabled(m_screen, "Command2"));
        }
    }

    // Entering and saving a movement: what is stored, the article's new
    // stock, the card and the list afterwards.
    void saveMovement_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("stock");
        // The stock expected starts from 10: 10 + 3 for the load, 10 - 4 for the unload, 10 + 1
        // for the third cause, which is a load too.
        QTest::newRow("load") << 0 << "3" << "3" << "13";
        QTest::newRow("unload") << 1 << "4" << "4" << "6";
        QTest::newRow("cause with apostrophe") << 2 << "1" << "1" << "11";
    }
    void saveMovement()
    {
        QFETCH(int, cause);
        QFETCH(QString, keys);
        QFETCH(QString, quantity);
        QFETCH(QString, stock);
        addCauses();
        // Code and description both carry an apostrophe, so each statement the screen builds from
        // them has to escape it.
        addArticle(QStringLiteral("B'2"), QStringLiteral("Vite d'acciaio"), 10, 10, 20);
        // Three movements are there already, which makes the saved one row 4 of the list.
        addMovements(3);
        open();
        click(m_screen, "BtnNuovo");
        QVERIFY(!isEnabled(m_screen, "BtnNuovo"));
        QCOMPARE(t("Quantita"), QStringLiteral("0"));
        chooseCause(cause);
        pick(QStringLiteral("B'2"));
        QCOMPARE(t("CodiceArticolo"), QStringLiteral("B'2"));
        // Quantity is still 0, so the stock shown is the article's own.
        QCOMPARE(t("Giacenza"), QStringLiteral("10"));
        // 10 + 30 % - 10 % of the cost makes 12,00. With VAT at 20 % that adds 2,40 and gives the
        // 14,40 checked next.
        QCOMPARE(rows(list("ListView2")), (QList<QStringList>{{"Listino L1", "12,00"}}));
        QCOMPARE(t("FText1"), QStringLiteral("14,40"));
        QCOMPARE(t("Iva"), QStringLiteral("2,40"));
        // The picked price is multiplied by the quantity, which is still 0.
        QCOMPARE(t("Totale"), QStringLiteral("0,00"));
        typeQuantity(keys);
        QCOMPARE(t("Quantita"), quantity);
        // This is the stock as it would stand after the movement; the article's row does not
        // change until "Salva".
        QCOMPARE(t("Giacenza"), stock);
        // The totals follow the quantity typed after the pick.
        QCOMPARE(t("Totale"), plat::formatNumber(quantity.toDouble() * 12));
        QCOMPARE(t("TotaleIva"), plat::formatNumber(quantity.toDouble() * 14.4));
        // Read before saving, so the stored date is compared with what the card showed while the
        // movement was being entered.
        const QString date = t("Data");
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!isEnabled(m_screen, "BtnSalva"));
        const QString causeText = items(control<QWidget>(m_screen, "TxtCausale")).at(cause);
        QCOMPARE(sql("select causale from MagazzinoC where codice='B''2'"), causeText);
        // SQLite returns the quantity as a real such as 3.0, so numbers are compared instead of
        // texts.
        QCOMPARE(sql("select [quantità] from MagazzinoC where codice='B''2'").toDouble(), plat::parseNumber(quantity).value());
        QCOMPARE(sql("select descrizione from MagazzinoC where codice='B''2'"), QStringLiteral("Vite d'acciaio"));
        // What each column holds: [codice listino] the list price 12, imponibile the price with
        // VAT 14.4, iva the rate 20, [costo di acquisto] the base cost 10. documentMovementCard()
        // reads the same columns back into the card.
        QCOMPARE(sql("select [codice listino] || '/' || imponibile || '/' || iva || '/' || [costo di acquisto] "
                     "from MagazzinoC where codice='B''2'"),
                 QStringLiteral("12.0/14.4/20.0/10.0"));
        QCOMPARE(sql("select data from MagazzinoC where codice='B''2'"),
                 plat::storedDate(date)->toString());
        QCOMPARE(sql("select giacenza from articoli where Codice='B''2'").toDouble(), plat::parseNumber(stock).value());
        // The list shows the saved movement highlighted, and it is current.
        QCOMPARE(list()->selectedIndex(), 4);
        QCOMPARE(list()->itemText(4, 2), QStringLiteral("B'2"));
        // The current ID has to follow the highlight, since "Elimina" further down acts on the
        // current movement.
        QCOMPARE(m_screen->currentId(), sql("select ID from MagazzinoC where codice='B''2'").toLongLong());
        clickTab(2);
        QCOMPARE(t("CodiceArticolo"), QStringLiteral("B'2"));
        QCOMPARE(t("Quantita"), quantity);
        // Deleting it leaves the stock alone.
        click(m_screen, "BtnElimina");
        // The question names the movement: its date, cause, article, quantity.
        QVERIFY2(m_boxes->last().prompt.startsWith(QStringLiteral("Si desidera eliminare il record selezionato?\n"))
                     && m_boxes->last().prompt.contains(QStringLiteral(" - B'2 - ") + quantity + QStringLiteral(" - ")),
                 qPrintable(m_boxes->last().prompt));
        // Only the saved movement goes; the three stored at the start remain. The stock still has
        // the value the save gave it, so a deletion does not undo the movement's effect.
        QCOMPARE(sql("select count(*) from MagazzinoC where codice='B''2'"), QStringLiteral("0"));
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("3"));
        QCOMPARE(sql("select giacenza from articoli where Codice='B''2'").toDouble(), plat::parseNumber(stock).value());
    }

    // A stock changed elsewhere between the pick and "Salva" is kept.
    void saveUsesTheStockAsItStands()
    {
        addCauses();
        addArticle(QStringLiteral("C1"), QStringLiteral("Cavo"), 10, 10, 22);
        open();
        click(m_screen, "BtnNuovo");
        // No cause is chosen here: a new card already behaves as a load, as the 13 below shows.
        pick(QStringLiteral("C1"));
        typeQuantity(QStringLiteral("3"));
        QCOMPARE(t("Giacenza"), QStringLiteral("13"));
        // Changes the article after the card has computed its 13.
        sql("update articoli set giacenza=20 where Codice='C1'");
        click(m_screen, "BtnSalva");
        // The saved stock is 20 + 3 and not the 13 on the card, so "Salva" applies the quantity to
        // the stock as stored at that moment.
        QCOMPARE(sql("select giacenza from articoli where Codice='C1'"), QStringLiteral("23.0"));
    }

    // A movement the database refuses leaves no trace and keeps the card.
    void failedSaveWritesNothing()
    {
        addCauses();
        addArticle(QStringLiteral("C1"), QStringLiteral("Cavo"), 10, 10, 22);
        // Refuses the change to the article but not the insert of the movement. That MagazzinoC is
        // empty afterwards shows that the two writes stand or fall together.
        sql("create trigger refuse before update on articoli begin select raise(abort, 'bloccato'); end;");
        open();
        click(m_screen, "BtnNuovo");
        pick(QStringLiteral("C1"));
        typeQuantity(QStringLiteral("3"));
        click(m_screen, "BtnSalva");
        QVERIFY(m_boxes->count() > 0);
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("0"));
        QCOMPARE(sql("select giacenza from articoli where Codice='C1'"), QStringLiteral("10.0"));
        // The card stays in edit, so the user can try again without typing the movement anew.
        QVERIFY(isEnabled(m_screen, "BtnSalva"));
        // An ID of 0 stands for no current movement: the new one was never stored.
        QCOMPARE(m_screen->currentId(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("withArticle");
        QTest::newRow("no article") << false;
        QTest::newRow("article on no list") << true;
    }
    void refusals()
    {
        QFETCH(bool, withArticle);
        addCauses();
        // The empty list of price lists leaves N1 without a price, which leads to the same refusal
        // as picking no article.
        addArticle(QStringLiteral("N1"), QStringLiteral("Senza listino"), 5, 10, 22, {});
        open();
        click(m_screen, "BtnNuovo");
        if (withArticle)
            pick(QStringLiteral("N1"));
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Nessun listino presente.\nInserire l'articolo in un listino "
                                                         "(Magazzino, \"Listini\") e premere di nuovo \"Salva\"."));
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("0"));
        QVERIFY(isEnabled(m_screen, "BtnSalva"));
        // Closing is refused while editing, allowed after "Annulla".
        click(m_screen, "BtnChiudi");
        settle();
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("I dati non sono stati salvati.\n"
                                                        "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        // Called with false the function returns the screen if there is one and makes none, so a
        // result here means that closing was refused.
        QVERIFY(FMagazzinoC(false));
        click(m_screen, "BtnAnnulla");
        // With the edit discarded the screen closes, and m_screen must not be used after this
        // point.
        click(m_screen, "BtnChiudi");
        settle();
        QVERIFY(!FMagazzinoC(false));
    }

    // A quantity in another form or a date that is no date is refused
    // before the movement is written or the stock moves.
    void typedValuesRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("refusal");
        // The decimal mark is the comma, so 1.5 is refused and not read as 15 or as one and a
        // half.
        QTest::newRow("dot as decimal") << "1.5" << "14/12/2026"
                                        << "Il campo \"Quantità\" non contiene un numero valido.";
        // One digit past fifteen, the number of significant decimal digits a double keeps
        // reliably.
        QTest::newRow("sixteen digits") << "1234567890123456" << "14/12/2026"
                                        << "Il campo \"Quantità\" ammette al massimo 15 cifre significative.";
        QTest::newRow("empty date") << "3" << "" << "Il campo \"Data\" non può restare vuoto.\nScrivere una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
        QTest::newRow("impossible date") << "3" << "31/02/2026" << "La data inserita non è valida.\nScrivere nel campo \"Data\" una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
    }
    void typedValuesRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, date);
        QFETCH(QString, refusal);
        // Cause, article and stock are in order, so a refusal can come only from the two values
        // typed next.
        newLoadOfTen();
        typeQuantity(quantity);
        QCOMPARE(t("Quantita"), quantity);
        type(m_screen, "Data", date);
        // Leaving a box can already bring up a message, so the test counts from here and expects
        // exactly one more from "Salva".
        const int before = m_boxes->count();
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), before + 1);
        // Only the beginning is compared, because the message may go on after it.
        QVERIFY2(m_boxes->last().prompt.startsWith(refusal), qPrintable(m_boxes->last().prompt));
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("0"));
        QCOMPARE(sql("select giacenza from articoli where Codice='Q1'"), QStringLiteral("10.0"));
        QVERIFY(isEnabled(m_screen, "BtnSalva"));
    }

    // The quantity's "0" is replaced by the first key typed, whether the
    // box is entered by a click or by Tab.
    void quantityPlaceholderTakesTheFirstKey_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        // Had the "0" stayed, the keys would have given 05 or 50. The column returns a real, hence
        // 5.0.
        QTest::newRow("click, 5") << false << "5" << "5.0";
        // The comma typed is the decimal mark on the screen; the database holds the number 1.5.
        QTest::newRow("click, 1,50") << false << "1,50" << "1.5";
        QTest::newRow("Tab, 5") << true << "5" << "5.0";
    }
    void quantityPlaceholderTakesTheFirstKey()
    {
        QFETCH(bool, byTab);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        newLoadOfTen();
        QWidget* box = control(m_screen, "Quantita");
        QCOMPARE(t("Quantita"), QStringLiteral("0"));
        // The box is entered in two ways because selecting its content on a click and on Tab are
        // separate paths, and the first key has to replace the "0" in both.
        if (byTab)
            focusByTab(box);
        else
            focusByClick(box);
        keyStrokes(box, keys);
        // Leaving the box before "Salva" runs its check on leaving as well, which must accept the
        // value without a message.
        leaveByTab(box);
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql("select [quantità] from MagazzinoC"), stored);
    }

    void quantityTyping_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("after");
        // What is typed stays as typed; the stock after follows it.
        QTest::newRow("unload past the stock") << 5.0 << 1 << "8" << "8" << "-3";
        QTest::newRow("unload from nothing") << 0.0 << 1 << "3" << "3" << "-3";
        // A stock already below zero goes further down: -2 - 4 = -6.
        QTest::newRow("negative stock") << -2.0 << 1 << "4" << "4" << "-6";
        QTest::newRow("fractional stock") << 12.5 << 0 << "1" << "1" << "13,5";
        // The x is dropped as it is typed, so quantity and stock follow the 2 alone.
        QTest::newRow("letter refused") << 10.0 << 0 << "2x" << "2" << "12";
        // Both zeros typed are kept as text and count as 0, so the stock stays at 10.
        QTest::newRow("double zero") << 10.0 << 0 << "00" << "00" << "10";
    }
    void quantityTyping()
    {
        QFETCH(double, stock);
        QFETCH(int, cause);
        QFETCH(QString, keys);
        QFETCH(QString, quantity);
        // The stock after the movement is checked as displayed; these rows never press "Salva", so
        // going below zero is allowed here.
        QFETCH(QString, after);
        addCauses();
        addArticle(QStringLiteral("Q1"), QStringLiteral("Q"), stock, 10, 22);
        open();
        click(m_screen, "BtnNuovo");
        chooseCause(cause);
        pick(QStringLiteral("Q1"));
        typeQuantity(keys);
        QCOMPARE(t("Quantita"), quantity);
        QCOMPARE(t("Giacenza"), after);
    }

    // An unload past the stock is named when the quantity is left and
    // refused at "Salva": nothing is stored, the stock stays, and the
    // quantity stays as typed.
    void unloadPastTheStockIsRefused()
    {
        addCauses();
        addArticle(QStringLiteral("U1"), QStringLiteral("U"), 10, 10, 22);
        open();
        click(m_screen, "BtnNuovo");
        chooseCause(1);
        pick(QStringLiteral("U1"));
        QWidget* box = control(m_screen, "Quantita");
        typeQuantity(QStringLiteral("12"));
        QCOMPARE(t("Quantita"), QStringLiteral("12"));
        QCOMPARE(t("Giacenza"), QStringLiteral("-2"));
        // Drops anything recorded so far, so the single box counted next comes from leaving the
        // quantity.
        m_boxes->clear();
        leaveByTab(box);
        // The 10 named is the article's stock, the most an unload may take out.
        const QString named = QStringLiteral("Il campo \"Quantità\" non può superare 10.");
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.startsWith(named), qPrintable(m_boxes->last().prompt));
        QCOMPARE(t("Quantita"), QStringLiteral("12"));
        m_boxes->clear();
        // The check runs again at "Salva", because the value was left in the box after the first
        // message.
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.startsWith(named), qPrintable(m_boxes->last().prompt));
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("0"));
        QCOMPARE(sql("select giacenza from articoli where codice='U1'"), QStringLiteral("10.0"));
        QCOMPARE(t("Quantita"), QStringLiteral("12"));
        QVERIFY(isEnabled(m_screen, "BtnSalva"));
        // Within the stock it is stored.
        typeQuantity(QStringLiteral("10"));
        // 10 out of 10 is the limit itself and is accepted: nothing is reported and the stock ends
        // at 0.
        leaveByTab(box);
        m_boxes->clear();
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql("select giacenza from articoli where codice='U1'"), QStringLiteral("0.0"));
    }

    // Switching the cause reworks the stock and caps an unload.
    void causeSwitch()
    {
        addCauses();
        // Three price lists on a cost of 10: 10 + 3 - 1 = 12, 10 unchanged, and 10 + 5 = 15.
        addArticle(QStringLiteral("S1"), QStringLiteral("S"), 10, 10, 20, {{30, 10}, {0, 0}, {50, 0}});
        open();
        click(m_screen, "BtnNuovo");
        pick(QStringLiteral("S1"));
        QCOMPARE(column(list("ListView2"), 1), (QStringList{"12,00", "10,00", "15,00"}));
        // As a load the 12 is free of any limit and brings the stock to 22.
        typeQuantity(QStringLiteral("12"));
        QCOMPARE(t("Giacenza"), QStringLiteral("22"));
        chooseCause(1);
        // Switching to the unload lowers the 12 to the 10 in stock. Typing behaves differently:
        // there the quantity stays as typed and the stock shown goes negative.
        QCOMPARE(t("Quantita"), QStringLiteral("10"));
        QCOMPARE(t("Giacenza"), QStringLiteral("0"));
        // Choosing a list prices the quantity, never accumulating.
        for (int row : {3, 2}) {
            // Each row is picked twice, so a total added up instead of computed afresh would come
            // out too high.
            pickRow(list("ListView2"), row);
            pickRow(list("ListView2"), row);
        }
        // The second list was picked last: 10,00 plus 20 % is 12,00 for one piece, and ten pieces
        // make 100,00 and 120,00.
        QCOMPARE(t("FText1"), QStringLiteral("12,00"));
        QCOMPARE(t("Totale"), QStringLiteral("100,00"));
        QCOMPARE(t("TotaleIva"), QStringLiteral("120,00"));
        // A cancelled pick changes nothing.
        pick(QString());
        // The picker was closed with its cancel button, so article and capped quantity are as
        // before.
        QCOMPARE(t("CodiceArticolo"), QStringLiteral("S1"));
        QCOMPARE(t("Quantita"), QStringLiteral("10"));
    }

    // An article picked after one at 22 %: its own rate counts, an empty
    // one as 0, and nothing of the article before stays (an article on no
    // price list has no prices). Saved, the movement shows the same
    // figures again.
    void pickedArticleWithoutARate_data()
    {
        QTest::addColumn<QString>("rate"); // the article's Iva as stored
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QStringList>("figures"); // Iva, Totale, TotaleIva, FText1
        QTest::addColumn<QString>("stored"); // list price / price with VAT / rate
        // Two pieces at 12,00 without VAT: the totals with and without it are equal.
        const QStringList untaxed{"0,00", "24,00", "24,00", "12,00"};
        // The missing rate counts as 0 in the figures but is stored as NULL in the movement, not
        // as 0.
        QTest::newRow("rate NULL") << "NULL" << true << untaxed << "12.0/12.0/NULL";
        // 4 % of 12,00 is 0,48, so one piece costs 12,48 and two 24,96.
        QTest::newRow("rate 4") << "4" << true << QStringList{"0,48", "24,00", "24,96", "12,48"} << "12.0/12.48/4.0";
        // Nothing is expected as stored because the test ends before saving this row: "Salva"
        // refuses an article on no price list.
        QTest::newRow("on no price list") << "22" << false << QStringList{"", "", "", ""} << QString();
    }
    void pickedArticleWithoutARate()
    {
        QFETCH(QString, rate);
        QFETCH(bool, listed);
        QFETCH(QStringList, figures);
        QFETCH(QString, stored);
        addCauses();
        addArticle(QStringLiteral("R1"), QStringLiteral("Con Iva"), 10, 10, 22);
        // Both articles start at 22 % and share list L1; the rate is changed in the statement that
        // follows.
        addArticle(QStringLiteral("N1"), QStringLiteral("Senza Iva"), 10, 10, 22,
                   listed ? QList<std::pair<double, double>>{{30, 10}} : QList<std::pair<double, double>>{});
        // Set by a separate statement because addArticle() takes the rate as a number and cannot
        // pass NULL.
        sql(QStringLiteral("update articoli set Iva = %1 where Codice = 'N1'").arg(rate));
        // A movement at 22 % stored before.
        sql("insert into MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, "
            "iva, [codice listino]) values ('2026-03-02', '(Carico) Acquisto', 'A0', 'Prima', 2, 10, 14.64, 22, 12);");
        // The order of the four boxes matches the figures column of the data table.
        const auto shown = [&] { return QStringList{t("Iva"), t("Totale"), t("TotaleIva"), t("FText1")}; };
        // 10 + 30 % - 10 % = 12,00; VAT 22 % 2,64; two of them.
        const QStringList taxed{"2,64", "24,00", "29,28", "14,64"};
        open();
        click(m_screen, "BtnNuovo");
        chooseCause(0);
        // Typed before the first pick, so the totals have to be worked out when the article
        // arrives and again when the second one replaces it.
        typeQuantity(QStringLiteral("2"));
        pick(QStringLiteral("R1"));
        QCOMPARE(shown(), taxed);
        // Picked on top of R1 on the same card; any figure left over from the 22 % article would
        // show up here.
        pick(QStringLiteral("N1"));
        QCOMPARE(t("CodiceArticolo"), QStringLiteral("N1"));
        QCOMPARE(shown(), figures);
        if (!listed)
            return;
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        // quote() turns a NULL rate into the text NULL. Joined directly, a NULL would make the
        // whole result NULL.
        QCOMPARE(sql("select [codice listino] || '/' || imponibile || '/' || quote(iva) from MagazzinoC "
                     "where codice = 'N1'"),
                 stored);
        // The stored movement shown after the one at 22 %.
        const auto show = [&](const QString& code) {
            // The movement is reached as a user would, by picking its row in the list and going
            // back to the card, so the figures are rebuilt from what is stored.
            clickTab(1);
            for (int row = 1; row <= list()->itemCount(); ++row)
                if (list()->itemText(row, 2) == code)
                    pickRow(list(), row);
            clickTab(2);
            QCOMPARE(t("CodiceArticolo"), code);
        };
        // A0 at 22 % is shown first on purpose: N1 comes after it and must not keep any of its
        // figures.
        show(QStringLiteral("A0"));
        QCOMPARE(shown(), taxed);
        show(QStringLiteral("N1"));
        QCOMPARE(shown(), figures);
    }

    // A movement written by the documents shows its own cause and prices.
    void documentMovementCard()
    {
        addCauses();
        addArticle(QStringLiteral("D1"), QStringLiteral("Disco"), 7, 10, 22);
        // The cause is not among those addCauses() stores, imponibile is 0 and the list price is
        // 50.
        sql("insert into MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, "
            "iva, [codice listino]) values ('2026-03-02', '(Scarico) Fattura', 'D1', 'Disco', 2, 10, 0, 22, 50);");
        open();
        QCOMPARE(t("Data"), QStringLiteral("02/03/2026"));
        QCOMPARE(t("TxtCausale"), QStringLiteral("(Scarico) Fattura"));
        // A stored movement shows the article's stock as it stands, 7, without taking its quantity
        // off again.
        QCOMPARE(t("Giacenza"), QStringLiteral("7"));
        // 22 % of 50 is 11, so one piece costs 61 and two make 100 and 122. The card works these
        // out from list price and rate; the stored imponibile of 0 plays no part.
        QCOMPARE(t("Iva"), QStringLiteral("11,00"));
        QCOMPARE(t("Totale"), QStringLiteral("100,00"));
        QCOMPARE(t("TotaleIva"), QStringLiteral("122,00"));
        QCOMPARE(t("FText1"), QStringLiteral("61,00"));
    }

    // "Elimina" deletes the highlighted movement, and the highlight follows.
    void deleteTheHighlightedRow()
    {
        addMovements(4);
        open();
        clickTab(1);
        pickRow(list(), 3);
        click(m_screen, "BtnElimina");
        QCOMPARE(sql("select group_concat(codice, ',') from (select codice from MagazzinoC order by ID)"),
                 QStringLiteral("A00001,A00002,A00004"));
        // After the deletion the highlight goes to the first row and not to the neighbour of the
        // deleted one, and the current ID goes with it.
        QCOMPARE(list()->selectedIndex(), 1);
        QCOMPARE(m_screen->currentId(), sql("select ID from MagazzinoC where codice='A00001'").toLongLong());
        // The queued No replaces the usual Yes for this one question, so the three movements
        // remain.
        m_boxes->answerNext(plat::vbNo);
        click(m_screen, "BtnElimina");
        QCOMPARE(sql("select count(*) from MagazzinoC"), QStringLiteral("3"));
    }

    // A movement another workstation deleted after the list was filled:
    // "Elimina" deletes nothing else, says so, and the list shows what
    // is stored.
    void deleteOfMovementGoneElsewhere()
    {
        addMovements(4);
        open();
        clickTab(1);
        pickRow(list(), 3);
        // The row is deleted behind the screen's back, and the list still shows it highlighted.
        sql("delete from MagazzinoC where codice='A00003'");
        click(m_screen, "BtnElimina");
        // Two messages in this order: the question, still naming the movement from the list, then
        // the notice that the record is gone. The 3 at the end is the quantity addMovements() gave
        // the third row.
        QCOMPARE(m_boxes->prompts(), (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\n01/01/2026 - (Carico) Acquisto - A00003 - 3"),
                                                  QString::fromUtf8(Datovia::kRecordGone)}));
        QCOMPARE(sql("select group_concat(codice, ',') from (select codice from MagazzinoC order by ID)"),
                 QStringLiteral("A00001,A00002,A00004"));
        // The list was filled again after the failed deletion and no longer shows A00003.
        QCOMPARE(column(list(), 0).size(), 3);
    }

    // Articles outside their thresholds: (code, min, reorder, max, stock).
    void outOfStockTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("codes");
        // Strictly below: A has 2 against 5, F 8 against 10, H 6 against 8. B stands exactly at
        // its minimum and is left out.
        QTest::newRow("below minimum") << 1 << QStringList{"A", "F", "H"};
        // C has 6, between its minimum 5 and its reorder level 8. A and F are below their reorder
        // level as well but already listed under the minimum, and D stands exactly at the level.
        QTest::newRow("below reorder") << 2 << QStringList{"C"};
        // E has 21 against 20. F has 8 against a maximum of 5, so it is on this tab and on the
        // first. G, exactly at its maximum, is on neither.
        QTest::newRow("above maximum") << 3 << QStringList{"E", "F"};
    }
    void outOfStockTabs()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, codes);
        const char* const rows[] = {
            // entered out of code order on purpose
            "('F', 'max below min', 10, 12, 5, 8)", "('A', 'sotto', 5, 8, 20, 2)",
            "('B', 'al minimo', 5, 8, 20, 5)",      "('C', 'riordino', 5, 8, 20, 6)",
            "('D', 'al riordino', 5, 8, 20, 8)",    "('E', 'sopra', 5, 8, 20, 21)",
            "('G', 'al massimo', 5, 8, 20, 20)",    "('H', 'riordino sotto minimo', 8, 5, 20, 6)",
            "('I', 'senza giacenza', 5, 8, 20, null)",
        };
        for (const char* row : rows)
            sql(QStringLiteral("insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], "
                               "giacenza) values %1;")
                    .arg(QLatin1String(row)));
        OutOfStock* screen = AFScorta();
        screen->show();
        auto* tabs = screen->findChild<TabStrip*>("TabStrip1");
        QCOMPARE(tabs->count(), 3);
        // The tab column counts from 1, the tab strip's text and the list of titles from 0.
        QCOMPARE(tabs->tabText(tab - 1), (QStringList{"Sotto scorta minima", "Sotto livello di riordino",
                                                      "Sopra la giacenza massima"})
                                             .at(tab - 1));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        settle();
        auto* articles = control<plat::ListView>(screen, "ListView1");
        // The codes come out in code order although F was stored first.
        QCOMPARE(column(articles, 0), codes);
        // Filling the tab also puts its first article on the details.
        QCOMPARE(text(screen, "Codice"), codes.first());
        // Each row shows its own article.
        for (int i = codes.size(); i >= 1; --i) {
            pickRow(articles, i);
            QCOMPARE(text(screen, "Codice"), codes.at(i - 1));
            QCOMPARE(screen->currentId(),
                     sql(QStringLiteral("select ID from articoli where Codice='%1'").arg(codes.at(i - 1))).toLongLong());
        }
    }

    // A printer, none (the preview, kept as a PDF), one refusing the job.
    static void printerRows()
    {
        // Shared by both printout tests; each turns the text into the settings of its
        // PrinterRecorder.
        QTest::addColumn<QString>("device");
        QTest::newRow("printed") << "printer";
        QTest::newRow("no printer") << "none";
        QTest::newRow("job refused") << "refusing";
    }
    void outOfStockPrintout_data() { printerRows(); }
    void outOfStockPrintout()
    {
        QFETCH(QString, device);
        PrinterRecorder printer;
        printer.setNoPrinter(device == "none");
        printer.setRefuseJobs(device == "refusing");
        std::optional<PreviewRecorder> preview;
        // Made only for the row without a printer, the one case where a preview opens and has to
        // be caught.
        if (device == "none")
            preview.emplace(*m_modals, m_folder->file("sottoscorta.pdf"));
        // The stock of 0 is below the minimum of 12, which puts the article on the first tab, the
        // one printed here.
        sql("insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza, "
            "fornitore) values ('CODICELUNGO', 'Descrizione di trentasei caratteri!', 12, 15, 30, 0, 'Rossi');");
        OutOfStock* screen = AFScorta();
        click(screen, "Command1");
        // A refused job ends in a message, and there are no lines to look at.
        if (device == "refusing") {
            QCOMPARE(m_boxes->last().prompt,
                     QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."));
            return;
        }
        QCOMPARE(m_boxes->count(), 0);
        if (preview) {
            QCOMPARE(preview->title(), QStringLiteral("Articoli sotto scorta minima"));
            const QString pdf = preview->pdfText();
            for (const char* shown : {"Articoli sotto scorta minima", "CODICELU", "NGO", "caratteri!", "Rossi"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        // The preview and the printer are expected to receive the same lines, so the layout checks
        // below serve both.
        const QStringList lines = preview ? preview->texts() : printer.texts();
        QCOMPARE(lines.at(0), QStringLiteral("Articoli sotto scorta minima"));
        // The print ends with the header, the article's row and its continuation, hence the third
        // line from the end.
        const QString header = lines.at(lines.size() - 3);
        QCOMPARE(header.size(), 200);
        QCOMPARE(header.mid(94, 8), QStringLiteral("Giacenza"));
        // Code and description too long for their columns go on below in
        // their own columns; nothing is written over the next one.
        const QString row = lines.at(lines.size() - 2);
        QCOMPARE(row.size(), 200);
        // The code has room for 8 characters and a blank, so CODICELUNGO is cut after CODICELU.
        // The description starts at offset 9 and the minimum at 39; its 35 characters do not fit
        // between them, so it breaks at the last blank.
        QCOMPARE(row.left(42), QStringLiteral("CODICELU Descrizione di trentasei      12 "));
        QCOMPARE(row.mid(109, 5), QStringLiteral("Rossi"));
        // The remainders stand under their own columns: NGO at offset 0, "caratteri!" at offset 9.
        QCOMPARE(lines.last().trimmed(), QStringLiteral("NGO      caratteri!"));
    }

    // Stock valued at the base cost alone; empty figures count 0.
    void inventoryValues()
    {
        // Stored as Z, A, M, B to show the sorting. Z and A carry 100 of other costs that must not
        // enter the value; M has no cost and B no stock, so both count 0.
        sql("insert into articoli (Codice, Descrizione, giacenza, [Costo base], [costo altri elementi]) values "
            "('Z', 'ultimo', 3, 1.005, 100), ('A', 'primo', 2, 10.5, 100), ('M', 'senza costo', 4, null, 0), "
            "('B', 'senza giacenza', null, 7, 0);");
        PrinterRecorder printer;
        Inventory* screen = FInventario();
        auto* view = control<plat::ListView>(screen, "ListView1");
        QCOMPARE(column(view, 0), (QStringList{"A", "B", "M", "Z"}));
        // 2 * 10.5 = 21,00 for A and 3 * 1.005 = 3.015, shown as 3,02, for Z.
        QCOMPARE(column(view, 4), (QStringList{"21,00", "0,00", "0,00", "3,02"}));
        // Full precision: 21 + 3.015.
        QCOMPARE(text(screen, "Label5"), QStringLiteral("Totale valore magazzino €: 24,02"));
        QCOMPARE(text(screen, "Codice"), QStringLiteral("A"));
        pickRow(view, 4);
        QCOMPARE(text(screen, "Codice"), QStringLiteral("Z"));
        // The details and the current ID both follow the picked row, here the last one.
        QCOMPARE(screen->currentId(), sql("select ID from articoli where Codice='Z'").toLongLong());
        // The filter dialog cancelled keeps every article; released again,
        // the list is ordered by code.
        click(screen, "BtnCerca");
        QCOMPARE(text(screen, "BtnCerca"), QStringLiteral("Filtro attivo"));
        QCOMPARE(view->itemCount(), 4);
        // The second click releases the filter, and the list then carries an explicit order
        // clause.
        click(screen, "BtnCerca");
        QCOMPARE(text(screen, "BtnCerca"), QStringLiteral("Filtro non attivo"));
        QCOMPARE(screen->listTail(), QStringLiteral(" order by codice"));
        QCOMPARE(column(view, 0), (QStringList{"A", "B", "M", "Z"}));
        click(screen, "Command1");
        QCOMPARE(m_boxes->count(), 0);
        const QStringList lines = printer.texts();
        QCOMPARE(lines.first(), QStringLiteral("Inventario"));
        QCOMPARE(lines.last(), QStringLiteral("Totale valore magazzino €: 24,02"));
        // The row is found by its code and a blank at the start of the line, so the test does not
        // depend on how many heading lines come first.
        const QString first = lines.at(lines.indexOf(QRegularExpression("^A .*")));
        QCOMPARE(first.size(), 200);
        // Offsets in the padded line: the stock at 79, the value at 104.
        QCOMPARE(first.mid(79, 1), QStringLiteral("2"));
        QCOMPARE(first.mid(104, 5), QStringLiteral("21,00"));
        // The base cost printed as the list shows it, not as stored (1,005).
        const QString last = lines.at(lines.indexOf(QRegularExpression("^Z .*")));
        QCOMPARE(last.mid(91, 13).trimmed(), view->itemText(4, 3));
        QCOMPARE(view->itemText(4, 3), QStringLiteral("1,01"));
    }

    // 7,000 articles (35,000 values, past what an in-memory table holds):
    // the total covers every article, the list shows them a page at a time
    // as the user scrolls, and the printout lists them all.
    void inventoryOfALargeWarehouse()
    {
        const int articles = 7000;
        // The stock runs through 0 to 9 and the cost from 1.25 to 7.25, so the total can be worked
        // out in the test without reading the database.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into articoli (Codice, Descrizione, giacenza, [Costo base]) "
                           "select printf('A%05d', i), 'Articolo ' || i, i % 10, 1.25 + (i % 7) from k;")
                .arg(articles));
        // Costs are multiples of a quarter, which a double holds exactly, so the order of adding
        // cannot change the sum.
        double expected = 0;
        for (int i = 1; i <= articles; ++i)
            expected += (i % 10) * (1.25 + (i % 7));
        const QString totalLine =
            QStringLiteral("Totale valore magazzino €: ") + plat::formatNumber(expected, QStringLiteral("#,0.00"));
        PrinterRecorder printer;
        Inventory* screen = FInventario();
        screen->show();
        QTest::qWait(0);
        // Checked while the list holds just its first 500 rows: the total does not come from
        // adding up the rows shown.
        QCOMPARE(text(screen, "Label5"), totalLine);
        auto* view = control<plat::ListView>(screen, "ListView1");
        QCOMPARE(view->itemCount(), 500);
        // Reaching the bottom brings in the next 500 rows, which are added to those already there.
        view->scrollToBottom();
        QTest::qWait(0);
        QCOMPARE(view->itemCount(), 1000);
        // Row 777 (second page): 7 in stock at 1.25 + 0.
        QCOMPARE(view->rowTexts(777), (QStringList{"A00777", "Articolo 777", "7", "1,25", "8,75"}));
        // A row from the second page has to select its article like one from the first.
        pickRow(view, 777);
        QCOMPARE(screen->currentId(), sql("select ID from articoli where Codice='A00777'").toLongLong());
        click(screen, "Command1");
        QCOMPARE(m_boxes->count(), 0);
        const QStringList lines = printer.texts();
        // The printout has the 7000 articles although the list had loaded 1000. The pattern wants
        // A, five digits and a blank, which keeps heading and total out of the count.
        QCOMPARE(lines.filter(QRegularExpression("^A\\d{5} ")).size(), articles);
        QCOMPARE(lines.last(), totalLine);
    }

    // Both stock lists: the pictures painted tiled or stretched after a
    // resize, and the controls scaled with the screen.
    void stockListAppearance_data()
    {
        QTest::addColumn<bool>("inventory");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<bool>("pictures");
        // The mode is the setting as text: "True" and "-1" both mean tiled, "False" and an empty
        // value mean stretched.
        QTest::newRow("out of stock, tiled") << false << "True" << true << true;
        QTest::newRow("out of stock, stretched") << false << "False" << false << true;
        QTest::newRow("inventory, tiled") << true << "-1" << true << true;
        QTest::newRow("inventory, no mode: stretched") << true << "" << false << true;
        QTest::newRow("inventory, missing pictures") << true << "True" << true << false;
    }
    void stockListAppearance()
    {
        QFETCH(bool, inventory);
        QFETCH(QString, mode);
        QFETCH(bool, tiled);
        QFETCH(bool, pictures);
        // The settings are written before the screen is made, so it finds them when it loads.
        QVERIFY(saveAppearance(*m_folder, mode, pictures));
        addArticle("A1", "sotto", 0, 1, 22);
        // Both branches are cast to QWidget* because the conditional operator needs one common
        // type for the two screen classes.
        QWidget* screen = inventory ? static_cast<QWidget*>(FInventario()) : static_cast<QWidget*>(AFScorta());
        screen->show();
        settle();
        // Taken after the screen has settled, as the base for the factor of one and a half applied
        // to the window below.
        const QRect before = control(screen, "BtnChiudi")->geometry();
        const QSize designed = screen->size();
        screen->resize(designed.width() * 3 / 2, designed.height() * 3 / 2);
        settle();
        // Scaled from the size at load.
        const QRect after = control(screen, "BtnChiudi")->geometry();
        // The factor of 1.5 can fall between two pixels, so two pixels either way are accepted.
        QVERIFY2(qAbs(after.width() - before.width() * 1.5) <= 2, qPrintable(QString::number(after.width())));
        QVERIFY2(qAbs(after.y() - before.y() * 1.5) <= 2, qPrintable(QString::number(after.y())));
        // Row 7 of a tile is its bottom half; near the top of a stretched
        // picture it is still the top half.
        const QImage panel = control(screen, "Cont2")->grab().toImage();
        const QImage column = control(screen, "Picture1")->grab().toImage();
        // Gives a row ending in 7 near the height of Picture2, and the uses below add 10 to get
        // past it. With a height of 49 this is 47, still inside, and 57 is below; a row ending in
        // 7 is in the lower half of a ten-pixel tile.
        const int below = control(screen, "Picture2")->height() + 7 - (control(screen, "Picture2")->height() % 10);
        if (!pictures) {
            // Without the pictures neither of their colours may appear on the panel.
            QVERIFY(panel.pixelColor(2, 7) != kBackgroundTop && panel.pixelColor(2, 7) != kBackgroundBottom);
            QVERIFY(column.pixelColor(2, below + 10) != kToolbarBottom);
            return;
        }
        QCOMPARE(panel.pixelColor(2, 7), (tiled ? kBackgroundBottom : kBackgroundTop));
        QCOMPARE(column.pixelColor(2, below + 10), (tiled ? kToolbarBottom : kToolbarTop));
    }

    void emptyInventory()
    {
        PrinterRecorder printer;
        Inventory* screen = FInventario();
        QCOMPARE(control<plat::ListView>(screen, "ListView1")->itemCount(), 0);
        // The five column headers are there even without a row to show.
        QCOMPARE(control<plat::ListView>(screen, "ListView1")->columnHeaderCount(), 5);
        QCOMPARE(text(screen, "Label5"), QStringLiteral("Totale valore magazzino €: 0,00"));
        QCOMPARE(text(screen, "Codice"), QString());
        // No printer: the heading alone, in the preview and its PDF.
        printer.setNoPrinter(true);
        // Set up before the click, so that it is there to catch the preview and write the PDF.
        PreviewRecorder preview(*m_modals, m_folder->file("inventario.pdf"));
        click(screen, "Command1");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(preview.title(), QStringLiteral("Inventario"));
        QVERIFY(preview.pdfText().contains(QStringLiteral("Inventario")));
    }

    // Both stock lists print their rows a slice at a time, each slice a
    // step of the long work; "Annulla" or Esc pressed while they are
    // turned into lines stops the print: no preview, nothing printed.
    void printInSlices_data()
    {
        QTest::addColumn<bool>("inventory");
        QTest::addColumn<QString>("how");
        // Six rows: each of the two lists printed whole, stopped with "Annulla" and stopped with
        // Esc. An empty text stands for the whole print.
        for (const bool inventory : {true, false})
            for (const char* how : {"", "Annulla", "Esc"})
                QTest::addRow("%s, %s", inventory ? "inventory" : "out of stock", *how ? how : "whole")
                    << inventory << QString::fromLatin1(how);
    }
    void printInSlices()
    {
        QFETCH(bool, inventory);
        QFETCH(QString, how);
        // 3000 articles in slices of 10 make 300 steps, well past the 20 after which the print is
        // stopped.
        const int articles = 3000, slice = 10;
        // Stock 0 against a minimum of 5 puts each article on the out of stock list too, so both
        // screens print the same number of rows.
        sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < %1) "
                           "insert into articoli (Codice, Descrizione, giacenza, [Scorta minima], [Costo base]) "
                           "select printf('A%05d', i), 'Articolo ' || i, 0, 5, 1.25 from k;")
                .arg(articles));
        QWidget* screen = inventory ? static_cast<QWidget*>(FInventario()) : static_cast<QWidget*>(AFScorta());
        screen->show();
        settle();
        // The slice size is shared by the whole program; the old value is kept so it can be put
        // back.
        const qint64 sliceBefore = Datovia::RowStream::setSliceRows(slice);
        PrinterRecorder printer;
        // The stopped prints run without a printer, so one that went on regardless would open a
        // preview and be noticed.
        printer.setNoPrinter(!how.isEmpty());
        PreviewRecorder preview(*m_modals, m_folder->file("elenco.pdf"));
        const auto [made, after] = workSteps(screen, QStringLiteral("Lettura degli articoli..."), how, 20, [&] { click(screen, "Command1"); });
        // Put back before the first check, because a failed check leaves the test at once and the
        // small slice would stay for the tests that follow.
        Datovia::RowStream::setSliceRows(sliceBefore);
        if (how.isEmpty()) {
            // At least one step per slice; the work may report others besides.
            QVERIFY2(made >= articles / slice, qPrintable(QString::number(made)));
        } else {
            // The print stopped at the step where the key or button was pressed, and no step came
            // after it.
            QCOMPARE(made, 20);
            QCOMPARE(after, 0);
        }
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(screen->isVisible());
        // The progress panel is gone after a stopped print as well as after a whole one.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("LongWork")));
        if (!how.isEmpty()) {
            QVERIFY(!preview.shown());
            QCOMPARE(printer.count(), 0);
            return;
        }
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts().filter(QRegularExpression("^A\\d{5} ")).size(), articles);
    }

    void movementListPrintout_data() { printerRows(); }
    void movementListPrintout()
    {
        QFETCH(QString, device);
        PrinterRecorder printer;
        printer.setNoPrinter(device == "none");
        printer.setRefuseJobs(device == "refusing");
        std::optional<PreviewRecorder> preview;
        if (device == "none")
            preview.emplace(*m_modals, m_folder->file("movimenti.pdf"));
        // The cause is longer than its column, and the list price 12.5 is to be printed with two
        // decimals.
        sql("insert into MagazzinoC (data, causale, codice, [quantità], [codice listino]) values "
            "('2026-05-04', '(Scarico) Una causale lunga cinquanta caratteri ......', 'COD1234', 2, 12.5);");
        open();
        click(m_screen, "FCommand1");
        if (device == "refusing") {
            QCOMPARE(m_boxes->last().prompt,
                     QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."));
            return;
        }
        QCOMPARE(m_boxes->count(), 0);
        if (preview) {
            QCOMPARE(preview->title(), QStringLiteral("Elenco registrazioni"));
            const QString pdf = preview->pdfText();
            for (const char* shown : {"Elenco registrazioni", "04/05/2026", "COD1234", "12,50"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        const QStringList lines = preview ? preview->texts() : printer.texts();
        QVERIFY(lines.contains(QStringLiteral("Elenco registrazioni")));
        // The reason, too long for its column, goes on below in it.
        const QString row = lines.at(lines.size() - 2);
        QCOMPARE(row.size(), 150);
        QCOMPARE(row.left(14), QStringLiteral("04/05/2026    "));
        QCOMPARE(row.mid(49, 7), QStringLiteral("COD1234"));
        // The column runs from offset 14 to 49. "(Scarico) Una causale lunga" takes 27 characters,
        // and with "cinquanta" it would be 37, so the text breaks at the blank before that word.
        QCOMPARE(row.mid(14, 35), QStringLiteral("(Scarico) Una causale lunga        "));
        QCOMPARE(row.mid(69, 1), QStringLiteral("2"));
        QCOMPARE(row.mid(84, 5), QStringLiteral("12,50"));
        QCOMPARE(lines.last().trimmed(), QStringLiteral("cinquanta caratteri ......"));
        // The continuation starts at offset 14, exactly under the cause.
        QCOMPARE(lines.last().indexOf(QLatin1Char('c')), 14);
    }

    void stockPercent_data()
    {
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("percent");
        QTest::newRow("two thirds") << "3" << "2" << "66,67";
        // The percentage is not held at 100: 15 out of 10 is 150.
        QTest::newRow("above maximum") << "10" << "15" << "150";
        // A maximum of 0 or an empty one gives 0, so there is no division by zero.
        QTest::newRow("no maximum") << "0" << "5" << "0";
        QTest::newRow("empty maximum") << "" << "5" << "0";
        QTest::newRow("no stock") << "100" << "0" << "0";
        // 1 out of 800 is exactly 0.125 %. A half goes to the even digit, which gives 0,12;
        // rounding up would give 0,13.
        QTest::newRow("half to the even neighbour") << "800" << "1" << "0,12";
        QTest::newRow("negative") << "10" << "-1" << "-10";
    }
    void stockPercent()
    {
        QFETCH(QString, maximum);
        QFETCH(QString, stock);
        QFETCH(QString, percent);
        QCOMPARE(StockGauge::percent(maximum, stock), percent);
    }

    void percentOnTheDetails()
    {
        // Minimum 80 is above maximum 50 on purpose. The stock of 1 is below the minimum, so the
        // article is on the first tab and on the details at once.
        sql("insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza) "
            "values ('P', 'p', 80, 10, 50, 1);");
        OutOfStock* screen = AFScorta();
        QCOMPARE(text(screen, "Codice"), QStringLiteral("P"));
        // 1 out of the maximum of 50 makes 2 %.
        QCOMPARE(text(screen, "PGiacenza"), QStringLiteral("2"));
        // The minimum shown never exceeds the maximum.
        QCOMPARE(text(screen, "ScortaMinima"), QStringLiteral("50"));
    }

    // A value too long for its column goes on below in the same column;
    // nothing is cut at the line's end or written over the next column.
    void columnRows_data()
    {
        using Cells = QList<std::pair<int, QString>>;
        QTest::addColumn<int>("width");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QStringList>("lines");
        // Each cell carries the column it starts at, counted from 1, so "cd" at 6 follows five
        // characters.
        QTest::newRow("fits") << 20 << Cells{{1, "ab"}, {6, "cd"}} << QStringList{"ab   cd"};
        // The first column has room for four characters, as one blank is kept before column 6.
        // "uno due" does not fit, so each word gets its own line and the second cell stays on the
        // first.
        QTest::newRow("wraps at blanks") << 20 << Cells{{1, "uno due tre"}, {6, "x"}}
                                         << QStringList{"uno  x", "due", "tre"};
        // Without a blank to break at, the word is cut where its room ends, after four characters.
        QTest::newRow("word longer than its room") << 20 << Cells{{1, "abcdefgh"}, {6, "x y"}}
                                                   << QStringList{"abcd x y", "efgh"};
        // The last column reaches to the width: from 8 to 12 there is room for five characters,
        // enough for "cdefg" but not for the whole text.
        QTest::newRow("last column wraps at a blank") << 12 << Cells{{8, "ab cdefg"}}
                                                       << QStringList{"       ab", "       cdefg"};
        // Three characters of room for an eight-character amount: it is neither cut nor wrapped,
        // and the line grows to 15.
        QTest::newRow("an amount in the last column stays whole") << 10 << Cells{{8, "1.234,56"}}
                                                                  << QStringList{"       1.234,56"};
        // The carriage return and line feed together become a single blank.
        QTest::newRow("line ends inside a value") << 20 << Cells{{1, "a\r\nb"}} << QStringList{"a b"};
        // The cells are laid out by position and not in the order given, so the room of "abcdef"
        // still ends before column 6.
        QTest::newRow("columns given out of order") << 20 << Cells{{6, "cd"}, {1, "abcdef"}}
                                                    << QStringList{"abcd cd", "ef"};
    }
    void columnRows()
    {
        using Cells = QList<std::pair<int, QString>>;
        QFETCH(int, width);
        QFETCH(Cells, cells);
        QFETCH(QStringList, lines);
        const QStringList made = columnRow(width, cells);
        QStringList trimmed;
        for (const QString& line : made) {
            // Lines are padded with blanks to the width at least; an unbroken amount in the last
            // column can make one longer. The padding is taken off next, so the data table can
            // leave it out.
            QVERIFY(line.size() >= width);
            trimmed << QString(line).remove(QRegularExpression(QStringLiteral(" +$")));
        }
        QCOMPARE(trimmed, lines);
    }
};

QTEST_MAIN(TstWarehouse)
#include "tst_warehouse.moc"
