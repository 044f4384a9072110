// Cards keep to their own record, as a user meets them in the host's
// frame: a record stored with empty columns (imported data) is shown with
// its own figures, never the previous record's, and saved back unchanged;
// a cash movement is saved only with an account of the kind beside it;
// a filter shows the list it filtered.
#include "HostScreens.h"

#include "base/articles/ArticlesModule.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"
#include "tables/Modules.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

using namespace plat::testing;

namespace {

// Registers under the given id a creator that builds a new T on each call, so that a test can open
// a screen by its id string alone.
template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

} // namespace

// The tests share the host, the message box recorder and the modal driver inherited from
// HostScreens; that base is private, since only QObject is marked public. Most tests work the same
// way: seed rows by SQL, open a screen by id, drive it with clicks and keys, then compare what it
// shows and what the tables hold. The order matters in two places: rows are seeded before the
// screen opens, and the answer to a dialog is queued before the press that raises it.
class TstCards : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }

    // A tab (from 1) by a click where it is drawn.
    void tab(QWidget* screen, int index)
    {
        // A failed QVERIFY here leaves only this helper, not the calling test, which runs on with
        // the failure recorded.
        auto* tabs = control<QTabBar>(screen, QStringLiteral("TabStrip1"));
        QVERIFY(tabs);
        // tabRect counts from 0, so tab 2 is the rectangle at index 1.
        clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(index - 1).center());
        settle();
    }
    // Turned back to a count from 1, to match the index that tab() takes.
    int shownTab(QWidget* screen) { return control<QTabBar>(screen, QStringLiteral("TabStrip1"))->currentIndex() + 1; }

    void choose(QWidget* screen, const QString& name, const QString& entry)
    {
        chooseEntry(control<QComboBox>(screen, name), entry);
    }

    // The card of a list row: the list, the row clicked, the card.
    void showCard(QWidget* screen, int index)
    {
        // The list is brought to the front first, since the tests often call this while the
        // previous record's card is still showing.
        tab(screen, 1);
        pickRow(control<plat::ListView>(screen, QStringLiteral("ListView1")), index);
        tab(screen, 2);
    }

    // The next modal picker: the row whose first column reads code, then
    // its confirming button.
    void nextPick(const QString& code)
    {
        // The handler runs later, when the dialog opens, so it holds its own copy of the code.
        // Call this before the press that opens the picker: the press meets a modal dialog and
        // needs its answer ready.
        m_modals->onNext([code](QWidget* dialog) { pickInDialog(dialog, code, QStringLiteral("BtnSeleziona")); });
    }

