// Screens of the functions, tools and tables as a user meets them while
// another workstation holds the database: a delete refused then retried
// deletes the record chosen and no other, every delete's question names
// its record, a card that could not be read shows nothing of another
// record, a screen that could not read what it shows does not open, and
// names typed into a filter during a wait are kept and read once. Keys
// and clicks given during a wait reach, once it is through, only what
// they were aimed at, or are dropped with a sign: a click on a list onto
// the row it was given on, wherever the list read meanwhile puts it; keys
// typed ahead into a search box whose read waits, into that box; nothing
// once the user has closed the program; nothing of a screen that closes
// meanwhile. A timer's read met by another action's wait reads after it; a
// page turn refused keeps its page and names its list; a document's
// toggles after a refused read are no other document's; the refresh of a
// screen after a save shows the record saved, and one refused is done
// once the database is free.
#include "HostScreens.h"

#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "base/articles/ArticlesModule.h"
#include "base/articles/PriceListModule.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/warehouse/WarehouseModules.h"
#include "framework/access/DataAccess.h"
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "platform/work/BusyWait.h"
#include "platform/work/DiskWait.h"
#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "tables/Modules.h"
#include "platform/held/HoldingScreens.h"
#include "tools/deadlines/Scadenzario.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/ToolkitFrames.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace plat::testing;

namespace {

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
const QString kQuestion = QStringLiteral("Si desidera eliminare il record selezionato?");
// Longer than the interval of the look that reads a refused list again.
constexpr int kPastTheLooksTickMs = 700;
const char* const kNoPause = "the typing pause never ended in a read";
const char* const kLookGoes = "the look that reads the screen again once the database is free never ended";

} // namespace