private slots:
    // Qt Test runs this once, before the first test. The ids must match the strings passed to
    // open() letter for letter; Clienti, TCasse and TBanche are registered too, though no test
    // opens them by id.
    void initTestCase()
    {
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
        offer<BRT2Base::Fatture>("BRT2Base.Fatture");
        offer<BRT2Base::MagazzinoS>("BRT2Base.MagazzinoS");
        offer<BRT2Base::Apparecchiature>("BRT2Base.Apparecchiature");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Funzioni::Beni>("BRT2Funzioni.Beni");
        offer<BRT2Funzioni::CEventi>("BRT2Funzioni.CEventi");
        offer<TabelleBRT2::TCasse>("TabelleBRT2.TCasse");
        offer<TabelleBRT2::TBanche>("TabelleBRT2.TBanche");
    }
    // Runs before each test and before each row of a data-driven one. The tests count on starting
    // without leftovers: the rows of cashAccountKeepsItsKind seed the same codes again and expect
    // an empty OperazioniCassa.
    void init() { startHost(); }
    // Runs after each test or data row, also when it failed. The resets drop what the screen
    // modules keep between openings; they are handed to closeHost, which decides at what point of
    // the closing they run.
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetArticlesScreen();
            BRT2Base::resetScreens();
            BRT2Base::resetServiceScreens();
            BRT2Base::resetRepairScreens();
            BRT2Base::resetDocumentScreen();
            TabelleBRT2::resetLibrary();
        });
    }

    // An article stored without a base cost, shown after one that has
    // one: its purchase cost and its prices are its own (no cost is 0),
    // and saved unchanged its cost stays empty.
    void emptyStoredCostIsNoCost()
    {
        // Both articles stand in the same price list with the same markup of 27, so only the base
        // cost can make their prices differ.
        sql("insert into articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) values "
            "('AR00001','Con costo',100,0,20), ('AR00002','Senza costo',NULL,NULL,20);"
            "insert into Listini (Codice, Descrizione) values ('LI00001','Listino');"
            "insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) values "
            "('LI00001','AR00001',27,0), ('LI00001','AR00002',27,0);");
        QWidget* screen = open(QStringLiteral("BRT2Base.Articoli"));
        QVERIFY(screen);
        // The priced article goes first on purpose: it leaves 100 and 127 on the card, which the
        // next record must not inherit.
        showCard(screen, 1);
        QCOMPARE(text(screen, QStringLiteral("Codice")), QStringLiteral("AR00001"));
        QCOMPARE(text(screen, QStringLiteral("CostoAcquisto")), QStringLiteral("100,00"));
        auto* prices = control<plat::ListView>(screen, QStringLiteral("ListView2"));
        // Cost 100 with a markup of 27 per cent and no discount gives 127,00.
        QCOMPARE(prices->itemText(1, 1), QStringLiteral("€ 127,00"));

        showCard(screen, 2);
        QCOMPARE(text(screen, QStringLiteral("Codice")), QStringLiteral("AR00002"));
        // A cost carried over from the first article would read 100,00 here.
        QCOMPARE(text(screen, QStringLiteral("CostoAcquisto")), QStringLiteral("0,00"));
        // The price rows are replaced on each record, not added to: still one row after the second
        // article.
        QCOMPARE(prices->itemCount(), 1);
        // With the cost taken as 0, the markup gives 0 as well; a stale cost would show € 127,00
        // again.
        QCOMPARE(prices->itemText(1, 1), QStringLiteral("€ 0,00"));
        QCOMPARE(prices->itemText(1, 2), QStringLiteral("€ 0,00"));

        // Edit and save with nothing touched: the 0,00 on the card is only how the missing cost is
        // shown and must not be written back as a figure.
        press(screen, QStringLiteral("BtnModifica"));
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        // quote() turns a NULL into the text NULL. Without it, joining a NULL with || would make
        // the whole result NULL, and one column could not be told from the other.
        QCOMPARE(sql("select quote([Costo base]) || quote([costo altri elementi]) from articoli "
                     "where Codice='AR00002'"),
                 QStringLiteral("NULLNULL"));
    }

    // A movement stored without its kinds, shown after one that has them:
    // its combos show no kind, not the previous movement's. Changed, it
    // takes a kind, and its account must be picked again in that kind.
    void emptyStoredKindIsNoKind()
    {
        // The second movement names an account but has no kind for it, so its account text alone
        // must not be enough to save it later.
        sql("insert into casse (Codice, Descrizione) values ('01','Cassa contanti');"
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, SelConto2, "
            "SelContropartita) values "
            "('2026-01-02', 'Con tipo', 'Giroconto', 5, '(Cod. B1) Banca Uno', 'Banca', 'Banca', 'Cliente'), "
            "('2026-01-03', 'Senza tipo', NULL, 7, '(Cod. 01) Cassa contanti', NULL, NULL, NULL);");
        QWidget* screen = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(screen);
        const char* const combos[] = {"TxtSelOperazione", "TxtSelConto", "TxtSelConto2", "TxtSelFornitore"};
        showCard(screen, 1);
        QCOMPARE(text(screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Con tipo"));
        // Makes sure the first movement really fills all four combos; otherwise finding them empty
        // on the second would prove nothing.
        for (const char* c : combos)
            QVERIFY2(control<QComboBox>(screen, QLatin1String(c))->currentIndex() >= 0, c);
        showCard(screen, 2);
        QCOMPARE(text(screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Senza tipo"));
        // The text is tested rather than the index, so a blank entry counts as no kind just as no
        // selection does.
        for (const char* c : combos)
            QVERIFY2(control<QComboBox>(screen, QLatin1String(c))->currentText().isEmpty(), c);

        press(screen, QStringLiteral("BtnModifica"));
        // The operation and the account kind are both filled in, so the account itself is the only
        // thing left for the save to object to.
        choose(screen, QStringLiteral("TxtSelOperazione"), QStringLiteral("Uscita"));
        choose(screen, QStringLiteral("TxtSelConto"), QStringLiteral("Cassa"));
        // Earlier messages are dropped so that the count below is that of this save alone.
        m_boxes->clear();
        press(screen, QStringLiteral("BtnSalva"));
        // The stored text reads "(Cod. 01) Cassa contanti" and the kind now reads Cassa, yet the
        // save is refused: the account was not picked under that kind.
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.contains(QStringLiteral("\"Conto movimentato\"")), qPrintable(said()));
        // The refusal comes before any write: the kind chosen on the card has not reached the
        // table.
        QCOMPARE(sql("select quote(SelConto) from OperazioniCassa where Descrizione='Senza tipo'"),
                 QStringLiteral("NULL"));
        // Queued before FCommand1 is pressed, as that press opens the picker.
        nextPick(QStringLiteral("01"));
        press(screen, QStringLiteral("FCommand1"));
        m_boxes->clear();
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        // Same account text as before, now stored together with its kind.
        QCOMPARE(sql("select PrimoConto||'|'||SelConto from OperazioniCassa where Descrizione='Senza tipo'"),
                 QStringLiteral("(Cod. 01) Cassa contanti|Cassa"));
    }

    // A job stored without a state, shown after a closed one: no state is
    // shown chosen, not the previous job's.
    void emptyStoredStateIsNoState()
    {
        sql("insert into Lavori (codice, data, Descrizione, Stato) values "
            "('LA00001', '2026-03-01', 'Chiusa', 'Chiusa'), ('LA00002', '2026-03-02', 'Senza stato', NULL);");
        QWidget* screen = open(QStringLiteral("BRT2Base.MagazzinoS"));
        QVERIFY(screen);
        // The state is shown by three buttons, the chosen one being disabled. WA_ForceDisabled is
        // set only on a widget disabled in its own right, so buttons that are merely inside a
        // disabled container are not counted.
        const auto chosen = [&] {
            QStringList off;
            for (const char* b : {"FCommand5", "FCommand3", "FCommand4"})
                if (control(screen, QLatin1String(b))->testAttribute(Qt::WA_ForceDisabled))
                    off << text(screen, QLatin1String(b));
            // Two chosen states would come out joined by a bar, so comparing with a single name
            // also proves that no other is chosen.
            return off.join(u'|');
        };
        showCard(screen, 1);
        QCOMPARE(chosen(), QStringLiteral("Chiusa"));
        showCard(screen, 2);
        QCOMPARE(text(screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Senza stato"));
        // An empty result means that none of the three buttons is marked; a leftover would read
        // Chiusa.
        QCOMPARE(chosen(), QString());
    }

    // A record stored without a date, shown after one that has it: its
    // date boxes show no date, not the previous record's; saved unchanged
    // the date stays empty, and a date typed into the box is stored.
    void emptyStoredDateIsNoDate_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("seed");
        // Row positions in the list, from 1. They are given per case because the list order need
        // not be the order of insertion.
        QTest::addColumn<int>("datedRow");
        QTest::addColumn<int>("emptyRow");
        QTest::addColumn<QStringList>("boxes"); // shown empty; the first is typed into
        QTest::addColumn<QString>("stored");    // the empty record's date
        // In each case the dated record holds 2 March 2026 in the column behind the first box,
        // because the test compares that box with 02/03/2026. Here the job's own date is filled in
        // both records and only the intervention date is missing.
        QTest::newRow("job") << "BRT2Base.MagazzinoS"
                             << "insert into Lavori (codice, data, [data intervento], Descrizione) values "
                                "('LA00001', '2026-03-01', '2026-03-02', 'Con data'), "
                                "('LA00002', '2026-03-01', NULL, 'Senza data')"
                             << 1 << 2 << QStringList{"TxtDIntervento"}
                             << "select quote([data intervento]) from Lavori where codice='LA00002'";
        QTest::newRow("received device")
            << "BRT2Base.Apparecchiature"
            << "insert into apparecchiature (Codice, [data ricezione], [data consegna], Apparecchio) values "
               "('AP00001', '2026-03-01', '2026-03-02', 'Con data'), ('AP00002', '2026-03-01', NULL, 'Senza data')"
            << 1 << 2 << QStringList{"DConsegna"}
            << "select quote([data consegna]) from apparecchiature where Codice='AP00002'";
        // The movement needs a valid account and kind, so that the missing date is the only thing
        // out of the ordinary when it is saved.
        QTest::newRow("cash movement")
            << "BRT2Funzioni.Cassa"
            << "insert into casse (Codice, Descrizione) values ('01','Cassa contanti');"
               "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
               "('2026-03-02', 'Con data', 'Entrata', 5, '(Cod. 01) Cassa contanti', 'Cassa'), "
               "(NULL, 'Senza data', 'Entrata', 7, '(Cod. 01) Cassa contanti', 'Cassa')"
            << 1 << 2 << QStringList{"TxtData"}
            << "select quote(Data) from OperazioniCassa where Descrizione='Senza data'";
        // Listed by start date: the one without comes first.
        QTest::newRow("event") << "BRT2Funzioni.CEventi"
                               << "insert into CalendarioEventi (Luogo, Descrizione, [Data inizio], [Data fine], "
                                  "[ora inizio], [ora fine]) values "
                                  "('Sala', 'Con data', '2026-03-02', '2026-03-02', '2026-03-02 21:00:00', "
                                  "'2026-03-02 23:00:00'), ('Sala', 'Senza data', NULL, NULL, NULL, NULL)"
                               << 2 << 1
                               << QStringList{"TxtDataInizio", "TxtDataFine", "TxtOraInizio", "TxtOraFine"}
                               << "select quote([Data inizio])||quote([Data fine])||quote([ora inizio]) from "
                                  "CalendarioEventi where Descrizione='Senza data'";
    }
    void emptyStoredDateIsNoDate()
    {
        QFETCH(QString, module);
        QFETCH(QString, seed);
        QFETCH(int, datedRow);
        QFETCH(int, emptyRow);
        QFETCH(QStringList, boxes);
        QFETCH(QString, stored);
        sql(seed);
        QWidget* screen = open(module);
        QVERIFY(screen);
        // Trimmed, so a box holding nothing but blanks counts as showing no date.
        const auto shown = [&](const QString& box) { return control<plat::detail::TypedWhen>(screen, box)->text().trimmed(); };
        // The dated record is shown first, so that a box which is not emptied would still hold its
        // date.
        showCard(screen, datedRow);
        QCOMPARE(shown(boxes[0]), QStringLiteral("02/03/2026"));
        showCard(screen, emptyRow);
        for (const QString& box : boxes)
            QVERIFY2(shown(box).isEmpty(), qPrintable(box + QStringLiteral(": ") + shown(box)));

        press(screen, QStringLiteral("BtnModifica"));
        // Looked at again once the edit is open: starting to edit must not fill in a date, today's
        // for example.
        for (const QString& box : boxes)
            QVERIFY2(shown(box).isEmpty(), qPrintable(box + QStringLiteral(": ") + shown(box)));
        m_boxes->clear();
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QVERIFY(sql(stored).startsWith(QStringLiteral("NULL")));
        // The expected text is built from the query: one NULL for each quote( in it. The job query
        // has one, the event query three, which gives NULLNULLNULL.
        QCOMPARE(sql(stored), QStringLiteral("NULL").repeated(stored.count(QStringLiteral("quote("))));

        // A date typed into the empty box, digits alone.
        press(screen, QStringLiteral("BtnModifica"));
        auto* box = control<plat::detail::TypedWhen>(screen, boxes[0]);
        focusByClick(box);
        // Only digits are typed; the box puts in the separators, so 15032026 reads 15/03/2026.
        keyStrokes(box, QStringLiteral("15032026"));
        QCOMPARE(shown(boxes[0]), QStringLiteral("15/03/2026"));
        // Leaving by Tab takes the focus off the box before the save, as a user would do.
        leaveByTab(box);
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        // Only the start is compared, because the event query returns two more columns after the
        // date. The closing quote mark is part of the match, so the date must be stored without a
        // time.
        QVERIFY2(sql(stored).startsWith(QStringLiteral("'2026-03-15'")), qPrintable(sql(stored)));
    }

    // A record stored with empty dates and numbers (the schema allows
    // them): "Modifica" then "Salva" with nothing changed ends the edit
    // without a word and writes back what was stored.
    void unchangedIsSavable_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("stored"); // the stored row, read before and after
        // The columns named in the query but not in the insert keep whatever the table gives them;
        // they too must come back unchanged.
        QTest::newRow("job without date") << "BRT2Base.MagazzinoS"
                                          << "insert into Lavori (codice, data, Descrizione, Stato) values "
                                             "('LA00001', NULL, 'Riparazione', 'Da iniziare')"
                                          << "select quote(data)||quote([data intervento])||quote(descrizione)||"
                                             "quote(preventivo)||quote([importo intervento])||quote(Stato) from Lavori";
        QTest::newRow("job without state") << "BRT2Base.MagazzinoS"
                                           << "insert into Lavori (codice, data, Descrizione, Stato) values "
                                              "('LA00001', '2026-03-01', 'Riparazione', NULL)"
                                           << "select quote(data)||quote(Stato) from Lavori";
        // What follows the bar is passed to open() along with the registered id; it is the same
        // word the seed stores as the document type.
        QTest::newRow("document without date")
            << "BRT2Base.Fatture|Fattura"
            << "insert into Fatture (data, [Tipo di documento], NDOC, Destinatario) values (NULL, 'Fattura', 7, "
               "'Rossi')"
            << "select quote(data)||quote(NDOC)||quote(Destinatario) from Fatture";
        QTest::newRow("article without figures")
            << "BRT2Base.Articoli"
            << "insert into articoli (Codice, Descrizione) values ('AR00001','Vite')"
            << "select quote([Costo base])||quote([costo altri elementi])||quote([Scorta minima])||"
               "quote([Scorta massima])||quote(giacenza)||quote(riordino) from articoli";
        // One limit without the other: a maximum of 100 and a stock of 5 must be kept, and the
        // missing minimum must stay as stored.
        QTest::newRow("article with a maximum, no minimum")
            << "BRT2Base.Articoli"
            << "insert into articoli (Codice, Descrizione, [Scorta massima], giacenza) values ('AR00001','Vite',100,5)"
            << "select quote([Scorta minima])||quote([Scorta massima])||quote(giacenza) from articoli";
        QTest::newRow("service without price")
            << "BRT2Base.Prestazioni" << "insert into prestazioni (Codice, Descrizione) values ('PR00001','Pulizia')"
            << "select quote(Prezzo)||quote(Iva)||quote(Descrizione) from prestazioni";
        QTest::newRow("event without dates")
            << "BRT2Funzioni.CEventi" << "insert into CalendarioEventi (Luogo, Descrizione) values ('Sala','Festa')"
            << "select quote([Data inizio])||quote([Data fine])||quote([ora inizio])||quote(Importo) from "
               "CalendarioEventi";
        QTest::newRow("asset without value")
            << "BRT2Funzioni.Beni" << "insert into beni (Codice, Descrizione) values ('B1','Tavolo')"
            << "select quote(Prezzo)||quote(Descrizione) from beni";
    }
    void unchangedIsSavable()
    {
        QFETCH(QString, module);
        QFETCH(QString, seed);
        QFETCH(QString, stored);
        sql(seed);
        // The expected row is read from the table instead of being written out, so column defaults
        // need not be known here.
        const QString before = sql(stored);
        QWidget* screen = open(module);
        QVERIFY(screen);
        auto* list = screen->findChild<plat::ListView*>(QStringLiteral("ListView1"));
        QVERIFY(list);
        // Only a list that is hidden needs the click on its tab; a screen that opens on its list
        // is not asked for a TabStrip1, which tab() requires.
        if (!list->isVisible())
            tab(screen, 1);
        pickRow(list, 1);
        press(screen, QStringLiteral("BtnModifica"));
        // An enabled "Salva" is the sign that the edit has begun, and a disabled one after saving
        // that it has ended.
        QVERIFY(isEnabled(screen, QStringLiteral("BtnSalva")));
        m_boxes->clear();
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QVERIFY(!isEnabled(screen, QStringLiteral("BtnSalva")));
        QCOMPARE(sql(stored), before);
    }

    // The account kind changed after the pick: "Salva" names the field and
    // writes nothing; the kind put back, the movement is saved in its book.
    // Picked again in the new kind, it is saved in that kind's book.
    void cashAccountKeepsItsKind_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("kindBox"); // the kind changed after the pick
        // The field name as the message must quote it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("pickAgain");
        QTest::newRow("first account") << "Entrata" << "TxtSelConto" << "Conto movimentato" << false;
        // The first account stays valid here, so the message has to name the second one.
        QTest::newRow("second account of a transfer") << "Giroconto" << "TxtSelConto2" << "Conto movimentato 2"
                                                      << false;
        // The test presses FCommand1 when picking again, so this case only fits the first
        // account's kind.
        QTest::newRow("first account picked again") << "Entrata" << "TxtSelConto" << "Conto movimentato" << true;
    }
    void cashAccountKeepsItsKind()
    {
        QFETCH(QString, operation);
        QFETCH(QString, kindBox);
        QFETCH(QString, field);
        QFETCH(bool, pickAgain);
        // One account of each kind, with different codes: 01 exists only among the cash desks, B1
        // only among the banks.
        sql("insert into casse (Codice, Descrizione) values ('01','Cassa contanti');"
            "insert into banche (Codice, [Ragione sociale]) values ('B1','Banca Uno');");
        QWidget* screen = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(screen);
        press(screen, QStringLiteral("BtnNuovo"));
        typeIn(screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Versamento"));
        choose(screen, QStringLiteral("TxtSelOperazione"), operation);
        typeIn(screen, QStringLiteral("TxtImporto"), QStringLiteral("10"));
        const bool transfer = operation == QLatin1String("Giroconto");
        // Each account has its kind combo, its picking button and its text box. The expected texts
        // differ in one letter, "(Cod." in the first and "(cod." in the second, and the comparison
        // minds case.
        for (const auto& [kind, button, box, shown] :
             {std::tuple{"TxtSelConto", "FCommand1", "TxtConto", "(Cod. 01) Cassa contanti"},
              std::tuple{"TxtSelConto2", "FCommand2", "TxtConto2", "(cod. 01) Cassa contanti"}}) {
            // Only a transfer fills in the second account; for other operations the loop stops
            // after the first.
            if (QLatin1String(kind) == QLatin1String("TxtSelConto2") && !transfer)
                break;
            // The kind is chosen before the picker opens, since it decides which accounts are
            // offered: 01 is found under Cassa.
            choose(screen, QLatin1String(kind), QStringLiteral("Cassa"));
            nextPick(QStringLiteral("01"));
            press(screen, QLatin1String(button));
            QCOMPARE(text(screen, QLatin1String(box)), QLatin1String(shown));
        }
        // From here on the account picked as a cash desk stands beside the kind Banca.
        choose(screen, kindBox, QStringLiteral("Banca"));
        m_boxes->clear();
        if (pickAgain) {
            nextPick(QStringLiteral("B1"));
            press(screen, QStringLiteral("FCommand1"));
            press(screen, QStringLiteral("BtnSalva"));
            QCOMPARE(said(), QString());
            // The bank has replaced the cash desk, and account and kind are stored as a matching
            // pair.
            QCOMPARE(sql("select PrimoConto||'|'||SelConto from OperazioniCassa"),
                     QStringLiteral("(Cod. B1) Banca Uno|Banca"));
            return;
        }
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 1);
        // The field is matched with its quotation marks: without the closing one, "Conto
        // movimentato" would also be found in a message about "Conto movimentato 2".
        QVERIFY2(m_boxes->last().prompt.contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(sql("select count(*) from OperazioniCassa"), QStringLiteral("0"));
        // The refused movement stays open for editing, which is what lets the rest of the test
        // correct it and save again.
        QVERIFY(isEnabled(screen, QStringLiteral("BtnSalva")));

        // Only the kind is put back, with no second pick: the account picked earlier counts again
        // once its own kind stands beside it.
        choose(screen, kindBox, QStringLiteral("Cassa"));
        m_boxes->clear();
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        // Every row is in the book of the account it names (a transfer's
        // two rows both here: from the desk to itself).
        QCOMPARE(sql("select count(*) from OperazioniCassa where PrimoConto='(Cod. 01) Cassa contanti' "
                     "and SelConto='Cassa'"),
                 transfer ? QStringLiteral("2") : QStringLiteral("1"));
        // The null test is needed because in SQL a NULL compared with <> is not true, so a row
        // without a kind would slip through.
        QCOMPARE(sql("select count(*) from OperazioniCassa where SelConto<>'Cassa' or SelConto is null"),
                 QStringLiteral("0"));
    }

    // The filter set from the card: the list tab is shown, holding what
    // the filter keeps; no card of an excluded movement stays up.
    void filterShowsTheList()
    {
        // Only the second description contains zzz and neither contains nessuno, so the two
        // filters keep one row and none.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2026-01-02', 'Affitto', 'Uscita', 500), ('2026-01-03', 'Incasso zzz', 'Entrata', 20);");
        QWidget* screen = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(screen);
        // This screen opens on the card, so the first filter is set from there without changing
        // tab.
        QCOMPARE(shownTab(screen), 2);
        auto* list = control<plat::ListView>(screen, QStringLiteral("ListView1"));
        for (const auto& [value, rows] :
             {std::pair{QStringLiteral("nessuno"), 0}, std::pair{QStringLiteral("zzz"), 1}}) {
            // The first round ends on the list, so the second must go back to the card before
            // setting its filter.
            if (shownTab(screen) == 1)
                tab(screen, 2);
            QCOMPARE(shownTab(screen), 2);
            // The answers to the filter's questions are queued before the button that asks them is
            // pressed.
            answerFilter(QStringLiteral("Descrizione:"), QStringLiteral("contiene"), value);
            press(screen, QStringLiteral("BtnCerca"));
            QCOMPARE(text(screen, QStringLiteral("BtnCerca")), QStringLiteral("Filtro attivo"));
            QCOMPARE(shownTab(screen), 1);
            QVERIFY(list->isVisible());
            // The card's container must be hidden as well, not just the other tab marked as
            // current.
            QVERIFY(!control(screen, QStringLiteral("Cont1"))->isVisible());
            QCOMPARE(list->itemCount(), rows);
            // Released: the whole list again, still on the list.
            tab(screen, 2);
            // The same button releases an active filter; no answers are queued for this press. It
            // is again made from the card, to check that releasing leads to the list too.
            press(screen, QStringLiteral("BtnCerca"));
            QCOMPARE(text(screen, QStringLiteral("BtnCerca")), QStringLiteral("Filtro non attivo"));
            QCOMPARE(shownTab(screen), 1);
            QCOMPARE(list->itemCount(), 2);
        }
    }
};

// Supplies main() with an application object and runs the private slots. The generated moc file is
// included after it because the class with Q_OBJECT is defined in this source file, not in a
// header.
QTEST_MAIN(TstCards)
#include "tst_cards.moc"