class TstHeldScreens : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }
    plat::ListView* list(QWidget* s, const char* name = "ListView1")
    {
        return control<plat::ListView>(s, QLatin1String(name));
    }
    void tab(QWidget* screen, int index)
    {
        auto* tabs = control<QTabBar>(screen, QStringLiteral("TabStrip1"));
        clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(index - 1).center());
        settle();
    }
    // "Elimina" answered "Sì".
    void deleteChosen(QWidget* s)
    {
        m_boxes->answerNext(plat::vbYes);
        press(s, QStringLiteral("BtnElimina"));
    }
    // The list's second row chosen, then the card's tab while another
    // workstation holds the database: one warning, the row still chosen.
    void secondCardUnderAHold(QWidget* s)
    {
        tab(s, 1);
        pickRow(list(s), 2);
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            tab(s, 2);
        }
        toldBusyOnce();
        QCOMPARE(list(s)->selectedIndex(), 2);
    }
    void toldBusyOnce()
    {
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(m_boxes->last().prompt.startsWith(kBusy), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
    }
    // "Salva" on screen while its sync is held; input, given through the
    // host's window once the sync waits, then lets it go. False when the
    // sync never waited.
    bool saveGivingDuringTheSync(QWidget* screen, const std::function<void(QWindow*)>& input)
    {
        QWindow* window = m_host->windowHandle();
        HeldWork sync;
        bool given = false;
        saveWithSyncHeld(screen, sync, [&] {
            if (given || !sync.waiting())
                return;
            given = true;
            input(window);
            sync.go();
        });
        return given && !sync.onWindowThread();
    }
    // The sign that input given during a wait was dropped.
    void toldInputDropped()
    {
        auto* bar = m_host->findChild<QStatusBar*>();
        QVERIFY(bar);
        QVERIFY2(bar->currentMessage().contains(QStringLiteral("durante l'attesa")), qPrintable(bar->currentMessage()));
    }
    void toldInputDropped(const QString& named)
    {
        toldInputDropped();
        QVERIFY2(told().contains(named), qPrintable(told()));
    }
    QString told() const
    {
        auto* bar = m_host->findChild<QStatusBar*>();
        return bar ? bar->currentMessage() : QString();
    }
    // button pressed while another workstation holds the database: once
    // its wait has begun, input is given through the host's window, then
    // the other workstation lets go, storing what it wrote meanwhile.
    // False when the press never waited.
    bool pressGivingDuringTheWait(QWidget* s, const QString& button, const std::function<void(QWindow*)>& input,
                                  const QString& stored = {})
    {
        Datovia::DataAccess::setBusyTimeout(60000);
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        const bool given = onceAWaitBegins([&] { press(s, button); },
                                           [&] {
                                               input(m_host->windowHandle());
                                               if (stored.isEmpty())
                                                   other.reset();
                                               else
                                                   other->releaseStoring(stored);
                                           });
        settle();
        settle();
        return given;
    }
    // Where a control is drawn in the host's window.
    QPoint at(QWidget* control) const { return control->mapTo(m_host.get(), control->rect().center()); }
    // Where row index of a list is drawn in the host's window.
    QPoint at(plat::ListView* list, int index) const
    {
        return list->viewport()->mapTo(m_host.get(),
                                       list->visualRect(list->model()->index(index - 1, 0)).center());
    }
    // Customers CL00001 to CL00008 listed under a filter that keeps them
    // all; "Cerca" pressed again reads the whole list anew.
    QWidget* customersFiltered()
    {
        QStringList rows;
        for (int i = 1; i <= 8; ++i)
            rows << QStringLiteral("('CL%1', 'Nome %1', 'P%1')").arg(i, 5, 10, QLatin1Char('0'));
        sql(QStringLiteral("insert into clienti (Codice, Nome, Cognome) values %1;").arg(rows.join(u',')));
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        if (!s)
            return nullptr;
        answerFilter(QStringLiteral("Cognome:"), QStringLiteral("inizia con"), QStringLiteral("P"));
        press(s, QStringLiteral("BtnCerca"));
        return s;
    }

    // Waits till the look that reads screen s again once the database is
    // free has tried times more (each try a tick of its own timer), or has
    // ended; false, saying so, when no look is under way.
    bool looksTried(QWidget* s, int times)
    {
        const QPointer<QObject> look = s->findChild<QObject*>(QStringLiteral("brontesaReadAgain"));
        auto* tick = look ? look->findChild<QTimer*>() : nullptr;
        if (!tick) {
            qWarning("no look reads the screen again once the database is free");
            return false;
        }
        int tried = 0;
        const QMetaObject::Connection counting = connect(tick, &QTimer::timeout, this, [&tried] { ++tried; });
        const bool done = waitUntil([&] { return tried >= times || !look; });
        disconnect(counting);
        if (!done)
            qWarning("the look tried %d times of %d and went on", tried, times);
        return done;
    }

    // "Salva" on screen with every sync of the disk held in sync (a slow
    // disk): turn runs every 10 ms meanwhile, and lets the sync go.
    void saveWithSyncHeld(QWidget* screen, HeldWork& sync, const std::function<void()>& turn)
    {
        plat::setDiskSyncSeam([&sync] { sync.hold(); });
        QTimer turning;
        connect(&turning, &QTimer::timeout, this, turn);
        turning.start(10);
        press(screen, QStringLiteral("BtnSalva"));
        turning.stop();
        plat::setDiskSyncSeam({});
    }

    // module opened on its list, over 600 rows that rows makes from the
    // numbers 1 to 600 (the table n).
    QWidget* openOnSixHundred(const QString& module, const QString& rows)
    {
        sql(QStringLiteral("create temp table n (n integer); "
                           "with recursive c(x) as (select 1 union all select x + 1 from c where x < 600) "
                           "insert into n select x from c; ") +
            rows);
        QWidget* s = open(module);
        if (s && hasControl(s, QStringLiteral("TabStrip1")))
            tab(s, 1);
        return s;
    }
    // A paging button pressed while another workstation holds the
    // database, from before the click or, half way, from once the page's
    // first statement has read (before its rows are); held until the
    // returned hold goes.
    std::unique_ptr<DatabaseHolder> pressHeld(QWidget* s, const QString& button, bool halfWay)
    {
        std::unique_ptr<DatabaseHolder> other;
        if (!halfWay)
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        const auto before = Datovia::DataAccess::setPageSeam([&] {
            if (!other)
                other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        });
        press(s, button);
        Datovia::DataAccess::setPageSeam(before);
        return other;
    }

private slots:
    void initTestCase()
    {
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Funzioni::Cariche>("BRT2Funzioni.Cariche");
        offer<BRT2Funzioni::CEventi>("BRT2Funzioni.CEventi");
        offer<BRT2Funzioni::Beni>("BRT2Funzioni.Beni");
        offer<BRT2Funzioni::Buste>("BRT2Funzioni.Buste");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Fornitori>("BRT2Base.Fornitori");
        offer<BRT2Base::MagazzinoC>("BRT2Base.MagazzinoC");
        offer<BRT2Base::Listini>("BRT2Base.Listini");
        offer<BRT2Base::Tariffe>("BRT2Base.Tariffe");
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Apparecchiature>("BRT2Base.Apparecchiature");
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
        offer<TabelleBRT2::TNazioni>("TabelleBRT2.TNazioni");
        offer<BRT2Base::Fatture>("BRT2Base.Fatture");
    }
    void init()
    {
        startHost();
        Datovia::DataAccess::setBusyTimeout(300);
    }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetScreens();
            BRT2Base::resetDocumentScreen();
            TabelleBRT2::resetLibrary();
        });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // The third row chosen, "Elimina" while another workstation holds the
    // database: the question names that row, one warning, nothing deleted,
    // and the list and the card stay on it. The same click once the
    // database is free deletes that row and no other.
    void deleteRefusedThenRetried_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("onTab");
        QTest::addColumn<int>("column"); // the list's column that names the row
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        const QString cash = QStringLiteral("select group_concat(Descrizione, '|') from OperazioniCassa");
        const QString customers = QStringLiteral("select group_concat(Codice, '|') from clienti");
        const QString movements = QStringLiteral("select group_concat(codice, '|') from MagazzinoC");
        const QString lists = QStringLiteral("select group_concat(Codice, '|') from Listini");
        QTest::newRow("cash: from the card") << "BRT2Funzioni.Cassa" << 2 << 1 << "Riga 300"
                                            << "14/06/2024 - Riga 300" << "TxtDescrizione" << cash;
        QTest::newRow("cash: from the list") << "BRT2Funzioni.Cassa" << 1 << 1 << "Riga 300"
                                            << "14/06/2024 - Riga 300" << "TxtDescrizione" << cash;
        QTest::newRow("customers: from the list")
            << "BRT2Base.Clienti" << 1 << 0 << "CL00003" << "CL00003" << "Codice" << customers;
        QTest::newRow("stock movements: from the list")
            << "BRT2Base.MagazzinoC" << 1 << 2 << "ART03" << "13/06/2024 - (Carico) Acquisto - ART03 - 3"
            << "CodiceArticolo" << movements;
        QTest::newRow("stock movements: from the card")
            << "BRT2Base.MagazzinoC" << 2 << 2 << "ART03" << "13/06/2024 - (Carico) Acquisto - ART03 - 3"
            << "CodiceArticolo" << movements;
        QTest::newRow("price lists: from the list")
            << "BRT2Base.Listini" << 1 << 0 << "LI003" << "LI003" << "Codice" << lists;
        QTest::newRow("price lists: from the card")
            << "BRT2Base.Listini" << 2 << 0 << "LI003" << "LI003" << "Codice" << lists;
    }
    void deleteRefusedThenRetried()
    {
        QFETCH(QString, module);
        QFETCH(int, onTab);
        QFETCH(int, column);
        QFETCH(QString, chosen);
        QFETCH(QString, named);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2024-06-16', 'Riga 100', 'Entrata', 1), ('2024-06-15', 'Riga 200', 'Entrata', 2), "
            "('2024-06-14', 'Riga 300', 'Entrata', 3), ('2024-06-13', 'Riga 400', 'Entrata', 4);"
            "insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi'), "
            "('CL00002', 'Bruno', 'Verdi'), ('CL00003', 'Carla', 'Rossi'), ('CL00004', 'Dario', 'Neri');"
            "insert into MagazzinoC (data, causale, codice, [quantità]) values "
            "('2024-06-13', '(Carico) Acquisto', 'ART01', 1), ('2024-06-13', '(Carico) Acquisto', 'ART02', 2), "
            "('2024-06-13', '(Carico) Acquisto', 'ART03', 3), ('2024-06-13', '(Carico) Acquisto', 'ART04', 4);"
            "insert into Listini (Codice, Descrizione) values ('LI001', 'Uno'), ('LI002', 'Due'), "
            "('LI003', 'Tre'), ('LI004', 'Quattro');");
        const QString before = sql(stored);
        QWidget* s = open(module);
        QVERIFY(s);
        tab(s, 1);
        pickRow(list(s), 3);
        QCOMPARE(list(s)->itemText(3, column), chosen);
        if (onTab == 2)
            tab(s, 2);
        QCOMPARE(said(), QString());

        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            deleteChosen(s);
        }
        // The question, when asked before the delete met the database,
        // names the row; then one warning.
        QStringList prompts = m_boxes->prompts();
        if (prompts.size() == 2)
            QCOMPARE(prompts.takeFirst(), kQuestion + QLatin1Char('\n') + named);
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts.first().startsWith(kBusy), qPrintable(said()));
        QCOMPARE(sql(stored), before);
        // Still on the row chosen: the list's selection and the card.
        QCOMPARE(list(s)->selectedIndex(), 3);
        QCOMPARE(list(s)->itemText(3, column), chosen);
        if (onTab == 2)
            QCOMPARE(text(s, box), chosen);

        m_boxes->clear();
        deleteChosen(s);
        QCOMPARE(said(), kQuestion + QLatin1Char('\n') + named);
        QStringList left = before.split(QLatin1Char('|'));
        left.removeAll(chosen);
        QCOMPARE(sql(stored), left.join(QLatin1Char('|')));
    }

    // A save on a disk whose syncs are slow (a database on a network
    // share): the sync runs off the window's thread, the window goes on
    // turning and shows the wait's bar, and the save is stored once the
    // sync is through, with no message.
    void aSaveOnASlowDiskKeepsTheWindowTurning()
    {
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        editFirst(s);
        QWidget* name = control(s, QStringLiteral("Nome"));
        clickWhereDrawn(m_host.get(), name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Bice"));

        HeldWork sync;
        int turns = 0, turnsHeld = 0;
        QString bar;
        saveWithSyncHeld(s, sync, [&] {
            ++turns;
            if (!sync.waiting())
                return;
            ++turnsHeld;
            if (const plat::LongWork* work = plat::LongWork::current(); work && work->panel() &&
                                                                         work->panel()->isVisible())
                bar = work->text();
            // Let go once the window has turned and shown its bar a while.
            if ((!bar.isEmpty() && turnsHeld >= 20) || turnsHeld >= 500)
                sync.go();
        });
        QVERIFY(sync.reached());
        QVERIFY(!sync.onWindowThread());
        QVERIFY2(turnsHeld >= 20, qPrintable(QString::number(turnsHeld)));
        QCOMPARE(bar, QStringLiteral("Salvataggio dei dati in corso..."));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Nome from clienti where Codice = 'CL00001'"), QStringLiteral("Bice"));
    }

    // Offices: the first member's card shown, the second's clicked while
    // the database is held: one warning, the card empty (never the first
    // member's office), "Modifica" off, the row clicked selected, nothing
    // written; clicked again once it is free, it shows that member's.
    void officeCardNotRead()
    {
        sql("insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values "
            "('S01', 'Anna', 'Verdi', 'Presidente', 1), ('S02', 'Bruno', 'Neri', 'Tesoriere', 2);");
        const QString stored = QStringLiteral("select group_concat(Carica || Importanza, '|') from Soci");
        const QString before = sql(stored);
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Cariche"));
        QVERIFY(s);
        pickRow(list(s), 1);
        QCOMPARE(text(s, QStringLiteral("TxtCarica")), QStringLiteral("Presidente"));
        QVERIFY(isEnabled(s, QStringLiteral("BtnModifica")));
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            pickRow(list(s), 2);
        }
        toldBusyOnce();
        QCOMPARE(list(s)->selectedIndex(), 2);
        QCOMPARE(text(s, QStringLiteral("TxtCarica")), QString());
        QCOMPARE(text(s, QStringLiteral("TxtImportanza")), QString());
        QVERIFY(!isEnabled(s, QStringLiteral("BtnModifica")));
        QCOMPARE(sql(stored), before);

        m_boxes->clear();
        pickRow(list(s), 2);
        QCOMPARE(said(), QString());
        QCOMPARE(text(s, QStringLiteral("TxtCarica")), QStringLiteral("Tesoriere"));
        QVERIFY(isEnabled(s, QStringLiteral("BtnModifica")));
    }

    // Events: the first event's card seen, then the second row chosen and
    // its card asked for while the database is held: one warning, no text,
    // date or participant of either event, "Modifica" and "Elimina" off;
    // asked again once it is free, the card shows the second event.
    void eventCardNotRead()
    {
        sql("insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) values "
            "('Sala A', '2024-05-01', '2024-05-01', 'Assemblea'), ('Sala B', '2024-06-01', '2024-06-02', 'Gita');"
            "insert into EventiSoci (IDE, Codice, Nome, Cognome) values (1, 'S01', 'Anna', 'Verdi');");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        showCardOf(s, 1);
        QCOMPARE(text(s, QStringLiteral("TxtLuogo")), QStringLiteral("Sala A"));
        QCOMPARE(list(s, "ListView2")->itemCount(), 1);
        secondCardUnderAHold(s);
        for (const char* box : {"TxtLuogo", "TxtDescrizione"})
            QCOMPARE(text(s, QLatin1String(box)), QString());
        for (const char* date : {"TxtDataInizio", "TxtDataFine"})
            QVERIFY2(control<DTPicker>(s, QLatin1String(date))->value().isNull(), date);
        QCOMPARE(list(s, "ListView2")->itemCount(), 0);
        QVERIFY(!isEnabled(s, QStringLiteral("BtnModifica")));
        QVERIFY(!isEnabled(s, QStringLiteral("BtnElimina")));

        m_boxes->clear();
        tab(s, 1);
        pickRow(list(s), 2);
        tab(s, 2);
        QCOMPARE(said(), QString());
        QCOMPARE(text(s, QStringLiteral("TxtLuogo")), QStringLiteral("Sala B"));
        QCOMPARE(control<DTPicker>(s, QStringLiteral("TxtDataInizio"))->value().toDate(), QDate(2024, 6, 1));
        QCOMPARE(list(s, "ListView2")->itemCount(), 0);
        QVERIFY(isEnabled(s, QStringLiteral("BtnModifica")));
        QVERIFY(isEnabled(s, QStringLiteral("BtnElimina")));
    }

    // Cash: the second movement's card asked for while the database is
    // held shows nothing of the first one seen before, "Modifica" off;
    // asked again once it is free, it shows the second.
    void cashCardNotRead()
    {
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2024-06-16', 'Riga 100', 'Entrata', 1), ('2024-06-15', 'Riga 200', 'Uscita', 2);");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(s);
        showCardOf(s, 1);
        QCOMPARE(text(s, QStringLiteral("TxtDescrizione")), QStringLiteral("Riga 100"));
        secondCardUnderAHold(s);
        for (const char* box : {"TxtDescrizione", "TxtImporto"})
            QCOMPARE(text(s, QLatin1String(box)), QString());
        QVERIFY(control<DTPicker>(s, QStringLiteral("TxtData"))->value().isNull());
        QVERIFY(!isEnabled(s, QStringLiteral("BtnModifica")));

        m_boxes->clear();
        tab(s, 1);
        pickRow(list(s), 2);
        tab(s, 2);
        QCOMPARE(said(), QString());
        QCOMPARE(text(s, QStringLiteral("TxtDescrizione")), QStringLiteral("Riga 200"));
        QVERIFY(isEnabled(s, QStringLiteral("BtnModifica")));
    }

    // A screen whose opening could not read what it shows is not opened:
    // one message naming it; the next pick, the database free, reads it.
    void openingNotReadIsNotOpened_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        QTest::newRow("assets") << "BRT2Funzioni.Beni" << "TxtCodice" << "B1";
        QTest::newRow("deadlines") << "BRT2Strumenti.Scadenzario" << "RicTotale" << "10,00";
        QTest::newRow("nations") << "TabelleBRT2.TNazioni" << "" << "Zedlandia";
    }
    void openingNotReadIsNotOpened()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        sql("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
            "('P1', date('now'), 'Fattura', 10, 'Ric');"
            "insert into beni (Codice, Descrizione) values ('B1', 'Proiettore');"
            "insert into Nazioni (Codice, Nome) values ('ZZ', 'Zedlandia');");
        QPointer<QWidget> s;
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            s = open(module);
        }
        QVERIFY(!s);
        toldBusyOnce();
        QVERIFY2(m_boxes->last().prompt.contains(QStringLiteral("non è stato aperto")), qPrintable(said()));

        m_boxes->clear();
        s = open(module);
        QVERIFY(s);
        QCOMPARE(said(), QString());
        if (box.isEmpty()) {
            bool listed = false;
            for (int i = 1; i <= list(s)->itemCount(); ++i)
                listed = listed || list(s)->rowTexts(i).contains(shown);
            QVERIFY(listed);
        } else {
            QCOMPARE(text(s, box), shown);
        }
    }

    // Names typed into the address book's filter while the database is
    // held are all kept: the book reads once typing pauses, tells once,
    // and lists nothing it did not read; once the database is free it
    // reads what was typed by itself, telling nothing more; typed on, it
    // lists what was typed.
    void namesTypedDuringAWaitAreKept()
    {
        sql("insert into Soci (Codice, Nome, Cognome) values ('S01', 'Anna', 'Rossi'), ('S02', 'Bruno', 'Verdi'), "
            "('S03', 'Carla', 'Rossini');");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 3);
        auto* typing = s->findChild<QTimer*>(QStringLiteral("TypingPause"));
        QVERIFY(typing);
        const qint64 waitsBefore = plat::busyWaitsBegun();
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            typeIn(s, QStringLiteral("TxtCognome"), QStringLiteral("Ros"));
            // Every key landed, and none of them read yet.
            QCOMPARE(text(s, QStringLiteral("TxtCognome")), QStringLiteral("Ros"));
            QCOMPARE(plat::busyWaitsBegun(), waitsBefore);
            BRONTESA_WAIT_UNTIL(!typing->isActive(), kNoPause);
            settle();
            QCOMPARE(list(s)->itemCount(), 0);
        }
        toldBusyOnce();
        // One read once typing paused: its statements share one wait.
        const qint64 waits = plat::busyWaitsBegun() - waitsBefore;
        QVERIFY2(waits >= 1 && waits <= 2, qPrintable(QString::number(waits)));
        QCOMPARE(text(s, QStringLiteral("TxtCognome")), QStringLiteral("Ros"));
        BRONTESA_WAIT_COMPARE(column(list(s), 2), QStringList({"Rossi", "Rossini"}));
        toldBusyOnce();

        m_boxes->clear();
        typeIn(s, QStringLiteral("TxtCognome"), QStringLiteral("Rossi"));
        BRONTESA_WAIT_UNTIL(!typing->isActive(), kNoPause);
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(text(s, QStringLiteral("TxtCognome")), QStringLiteral("Rossi"));
        QCOMPARE(column(list(s), 2), QStringList({"Rossi", "Rossini"}));
    }
    // A customers' filter turned off while the database is held: one
    // warning, the list empty (never the filtered rows under "Filtro non
    // attivo"); once the database is free the list is read by itself, all
    // the customers, with nothing more told. While the user edits a card
    // the list waits for him.
    void aRefusedListIsReadOnceFree_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("browsing") << false;
        QTest::newRow("a card being edited") << true;
    }
    void aRefusedListIsReadOnceFree()
    {
        QFETCH(bool, editing);
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Rossi'), "
            "('CL00002', 'Bruno', 'Verdi'), ('CL00003', 'Carla', 'Rossini');");
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        answerFilter(QStringLiteral("Cognome:"), QStringLiteral("inizia con"), QStringLiteral("Ross"));
        press(s, QStringLiteral("BtnCerca"));
        QCOMPARE(column(list(s), 0), QStringList({"CL00001", "CL00003"}));
        QCOMPARE(said(), QString());
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        press(s, QStringLiteral("BtnCerca"));
        QCOMPARE(text(s, QStringLiteral("BtnCerca")), QStringLiteral("Filtro non attivo"));
        toldBusyOnce();
        QCOMPARE(list(s)->itemCount(), 0);
        m_boxes->clear();
        if (editing) {
            // Its code cannot be proposed: told too.
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("Cognome"), QStringLiteral("Bianchi"));
            toldBusyOnce();
            m_boxes->clear();
        }
        // Several of its looks meet the database still held.
        QVERIFY(looksTried(s, 3));
        QCOMPARE(list(s)->itemCount(), 0);
        other.reset();
        if (editing) {
            // Its look, once the database is free, leaves the edit be.
            BRONTESA_WAIT_UNTIL(!s->findChild<QObject*>(QStringLiteral("brontesaReadAgain")), kLookGoes);
            settle();
            QCOMPARE(list(s)->itemCount(), 0);
            QCOMPARE(text(s, QStringLiteral("Cognome")), QStringLiteral("Bianchi"));
        } else {
            BRONTESA_WAIT_COMPARE(column(list(s), 0), QStringList({"CL00001", "CL00002", "CL00003"}));
        }
        QCOMPARE(said(), QString());
    }

    // A save's sync on a slow disk lets the window's events through; a
    // call posted to another screen then reads, and is kept out by the
    // save's own commit. Nothing is told of another workstation, then or
    // after: the save is stored, by this very program.
    void aReadKeptOutByTheProgramsOwnCommitIsNotTold()
    {
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* book = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(book);
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        editFirst(s);
        typeIn(s, QStringLiteral("Nome"), QStringLiteral("Bice"));
        HeldWork sync;
        bool read = false;
        saveWithSyncHeld(s, sync, [&] {
            if (read || !sync.waiting())
                return;
            read = true;
            QTimer::singleShot(0, book, [this] {
                plat::guard([&] {
                    Datovia::DataAccess other;
                    other.Connect();
                    other.Execute(QStringLiteral("select count(*) from clienti"), true);
                });
            });
            QTimer::singleShot(50, this, [&sync] { sync.go(); });
        });
        QVERIFY(read);
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Nome from clienti where Codice = 'CL00001'"), QStringLiteral("Bice"));
    }

    // While a save's sync is held (a slow disk), the user clicks the
    // address book's tab, clicks where its surname box will be and types
    // "ROSSI", all through the window as the window system gives them.
    // Once the save is through the click on the tab arrives: the book comes
    // to the front. The second click was aimed at the customers' card,
    // which lay there when it was given, and the keys with it: they reach
    // neither the book's box now under the pointer nor the card, locked
    // since; a sign says they were dropped.
    void inputDuringASlowSyncIsKeptInOrder()
    {
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* book = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(book);
        QWidget* surname = control(book, QStringLiteral("TxtCognome"));
        const QPoint surnameAt = surname->mapTo(m_host.get(), surname->rect().center());
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        auto* frame = m_host->findChild<QMdiArea*>();
        QCOMPARE(frame->activeSubWindow()->widget(), s);
        auto* frameTabs = frame->findChild<QTabBar*>();
        QVERIFY(frameTabs);
        int bookTab = -1;
        for (int i = 0; i < frameTabs->count(); ++i)
            if (frameTabs->tabText(i).contains(QStringLiteral("Rubrica")))
                bookTab = i;
        QVERIFY(bookTab >= 0);
        const QPoint tabAt = frameTabs->mapTo(m_host.get(), frameTabs->tabRect(bookTab).center());
        editFirst(s);
        QWidget* name = control(s, QStringLiteral("Nome"));
        clickWhereDrawn(m_host.get(), name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Bice"));

        QVERIFY(saveGivingDuringTheSync(s, [&](QWindow* window) {
            QTest::mouseClick(window, Qt::LeftButton, {}, tabAt);
            QTest::mouseClick(window, Qt::LeftButton, {}, surnameAt);
            for (const char key : QByteArrayLiteral("ROSSI"))
                QTest::keyClick(window, key);
        }));
        settle();
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Nome from clienti where Codice = 'CL00001'"), QStringLiteral("Bice"));
        QCOMPARE(frame->activeSubWindow()->widget(), book);
        QCOMPARE(text(book, QStringLiteral("TxtCognome")), QString());
        QCOMPARE(text(s, QStringLiteral("Nome")), QStringLiteral("Bice"));
        toldInputDropped();
    }

    // Names typed into the address book, then at once another screen's
    // opening meets the database held: the book's read, due while that
    // wait lasts, is not made inside it (it would fail and list nothing as
    // if nothing matched); it reads once the wait is over. Nothing is
    // told: the wait ended with the other workstation's release.
    void aTimersReadDuringAnotherWaitReadsAfterIt()
    {
        sql("insert into Soci (Codice, Nome, Cognome) values ('S01', 'Anna', 'Rossi'), ('S02', 'Bruno', 'Verdi'), "
            "('S03', 'Carla', 'Rossini');");
        Datovia::DataAccess::setBusyTimeout(60000);
        QWidget* book = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(book);
        QCOMPARE(list(book)->itemCount(), 3);
        auto* typing = book->findChild<QTimer*>(QStringLiteral("TypingPause"));
        QVERIFY(typing);
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        typeIn(book, QStringLiteral("TxtCognome"), QStringLiteral("Ros"));
        QVERIFY(typing->isActive());
        // The other workstation lets go once the book's pause has passed
        // several times over inside the opening's wait.
        QElapsedTimer sinceTyped;
        sinceTyped.start();
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (other && sinceTyped.elapsed() >= 4 * typing->interval())
                other.reset();
        });
        watch.start(10);
        QPointer<QWidget> s = open(QStringLiteral("BRT2Base.Clienti"));
        watch.stop();
        QVERIFY(!other);
        QVERIFY(s);
        BRONTESA_WAIT_UNTIL(!typing->isActive(), kNoPause);
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(column(list(book), 2), QStringList({"Rossi", "Rossini"}));
    }

    // A screen's list just filled, and at once another screen's opening
    // meets the database held: the list's own look at the rows it shows,
    // posted for the next turn, comes due inside that wait and is refused
    // there. It is told as the opening's refusal is, never thrown across
    // the toolkit's frames into the wait.
    void listsLookInsideAnotherWaitCrossesNothing_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("cash, then events") << "BRT2Funzioni.Cassa" << "BRT2Funzioni.CEventi";
        QTest::newRow("customers, then assets") << "BRT2Base.Clienti" << "BRT2Funzioni.Beni";
        QTest::newRow("events, then cash") << "BRT2Funzioni.CEventi" << "BRT2Funzioni.Cassa";
    }
    void listsLookInsideAnotherWaitCrossesNothing()
    {
        QFETCH(QString, listed);
        QFETCH(QString, opened);
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2024-06-16', 'Riga 100', 'Entrata', 1);"
            "insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');"
            "insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) values "
            "('Sede', '2026-03-02', '2026-03-02', 'Assemblea');"
            "insert into beni (Codice, Descrizione) values ('B1', 'Proiettore');");
        QPointer<QWidget> first;
        {
            // Picked from the menu; its turn is not over when the next pick comes.
            const plat::UserAction pick;
            first = m_host->openModule(listed);
        }
        QVERIFY(first);
        QCOMPARE(list(first)->itemCount(), 1);
        plat::testing::errorsThroughToolkit();
        QPointer<QWidget> s;
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            s = open(opened);
        }
        const QStringList crossed = plat::testing::errorsThroughToolkit();
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(u'\n')));
        QVERIFY(!s);
        QVERIFY2(!said().isEmpty() && said().startsWith(kBusy), qPrintable(said()));
        QVERIFY(first);
        QCOMPARE(list(first)->itemCount(), 1);
    }

    // "Successivi 500 record" refused while another workstation holds the
    // database, from before the click or taken half way through the page
    // (its first rows read, the next ones not): one warning, naming the
    // list that was not read; the page shown stays with the buttons that
    // turn it; the same click once the database is free shows the next
    // page.
    void refusedPageTurnKeepsThePage_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("nextFirst");
        QTest::addColumn<bool>("halfWay");
        const QString customers = QStringLiteral(
            "insert into clienti (Codice, Cognome) select printf('CL%05d', n), 'P' from n");
        const QString members = QStringLiteral(
            "insert into Soci (Codice, Nome, Cognome) select printf('S%04d', n), 'N', printf('C%04d', n) from n");
        const QString invoices = QStringLiteral(
            "insert into fatture (data, [Tipo di documento], NDOC, Destinatario, totale) "
            "select printf('2024-01-01', n), 'Fattura', n, printf('D%04d', n), n from n");
        const QString cash = QStringLiteral(
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) "
            "select '2024-06-14', printf('R%04d', n), 'Entrata', n from n");
        QTest::newRow("customers") << "BRT2Base.Clienti" << customers << 0 << "CL00501" << false;
        QTest::newRow("address book") << "BRT2Funzioni.Buste" << members << 0 << "S0501" << false;
        QTest::newRow("invoices") << "BRT2Base.Fatture|Fattura" << invoices << 1 << "D0501" << false;
        QTest::newRow("customers, half way") << "BRT2Base.Clienti" << customers << 0 << "CL00501" << true;
        QTest::newRow("address book, half way") << "BRT2Funzioni.Buste" << members << 0 << "S0501" << true;
        QTest::newRow("invoices, half way") << "BRT2Base.Fatture|Fattura" << invoices << 1 << "D0501" << true;
        QTest::newRow("cash, half way") << "BRT2Funzioni.Cassa" << cash << 1 << "R0501" << true;
    }
    void refusedPageTurnKeepsThePage()
    {
        QFETCH(QString, module);
        QFETCH(QString, rows);
        QFETCH(int, column);
        QFETCH(QString, nextFirst);
        QFETCH(bool, halfWay);
        QWidget* s = openOnSixHundred(module, rows);
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 500);
        const QStringList firstPage = plat::testing::column(list(s), column);
        QVERIFY(isEnabled(s, QStringLiteral("Command2")));
        QVERIFY(!isEnabled(s, QStringLiteral("Command1")));
        QVERIFY(pressHeld(s, QStringLiteral("Command2"), halfWay));
        toldBusyOnce();
        QCOMPARE(m_boxes->last().prompt,
                 kBusy + QStringLiteral("\nL'elenco di \"%1\" non è stato letto.").arg(s->windowTitle()));
        QCOMPARE(plat::testing::column(list(s), column), firstPage);
        QVERIFY(isEnabled(s, QStringLiteral("Command2")));
        QVERIFY(!isEnabled(s, QStringLiteral("Command1")));

        m_boxes->clear();
        press(s, QStringLiteral("Command2"));
        QCOMPARE(said(), QString());
        // The look the refusal may have begun, to read the list again once
        // the database is free, ended with this read: past its tick, and
        // past it again, the page turned to stays, with nothing said.
        QVERIFY(!s->findChild<QObject*>(QStringLiteral("brontesaReadAgain")));
        for (int tick = 0; tick < 2; ++tick) {
            QTest::qWait(kPastTheLooksTickMs);
            QCOMPARE(said(), QString());
            QCOMPARE(list(s)->itemCount(), 100);
            QVERIFY(plat::testing::column(list(s), column).contains(nextFirst));
            QVERIFY(isEnabled(s, QStringLiteral("Command1")));
            QVERIFY(!isEnabled(s, QStringLiteral("Command2")));
        }
    }

    // On the second page, a row chosen, "< Precedenti 500 record" is taken
    // half way by another workstation: one warning, the second page stays.
    // Once the database is free, the look that reads it again by itself
    // reads that page, with its row still chosen, and says nothing: never
    // the first page, nor another record.
    void aLookOnceFreeKeepsThePageChosen_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("column");
        QTest::newRow("customers") << "BRT2Base.Clienti"
                                   << "insert into clienti (Codice, Cognome) select printf('CL%05d', n), 'P' from n"
                                   << 0;
        QTest::newRow("address book") << "BRT2Funzioni.Buste"
                                      << "insert into Soci (Codice, Nome, Cognome) "
                                         "select printf('S%04d', n), 'N', printf('C%04d', n) from n"
                                      << 0;
        QTest::newRow("offices") << "BRT2Funzioni.Cariche"
                                 << "insert into Soci (Codice, Nome, Cognome, Carica, Importanza) "
                                    "select printf('S%04d', n), 'N', printf('C%04d', n), 'Socio', n from n"
                                 << 0;
        QTest::newRow("invoices") << "BRT2Base.Fatture|Fattura"
                                  << "insert into fatture (data, [Tipo di documento], NDOC, Destinatario, totale) "
                                     "select '2024-01-01', 'Fattura', n, printf('D%04d', n), n from n"
                                  << 1;
    }
    void aLookOnceFreeKeepsThePageChosen()
    {
        QFETCH(QString, module);
        QFETCH(QString, rows);
        QFETCH(int, column);
        QWidget* s = openOnSixHundred(module, rows);
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 500);
        press(s, QStringLiteral("Command2"));
        QCOMPARE(list(s)->itemCount(), 100);
        pickRow(list(s), 50);
        settle();
        const QStringList secondPage = plat::testing::column(list(s), column);
        const QString chosen = list(s)->itemText(50, column);
        QCOMPARE(said(), QString());
        {
            const auto other = pressHeld(s, QStringLiteral("Command1"), true);
            QVERIFY(other);
            toldBusyOnce();
            QCOMPARE(plat::testing::column(list(s), column), secondPage);
            // The look is under way while the database is held, and its
            // tries then change nothing of what is shown.
            QVERIFY(looksTried(s, 1));
            QCOMPARE(plat::testing::column(list(s), column), secondPage);
            QCOMPARE(list(s)->itemText(list(s)->selectedIndex(), column), chosen);
        }
        m_boxes->clear();
        BRONTESA_WAIT_UNTIL(!s->findChild<QObject*>(QStringLiteral("brontesaReadAgain")), kLookGoes);
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(plat::testing::column(list(s), column), secondPage);
        QCOMPARE(list(s)->itemText(list(s)->selectedIndex(), column), chosen);
        QVERIFY(isEnabled(s, QStringLiteral("Command1")));
        QVERIFY(!isEnabled(s, QStringLiteral("Command2")));
    }

    // Invoices: a paid document chosen, then an unpaid one clicked while
    // the database is held: one warning, and no toggle shows the paid
    // one's state or can be pressed; clicked again once it is free, the
    // toggles are the unpaid one's, and on.
    void invoiceTogglesAfterARefusedRead()
    {
        sql("insert into fatture (data, [Tipo di documento], NDOC, Destinatario, totale, Pagato, Emesso) values "
            "('2024-05-02', 'Fattura', 1, 'Pagata', 100, 1, 1), ('2024-05-01', 'Fattura', 2, 'Aperta', 50, 0, 0);");
        QWidget* s = open(QStringLiteral("BRT2Base.Fatture|Fattura"));
        QVERIFY(s);
        const auto rowOf = [&](const QString& who) {
            for (int i = 1; i <= list(s)->itemCount(); ++i)
                if (list(s)->itemText(i, 1) == who)
                    return i;
            return -1;
        };
        const auto pressed = [&](const char* toggle) {
            return control(s, QLatin1String(toggle))->property("Value").toBool();
        };
        pickRow(list(s), rowOf(QStringLiteral("Pagata")));
        QVERIFY(pressed("FCommand8"));
        QVERIFY(pressed("FCommand6"));
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            pickRow(list(s), rowOf(QStringLiteral("Aperta")));
        }
        toldBusyOnce();
        QCOMPARE(list(s)->selectedIndex(), rowOf(QStringLiteral("Aperta")));
        for (const char* toggle : {"FCommand6", "FCommand7", "FCommand8"}) {
            QVERIFY2(!pressed(toggle), toggle);
            QVERIFY2(!isEnabled(s, QLatin1String(toggle)), toggle);
        }

        m_boxes->clear();
        pickRow(list(s), rowOf(QStringLiteral("Aperta")));
        QCOMPARE(said(), QString());
        for (const char* toggle : {"FCommand6", "FCommand7", "FCommand8"}) {
            QVERIFY2(!pressed(toggle), toggle);
            QVERIFY2(isEnabled(s, QLatin1String(toggle)), toggle);
        }
    }

    // While a save of a customer's card syncs (a slow disk) the user
    // clicks where the window shows something and types: once the save is
    // through, the card is locked and the list in front. A click on
    // "Elimina", off while the card was edited, is never delivered (no
    // question, nothing deleted); a click into the card's note and the
    // keys typed there are dropped with a sign, the note stored as saved,
    // and the click chooses no other customer in the list now under it.
    void inputDuringASaveGoesWhereItWasAimed_data()
    {
        QTest::addColumn<QString>("aimed");
        QTest::addColumn<QString>("keys");
        QTest::newRow("a click on a button that was off") << "BtnElimina" << "";
        QTest::newRow("keys into the card being saved") << "Note" << " abc";
    }
    void inputDuringASaveGoesWhereItWasAimed()
    {
        QFETCH(QString, aimed);
        QFETCH(QString, keys);
        QStringList rows;
        for (int i = 1; i <= 40; ++i)
            rows << QStringLiteral("('CL%1', 'Nome %1', 'nota %1')").arg(i, 5, 10, QLatin1Char('0'));
        sql(QStringLiteral("insert into clienti (Codice, Nome, Note) values %1;").arg(rows.join(QLatin1Char(','))));
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        editFirst(s);
        QVERIFY(!isEnabled(s, QStringLiteral("BtnElimina")));
        type(s, QStringLiteral("Nome"), QStringLiteral("Bice"));
        QWidget* target = control(s, aimed);
        const QPoint at = target->mapTo(m_host.get(), target->rect().center());
        QVERIFY(saveGivingDuringTheSync(s, [&](QWindow* window) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            for (const QChar key : keys)
                QTest::keyClick(window, key.toLatin1());
        }));
        settle();
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Nome || '|' || Note from clienti where Codice = 'CL00001'"),
                 QStringLiteral("Bice|nota 00001"));
        QCOMPARE(sql("select count(*) from clienti"), QStringLiteral("40"));
        QCOMPARE(list(s)->itemText(list(s)->selectedIndex()), QStringLiteral("CL00001"));
        QCOMPARE(text(s, QStringLiteral("Note")), QStringLiteral("nota 00001"));
        toldInputDropped();
    }

    // A record on the list's second page changed and saved; another
    // workstation takes the database the moment the commit is through. The
    // user reads that the changes are saved and the screen, named, was not
    // brought up to date, and answers "Sì". Held no longer than the refresh
    // waits, the refresh shows the record saved: its page, its row chosen,
    // its card on "Scheda". Held longer, the refresh is told as not done
    // yet, naming the screen and saying the changes are stored, and is done
    // by itself once the database is free, with nothing more said.
    void aRefreshAfterASaveShowsTheRecordSaved_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("outlasting");
        const QString customers =
            QStringLiteral("insert into clienti (Codice, Nome, Cognome) select printf('CL%05d', n), 'N', 'P' from n");
        const QString suppliers =
            QStringLiteral("insert into fornitori (Codice, Nome, Cognome) select printf('FO%05d', n), 'N', 'P' from n");
        const QString members = QStringLiteral("insert into Soci (Codice, Nome, Cognome, Carica, Importanza) "
                                               "select printf('S%04d', n), 'N', printf('C%04d', n), 'Socio', n from n");
        for (const bool outlasting : {false, true}) {
            const char* how = outlasting ? "held past the refresh" : "released while the refresh waits";
            QTest::newRow(qPrintable(QStringLiteral("customers, %1").arg(QLatin1String(how))))
                << "BRT2Base.Clienti" << customers << "CL00550" << "Nome"
                << "select Nome from clienti where Codice = 'CL00550'" << outlasting;
            QTest::newRow(qPrintable(QStringLiteral("suppliers, %1").arg(QLatin1String(how))))
                << "BRT2Base.Fornitori" << suppliers << "FO00550" << "Nome"
                << "select Nome from fornitori where Codice = 'FO00550'" << outlasting;
            QTest::newRow(qPrintable(QStringLiteral("offices, %1").arg(QLatin1String(how))))
                << "BRT2Funzioni.Cariche" << members << "S0550" << "TxtCarica"
                << "select Carica from Soci where Codice = 'S0550'" << outlasting;
        }
    }
    void aRefreshAfterASaveShowsTheRecordSaved()
    {
        QFETCH(QString, module);
        QFETCH(QString, rows);
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(bool, outlasting);
        QWidget* s = openOnSixHundred(module, rows);
        QVERIFY(s);
        // A card of its own beside the list, or on "Scheda".
        const bool tabs = hasControl(s, QStringLiteral("TabStrip1"));
        press(s, QStringLiteral("Command2"));
        QCOMPARE(list(s)->itemCount(), 100);
        pickRow(list(s), 50);
        QCOMPARE(list(s)->itemText(50), code);
        if (tabs)
            tab(s, 2);
        press(s, QStringLiteral("BtnModifica"));
        type(s, field, QStringLiteral("Bice"));
        QCOMPARE(said(), QString());

        std::unique_ptr<DatabaseHolder> other;
        qint64 waitsAtCommit = -1;
        plat::setCommitSeam([&] {
            if (other)
                return;
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            waitsAtCommit = plat::busyWaitsBegun();
        });
        // Let go once the refresh asked for waits on the hold (the save's
        // own wait first, then the refresh's), or once it has been told
        // refused.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (other && (outlasting ? m_boxes->count() == 2
                                     : m_boxes->count() == 1 && plat::busyWaitsBegun() >= waitsAtCommit + 2))
                other.reset();
        });
        watch.start(10);
        m_boxes->answerNext(plat::vbYes);
        press(s, QStringLiteral("BtnSalva"));
        plat::setCommitSeam({});
        BRONTESA_WAIT_UNTIL(!other, qPrintable(QStringLiteral("the refresh never waited on the other workstation's "
                                                              "hold, nor was told refused: ") + said()));
        watch.stop();
        QCOMPARE(sql(stored), QStringLiteral("Bice"));

        // Shown once the database is free, by the refresh or by the look
        // that reads the screen again.
        BRONTESA_WAIT_COMPARE(list(s)->itemText(list(s)->selectedIndex()), code);
        BRONTESA_WAIT_UNTIL(!s->findChild<QObject*>(QStringLiteral("brontesaReadAgain")), kLookGoes);
        settle();
        const QString title = s->windowTitle();
        QVERIFY2(m_boxes->count() == (outlasting ? 2 : 1), qPrintable(said()));
        QVERIFY2(m_boxes->calls().at(0).prompt.startsWith(
                     QStringLiteral("Le modifiche sono state salvate, ma la finestra \"%1\" ").arg(title)),
                 qPrintable(said()));
        QVERIFY2(m_boxes->calls().at(0).prompt.endsWith(QStringLiteral("\nAggiornarla adesso?")), qPrintable(said()));
        if (outlasting)
            QCOMPARE(m_boxes->calls().at(1).prompt,
                     QStringLiteral("Le modifiche sono state salvate, ma la finestra \"%1\" non è stata ancora "
                                    "aggiornata perché il database è in uso da un'altra postazione: sarà aggiornata "
                                    "appena il database sarà libero.")
                         .arg(title));
        QVERIFY2(!said().contains(QStringLiteral("iprovare")), qPrintable(said()));
        QCOMPARE(list(s)->itemCount(), 100);
        QCOMPARE(list(s)->itemText(list(s)->selectedIndex()), code);
        QCOMPARE(list(s)->itemText(1), list(s)->itemText(50).chopped(3) + QStringLiteral("501"));
        QVERIFY(isEnabled(s, QStringLiteral("Command1")));
        if (tabs) {
            tab(s, 2);
            QCOMPARE(text(s, QStringLiteral("Codice")), code);
        }
        QCOMPARE(text(s, field), QStringLiteral("Bice"));
        QVERIFY(isEnabled(s, QStringLiteral("BtnModifica")));
    }

    // While the suppliers' screen opens and waits for another workstation,
    // the user clicks "Modifica" on the customers' screen in front: once
    // the wait ends the suppliers' screen is there, its own "Modifica"
    // under the pointer. The click reaches neither: no card is opened for
    // a change, and a sign says it was dropped.
    void aClickOnAnotherScreenDuringAWaitReachesNoOther()
    {
        sql("insert into clienti (Codice, Nome) values ('CL00001', 'Anna');");
        sql("insert into fornitori (Codice, Nome) values ('FO00001', 'Beta');");
        Datovia::DataAccess::setBusyTimeout(60000);
        QWidget* customers = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(customers);
        QVERIFY(isEnabled(customers, QStringLiteral("BtnModifica")));
        QWidget* edit = control(customers, QStringLiteral("BtnModifica"));
        const QPoint at = edit->mapTo(m_host.get(), edit->rect().center());
        QWindow* window = m_host->windowHandle();
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QPointer<QWidget> suppliers;
        QVERIFY(onceAWaitBegins([&] { suppliers = open(QStringLiteral("BRT2Base.Fornitori")); },
                                [&] {
                                    QTest::mouseClick(window, Qt::LeftButton, {}, at);
                                    other.reset();
                                }));
        QVERIFY(suppliers);
        settle();
        settle();
        QCOMPARE(said(), QString());
        auto* frame = m_host->findChild<QMdiArea*>();
        QCOMPARE(frame->activeSubWindow()->widget(), suppliers.data());
        QWidget* theirs = control(suppliers, QStringLiteral("BtnModifica"));
        QVERIFY(theirs->rect().contains(theirs->mapFrom(m_host.get(), at)));
        QVERIFY(isEnabled(suppliers, QStringLiteral("BtnModifica")));
        QVERIFY(!isEnabled(suppliers, QStringLiteral("BtnSalva")));
        QVERIFY(!isEnabled(customers, QStringLiteral("BtnSalva")));
        toldInputDropped();
    }

    // While Clienti's list is read anew under another workstation's hold,
    // the user gives a double click, or a click and "Elimina", on the
    // fifth row; the other workstation stores a customer that the list
    // puts second. The input reaches the customer that was under the
    // pointer, now sixth. "Elimina" given while that workstation deletes
    // the row chosen reaches no other row chosen since: dropped, named.
    void heldClicksOnAListReachTheRowSeen_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("card");   // the card shown after
        QTest::addColumn<QString>("asked");  // the delete's question
        QTest::addColumn<QString>("left");   // the customers stored after
        QTest::addColumn<QString>("named");  // the sign's
        const QString inserted = QStringLiteral(
            "insert into clienti (Codice, Nome, Cognome) values ('CL00001A', 'Nuovo', 'P');");
        const QString all = QStringLiteral("CL00001|CL00001A|CL00002|CL00003|CL00004|CL00005|CL00006|CL00007|CL00008");
        QTest::newRow("a double click on a row that moved")
            << "double click" << inserted << "CL00005" << "" << all << "";
        QTest::newRow("a click and Elimina on a row that moved")
            << "click, Elimina" << inserted << "" << kQuestion + "\nCL00005"
            << "CL00001|CL00001A|CL00002|CL00003|CL00004|CL00006|CL00007|CL00008" << "";
        QTest::newRow("Elimina, its row deleted meanwhile")
            << "Elimina" << "delete from clienti where Codice = 'CL00003';" << "" << ""
            << "CL00001|CL00002|CL00004|CL00005|CL00006|CL00007|CL00008" << "il pulsante \"Elimina\"";
    }
    void heldClicksOnAListReachTheRowSeen()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QWidget* s = customersFiltered();
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 8);
        // The third chosen where "Elimina" alone is given, the first else.
        if (given == QLatin1String("Elimina"))
            pickRow(list(s), 3);
        const QPoint fifth = at(list(s), 5);
        const QPoint remove = at(control(s, QStringLiteral("BtnElimina")));
        m_boxes->answerNext(plat::vbYes);
        QVERIFY(pressGivingDuringTheWait(
            s, QStringLiteral("BtnCerca"),
            [&](QWindow* window) {
                if (given == QLatin1String("double click"))
                    QTest::mouseDClick(window, Qt::LeftButton, {}, fifth);
                if (given.startsWith(QLatin1String("click")))
                    QTest::mouseClick(window, Qt::LeftButton, {}, fifth);
                if (given.endsWith(QLatin1String("Elimina")))
                    QTest::mouseClick(window, Qt::LeftButton, {}, remove);
            },
            stored));
        QFETCH(QString, card);
        if (!card.isEmpty())
            QCOMPARE(text(s, QStringLiteral("Codice")), card);
        QTEST(said(), "asked");
        QTEST(sql("select group_concat(Codice, '|') from (select Codice from clienti order by Codice)"), "left");
        QFETCH(QString, named);
        if (named.isEmpty())
            QVERIFY2(!told().contains(QStringLiteral("durante l'attesa")), qPrintable(told()));
        else
            toldInputDropped(named);
    }

    // Rubrica: "Ro" typed into the surname box starts a read that waits
    // for another workstation; "ssi" typed meanwhile reaches the box once
    // the read is through, whatever it listed, and the book then lists
    // what the whole name finds. Nothing is told.
    void keysTypedAheadDuringTheirReadAreKept()
    {
        sql("insert into Soci (Codice, Nome, Cognome) values ('S01', 'Anna', 'Rossi'), ('S02', 'Bruno', 'Verdi'), "
            "('S03', 'Carla', 'Rossini'), ('S04', 'Dora', 'Rovere');");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(s);
        auto* typing = s->findChild<QTimer*>(QStringLiteral("TypingPause"));
        QVERIFY(typing);
        Datovia::DataAccess::setBusyTimeout(60000);
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        // Clicked and typed into through the window, as the user does: the
        // read "Ro" starts once typing pauses.
        QWidget* surname = control(s, QStringLiteral("TxtCognome"));
        QApplication::setActiveWindow(m_host.get());
        QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, at(surname));
        settle();
        QCOMPARE(QApplication::focusWidget(), surname);
        // Till the read "Ro" started is through: it waited (and "ssi" was
        // typed meanwhile) or it read without waiting.
        bool read = false;
        const bool typedDuring = onceAWaitBegins(
            [&] {
                for (const char key : QByteArrayLiteral("Ro"))
                    QTest::keyClick(m_host->windowHandle(), key);
                read = waitUntil([&] { return !other || !typing->isActive(); });
            },
            [&] {
                for (const char key : QByteArrayLiteral("ssi"))
                    QTest::keyClick(m_host->windowHandle(), key);
                other.reset();
            });
        QVERIFY2(read, "the typing pause never started the read of \"Ro\"");
        QVERIFY2(typedDuring, "the read of \"Ro\" never waited for the other workstation");
        BRONTESA_WAIT_COMPARE(text(s, QStringLiteral("TxtCognome")), QStringLiteral("Rossi"));
        BRONTESA_WAIT_UNTIL(!typing->isActive(), kNoPause);
        settle();
        QCOMPARE(said(), QString());
        QCOMPARE(column(list(s), 2), QStringList({"Rossi", "Rossini"}));
        QVERIFY2(!told().contains(QStringLiteral("durante l'attesa")), qPrintable(told()));
    }

    // "Nuovo" or "Elimina" clicked while Clienti's list waits for another
    // workstation, then the program's window closed: the close wins.
    // Neither runs, nothing is asked or told after the close, and the
    // window then closes.
    void aCloseDuringAWaitWins_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Nuovo") << "BtnNuovo";
        QTest::newRow("Elimina") << "BtnElimina";
    }
    void aCloseDuringAWaitWins()
    {
        QFETCH(QString, button);
        QWidget* s = customersFiltered();
        QVERIFY(s);
        const QPoint where = at(control(s, button));
        QVERIFY(pressGivingDuringTheWait(s, QStringLiteral("BtnCerca"), [&](QWindow* window) {
            QTest::mouseClick(window, Qt::LeftButton, {}, where);
            m_host->close();
        }));
        QVERIFY(plat::LongWork::quitAsked());
        QCOMPARE(said(), QString());
        QVERIFY(!isEnabled(s, QStringLiteral("BtnSalva")));
        QCOMPARE(sql("select count(*) from clienti"), QStringLiteral("8"));
        // The program's end closes its window: nothing refuses it.
        QVERIFY(m_host->close());
        QCOMPARE(said(), QString());
    }

    // Clienti's card changed, "Salva" pressed while another workstation
    // holds the database; during its wait "Salva" is clicked again and the
    // program's window closed. The close stops the wait and runs nothing
    // held; the card keeps what was typed, so the program's end is refused
    // as for any edit not saved, and the status line names the "Salva"
    // held meanwhile as not done.
    void aSaveHeldThenTheCloseIsNamed()
    {
        QWidget* s = customersFiltered();
        QVERIFY(s);
        editFirst(s);
        typeIn(s, QStringLiteral("Cognome"), QStringLiteral("Cambiato"));
        const QPoint save = at(control(s, QStringLiteral("BtnSalva")));
        QVERIFY(pressGivingDuringTheWait(s, QStringLiteral("BtnSalva"), [&](QWindow* window) {
            QTest::mouseClick(window, Qt::LeftButton, {}, save);
            m_host->close();
        }));
        QVERIFY(plat::LongWork::quitAsked());
        QCOMPARE(said(), QString());
        // The program's end closes its window, which the edit refuses.
        QVERIFY(!m_host->close());
        settle();
        QVERIFY2(said().startsWith(QStringLiteral("I dati non sono stati salvati.")), qPrintable(said()));
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        QCOMPARE(text(s, QStringLiteral("Cognome")), QStringLiteral("Cambiato"));
        QCOMPARE(sql("select Cognome from clienti where Codice = 'CL00001'"), QStringLiteral("P00001"));
        QVERIFY2(told().contains(QStringLiteral("chiusura del programma")), qPrintable(told()));
        QVERIFY2(told().contains(QStringLiteral("il pulsante \"Salva\"")), qPrintable(told()));
    }

    // "Nuovo" clicked while Clienti's list is read under another
    // workstation's hold reaches the list once the read is through: a new
    // card. The program's window then closed: a new card nothing was typed
    // into asks nothing and the window closes; one with a surname typed is
    // refused, the surname kept.
    void aNewCardHeldThenTheClose_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("a surname typed") << "Rossi";
    }
    void aNewCardHeldThenTheClose()
    {
        QFETCH(QString, typed);
        QWidget* s = customersFiltered();
        QVERIFY(s);
        const QPoint add = at(control(s, QStringLiteral("BtnNuovo")));
        QVERIFY(pressGivingDuringTheWait(s, QStringLiteral("BtnCerca"), [&](QWindow* window) {
            QTest::mouseClick(window, Qt::LeftButton, {}, add);
        }));
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        if (!typed.isEmpty())
            typeIn(s, QStringLiteral("Cognome"), typed);
        settle();
        QCOMPARE(m_host->close(), typed.isEmpty());
        settle();
        if (typed.isEmpty()) {
            QCOMPARE(said(), QString());
        } else {
            QVERIFY2(said().startsWith(QStringLiteral("I dati non sono stati salvati.")), qPrintable(said()));
            QCOMPARE(text(s, QStringLiteral("Cognome")), typed);
        }
        QCOMPARE(sql("select count(*) from clienti"), QStringLiteral("8"));
    }

    // "Nuovo..." on a screen, then the program's window closed from its
    // title bar, as the user closes it, with or without another
    // workstation holding the database. A new card given nothing closes
    // at once, asking nothing and reading nothing (no wait begun, no
    // warning), though "Nuovo..." itself filled its boxes (a price list's
    // first row, its markup and discount as shown values). A card given
    // something is refused as any edit not saved, and keeps it: a box
    // typed into, or a grid row's markup changed with the first row
    // chosen again, so the boxes show what they showed. So is an edit of
    // a stored record, "Modifica" clicked, given nothing. Each screen lists
    // a record, the one its "Annulla" would show again.
    void anUntouchedNewCardClosesAtOnce_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box"); // typed into; none: nothing typed
        QTest::addColumn<int>("gridRow"); // the row chosen before the typing, then the first again
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("asks");
        const QString add = QStringLiteral("BtnNuovo");
        QTest::newRow("price lists") << "BRT2Base.Listini" << add << "" << 0 << false << false;
        QTest::newRow("tariffs") << "BRT2Base.Tariffe" << add << "" << 0 << false << false;
        QTest::newRow("price lists, held") << "BRT2Base.Listini" << add << "" << 0 << true << false;
        QTest::newRow("deadlines, held") << "BRT2Strumenti.Scadenzario" << add << "" << 0 << true << false;
        QTest::newRow("received devices, held") << "BRT2Base.Apparecchiature" << add << "" << 0 << true << false;
        QTest::newRow("articles, held") << "BRT2Base.Articoli" << add << "" << 0 << true << false;
        QTest::newRow("customers, held") << "BRT2Base.Clienti" << add << "" << 0 << true << false;
        QTest::newRow("price lists, a description typed")
            << "BRT2Base.Listini" << add << "Descrizione" << 0 << false << true;
        QTest::newRow("price lists, a second row's markup")
            << "BRT2Base.Listini" << add << "Ricarico" << 2 << false << true;
        QTest::newRow("tariffs, a second row's markup, held")
            << "BRT2Base.Tariffe" << add << "Ricarico" << 2 << true << true;
        QTest::newRow("articles, a model typed, held") << "BRT2Base.Articoli" << add << "Modello" << 0 << true << true;
        QTest::newRow("customers, a record's edit, held")
            << "BRT2Base.Clienti" << "BtnModifica" << "" << 0 << true << true;
    }
    void anUntouchedNewCardClosesAtOnce()
    {
        QFETCH(QString, module);
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(int, gridRow);
        QFETCH(bool, held);
        QFETCH(bool, asks);
        sql(QStringLiteral("insert into articoli (Codice, Modello, [Costo base], Iva) values "
                           "('AR00001', 'Vite', 10, 22), ('AR00002', 'Dado', 20, 22); "
                           "insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values "
                           "('PR00001', 'Montaggio', 30, 22), ('PR00002', 'Collaudo', 40, 22); "
                           "insert into clienti (Codice, Cognome) values ('CL00001', 'Rossi'); "
                           "insert into apparecchiature (Codice) values ('AP00001'); "
                           "insert into Listini (Codice, Descrizione) values ('LI00001', 'Base'); "
                           "insert into tariffe (Codice, Descrizione) values ('LI00001', 'Base');"));
        QWidget* s = open(module);
        QVERIFY(s);
        settle();
        if (button == QLatin1String("BtnModifica"))
            editFirst(s);
        else
            press(s, button);
        settle();
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        const QString typed = QStringLiteral("12");
        if (gridRow > 0) {
            pickRow(list(s, "ListView2"), gridRow);
            typeIn(s, box, typed);
            pickRow(list(s, "ListView2"), 1);
        } else if (!box.isEmpty()) {
            typeIn(s, box, typed);
        }
        settle();
        QCOMPARE(said(), QString());
        const qint64 waitsBefore = plat::busyWaitsBegun();
        std::unique_ptr<DatabaseHolder> other;
        if (held)
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QCloseEvent close; // the window manager's, from the title bar
        QCoreApplication::sendEvent(m_host->windowHandle(), &close);
        settle();
        QCOMPARE(plat::busyWaitsBegun(), waitsBefore);
        other.reset();
        if (!asks) {
            QCOMPARE(said(), QString());
            QVERIFY(!m_host->isVisible());
            return;
        }
        QVERIFY2(m_boxes->count() == 1 && said().startsWith(QStringLiteral("I dati non sono stati salvati.")),
                 qPrintable(said()));
        QVERIFY(m_host->isVisible());
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        if (gridRow > 0)
            pickRow(list(s, "ListView2"), gridRow);
        if (!box.isEmpty())
            QCOMPARE(text(s, box), typed);
    }

    // Anagrafica casse: a row's edit begun, then the screen closed with
    // its frame's tab while the disk's syncs are slow. The lock's release
    // waits for the disk; a click given meanwhile on the menu bar, on the
    // screen's own tab or on its own "Modifica" reaches nothing of the
    // screen going, and the host lives on with the lock released.
    void aClickWhileAnEditorClosesReachesNothingOfIt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the menu bar") << "menu";
        QTest::newRow("its own tab") << "tab";
        QTest::newRow("its own Modifica") << "BtnModifica";
    }
    void aClickWhileAnEditorClosesReachesNothingOfIt()
    {
        QFETCH(QString, where);
        offer<TabelleBRT2::TCasse>("TabelleBRT2.TCasse");
        sql("insert into Casse (Codice, Descrizione) values ('C1', 'Cassa uno'), ('C2', 'Cassa due');");
        QPointer<QWidget> s = open(QStringLiteral("TabelleBRT2.TCasse"));
        QVERIFY(s);
        press(s, QStringLiteral("BtnModifica"));
        QCOMPARE(sql("select count(*) from ID"), QStringLiteral("1"));
        auto* frame = m_host->findChild<QMdiArea*>();
        auto* tabs = frame->findChild<QTabBar*>();
        QVERIFY(tabs);
        const int tab = tabs->currentIndex();
        QWidget* closeButton = tabs->tabButton(tab, QTabBar::RightSide);
        QVERIFY(closeButton);
        QPoint given;
        if (where == QLatin1String("menu")) {
            QMenuBar* bar = m_host->menuBar();
            given = bar->mapTo(m_host.get(), bar->actionGeometry(bar->actions().first()).center());
        } else if (where == QLatin1String("tab")) {
            given = tabs->mapTo(m_host.get(), tabs->tabRect(tab).center());
        } else {
            given = at(control(s, where));
        }
        HeldWork sync;
        bool clicked = false;
        plat::setDiskSyncSeam([&sync] { sync.hold(); });
        QTimer turning;
        connect(&turning, &QTimer::timeout, this, [&] {
            if (clicked || !sync.waiting())
                return;
            clicked = true;
            QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, given);
            sync.go();
        });
        turning.start(10);
        clickWhereDrawn(m_host.get(), closeButton);
        settle();
        settle();
        turning.stop();
        plat::setDiskSyncSeam({});
        QVERIFY(clicked);
        QVERIFY(!s);
        // Its lists went with it: nothing of them is kept for the next wait.
        keepsNothingGone();
        QCOMPARE(sql("select count(*) from ID"), QStringLiteral("0"));
        QCOMPARE(said(), QString());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(m_host->isVisible());
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstHeldScreens)
#include "tst_held_screens.moc"
