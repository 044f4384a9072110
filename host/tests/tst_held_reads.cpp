// Lists, tabs, periods, sources, pickers, code proposals and saves that
// meet a database another workstation holds, as a user meets them in the
// host: one busy warning for the click, never "non è collegato", and
// nothing shown that reads as "no rows" or as another period's, source's
// or code's data.
#include "HostScreens.h"

#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/registries/Modules.h"
#include "base/registries/PersonPickers.h"
#include "base/registries/Screens.h"
#include "base/warehouse/WarehouseModules.h"
#include "framework/access/DataAccess.h"
#include "platform/work/BusyWait.h"
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashBook.h"
#include "functions/cash/CashModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "tables/Modules.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace plat::testing;

namespace {

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");

enum Action {
    OutOfStockTab,
    CashBookPeriod,
    AddressBookSource,
    OfficesAllMembers,
    CustomerPicker,
    NewCustomerCode,
    InvoiceSave,
    CashRowSave,
    NewCustomerSave
};

} // namespace

class TstHeldReads : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }
    plat::ListView* list(QWidget* s) { return control<plat::ListView>(s, QStringLiteral("ListView1")); }
    // A click as the window system gives it: to the top-level window, at
    // the place the control is drawn.
    void clickThroughWindow(QWidget* c)
    {
        QWidget* top = c->window();
        QWindow* window = top->windowHandle();
        QVERIFY(window);
        QTest::mouseClick(window, Qt::LeftButton, {}, c->mapTo(top, c->rect().center()));
    }
    void tab(QWidget* screen, int index)
    {
        auto* tabs = control<QTabBar>(screen, QStringLiteral("TabStrip1"));
        clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(index - 1).center());
        settle();
    }
    void choose(QWidget* screen, const QString& name, const QString& entry)
    {
        chooseEntry(control<QComboBox>(screen, name), entry);
        settle();
    }
    // A date typed over a picker's own, then Enter: the period is read.
    void typeDate(QWidget* screen, const QString& name, const QString& digits)
    {
        QWidget* box = control(screen, name);
        focusByClick(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        keyStrokes(box, digits);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }

    // What the laboratory holds before another workstation takes the
    // database.
    void seed()
    {
        sql("insert into articoli (Codice, Descrizione, Giacenza, [Scorta minima], Riordino, [Scorta massima]) values "
            "('AR00001', 'Sotto la minima', 1, 5, 8, 20), ('AR00002', 'Da riordinare', 6, 5, 8, 20);"
            "insert into casse (Codice, Descrizione) values ('01', 'Cassa contanti');"
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, "
            "SelContropartita) values ('2024-06-15', 'Incasso', 'Entrata', 120, '(Cod. 01) Cassa contanti', "
            "'Cassa', 'Cliente');"
            "insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values ('S01', 'Anna', 'Verdi', "
            "'Presidente', 1), ('S02', 'Bruno', 'Neri', '', NULL);"
            "insert into clienti (Codice, Nome, Cognome, [Ragione sociale]) values "
            "('CL00041', 'Carla', 'Rossi', 'Rossi Carla');");
    }
    // The screen as the user had it before another workstation took the
    // database, ready for the action.
    void readyFor(Action action, QWidget*& s)
    {
    switch (Action(action)) {
    case OutOfStockTab:
        s = open(QStringLiteral("BRT2Base.ArticoliFuoriScorta"));
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 1);
        break;
    case CashBookPeriod:
        s = open(QStringLiteral("BRT2Funzioni.LibroCassa"));
        QVERIFY(s);
        choose(s, QStringLiteral("Conto"), QStringLiteral("Cassa"));
        choose(s, QStringLiteral("Tipo"), QStringLiteral("(Cod. 01) Cassa contanti"));
        QCOMPARE(list(s)->itemCount(), 1);
        QVERIFY(!text(s, QStringLiteral("TxtEntrate")).isEmpty());
        break;
    case AddressBookSource:
        s = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 2);
        break;
    case OfficesAllMembers:
        s = open(QStringLiteral("BRT2Funzioni.Cariche"));
        QVERIFY(s);
        QCOMPARE(list(s)->itemCount(), 1);
        break;
    case CustomerPicker:
        s = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(s);
        press(s, QStringLiteral("BtnNuovo"));
        choose(s, QStringLiteral("TxtSelFornitore"), QStringLiteral("Cliente"));
        break;
    case NewCustomerCode:
        s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        break;
    case NewCustomerSave:
        s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        press(s, QStringLiteral("BtnNuovo"));
        typeIn(s, QStringLiteral("Cognome"), QStringLiteral("Verdi"));
        break;
    case InvoiceSave:
        s = open(QStringLiteral("BRT2Base.Fatture|Fattura"));
        QVERIFY(s);
        press(s, QStringLiteral("BtnNuovo"));
        QVERIFY(!text(s, QStringLiteral("NDoc")).isEmpty());
        break;
    case CashRowSave:
        s = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(s);
        tab(s, 1);
        pickRow(list(s), 1);
        tab(s, 2);
        press(s, QStringLiteral("BtnModifica"));
        typeIn(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Incasso corretto"));
        break;
    }
    }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::ArticoliFuoriScorta>("BRT2Base.ArticoliFuoriScorta");
        offer<BRT2Funzioni::LibroCassa>("BRT2Funzioni.LibroCassa");
        offer<BRT2Funzioni::Buste>("BRT2Funzioni.Buste");
        offer<BRT2Funzioni::Cariche>("BRT2Funzioni.Cariche");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Base::SelezionaClienti>("BRT2Base.SelezionaClienti");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Fatture>("BRT2Base.Fatture");
        offer<TabelleBRT2::TCasse>("TabelleBRT2.TCasse");
    }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetWarehouseScreens();
            BRT2Base::resetScreens();
            BRT2Base::resetDocumentScreen();
            BRT2Funzioni::resetCashBook();
            TabelleBRT2::resetLibrary();
        });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // The screen as the user had it before another workstation took the
    // database; the action while it holds it; one warning, of the right
    // kind, and nothing shown as empty or as what it was before.
    void heldDatabaseIsToldOnce_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("out of stock: another tab") << int(OutOfStockTab);
        QTest::newRow("cash book: period changed") << int(CashBookPeriod);
        QTest::newRow("address book: another source") << int(AddressBookSource);
        QTest::newRow("offices: every member") << int(OfficesAllMembers);
        QTest::newRow("cash: customer picker") << int(CustomerPicker);
        QTest::newRow("customers: new code") << int(NewCustomerCode);
        QTest::newRow("invoice: save") << int(InvoiceSave);
        QTest::newRow("cash: row saved") << int(CashRowSave);
        QTest::newRow("customers: new customer saved") << int(NewCustomerSave);
    }
    void heldDatabaseIsToldOnce()
    {
        QFETCH(int, action);
        const FixedClock clock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        seed();
        Datovia::DataAccess::setBusyTimeout(300);
        QWidget* s = nullptr;
        readyFor(Action(action), s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(said(), QString());
        const QString stored = sql("select group_concat(x, '|') from (select Descrizione as x from OperazioniCassa "
                                   "union all select NDOC from Fatture union all select Codice from clienti)");
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            switch (Action(action)) {
            case OutOfStockTab: tab(s, 2); break;
            case CashBookPeriod: typeDate(s, QStringLiteral("Dal"), QStringLiteral("01012023")); break;
            case AddressBookSource: choose(s, QStringLiteral("DBCombo"), QStringLiteral("Clienti")); break;
            case OfficesAllMembers: press(s, QStringLiteral("FCommand1")); break;
            case CustomerPicker: press(s, QStringLiteral("FCommand3")); break;
            case NewCustomerCode: press(s, QStringLiteral("BtnNuovo")); break;
            case InvoiceSave:
            case CashRowSave:
            case NewCustomerSave: press(s, QStringLiteral("BtnSalva")); break;
            }
        }
        // Once for the click, as busy (never "non è collegato"), as a warning.
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(m_boxes->last().prompt.startsWith(kBusy), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        // No picker shown empty, nothing written.
        QCOMPARE(m_modals->count(), 0);
        QCOMPARE(sql("select group_concat(x, '|') from (select Descrizione as x from OperazioniCassa "
                     "union all select NDOC from Fatture union all select Codice from clienti)"),
                 stored);
        switch (Action(action)) {
        case AddressBookSource:
        case OfficesAllMembers:
            // The warning says what was not read.
            QCOMPARE(m_boxes->last().prompt,
                     kBusy + QStringLiteral("\nL'elenco di \"%1\" non è stato letto.").arg(s->windowTitle()));
            [[fallthrough]];
        case OutOfStockTab:
            // Nothing listed as if the tab, the source or the list had no rows
            // to read: empty beside its warning, paging off.
            QCOMPARE(list(s)->itemCount(), 0);
            if (hasControl(s, QStringLiteral("Command2")))
                QVERIFY(!isEnabled(s, QStringLiteral("Command2")));
            break;
        case CashBookPeriod:
            // The box shows 2023: no row nor total of the period read before.
            QCOMPARE(list(s)->itemCount(), 0);
            QCOMPARE(text(s, QStringLiteral("TxtEntrate")), QString());
            QCOMPARE(text(s, QStringLiteral("TxtUscite")), QString());
            break;
        case NewCustomerCode:
            // No code proposed from codes that were not read.
            QCOMPARE(text(s, QStringLiteral("Codice")), QString());
            break;
        case CustomerPicker:
        case InvoiceSave:
        case CashRowSave:
        case NewCustomerSave:
            break;
        }

        // The other workstation done, the same action reads.
        m_boxes->clear();
        switch (Action(action)) {
        case OutOfStockTab:
            tab(s, 2);
            QCOMPARE(list(s)->itemText(1, 0), QStringLiteral("AR00002"));
            break;
        case CashBookPeriod:
            typeDate(s, QStringLiteral("Dal"), QStringLiteral("01062024"));
            QCOMPARE(list(s)->itemCount(), 1);
            break;
        case AddressBookSource:
            choose(s, QStringLiteral("DBCombo"), QStringLiteral("Soci"));
            choose(s, QStringLiteral("DBCombo"), QStringLiteral("Clienti"));
            QCOMPARE(list(s)->itemText(1, 0), QStringLiteral("CL00041"));
            break;
        case OfficesAllMembers:
            press(s, QStringLiteral("FCommand1"));
            press(s, QStringLiteral("FCommand1"));
            QCOMPARE(list(s)->itemCount(), 2);
            break;
        case CustomerPicker:
            m_modals->onNext([](QWidget* d) { pickInDialog(d, QStringLiteral("CL00041"), QStringLiteral("BtnChiudi")); });
            press(s, QStringLiteral("FCommand3"));
            QVERIFY2(text(s, QStringLiteral("TxtContropartita")).contains(QStringLiteral("CL00041")),
                     qPrintable(text(s, QStringLiteral("TxtContropartita"))));
            break;
        case NewCustomerCode:
            press(s, QStringLiteral("BtnAnnulla"));
            press(s, QStringLiteral("BtnNuovo"));
            QCOMPARE(text(s, QStringLiteral("Codice")), QStringLiteral("CL00042"));
            break;
        case InvoiceSave:
            press(s, QStringLiteral("BtnSalva"));
            QCOMPARE(sql("select count(*) from Fatture"), QStringLiteral("1"));
            break;
        case CashRowSave:
            press(s, QStringLiteral("BtnSalva"));
            QCOMPARE(sql("select Descrizione from OperazioniCassa"), QStringLiteral("Incasso corretto"));
            break;
        case NewCustomerSave:
            press(s, QStringLiteral("BtnSalva"));
            QCOMPARE(sql("select Codice from clienti where Cognome = 'Verdi'"), QStringLiteral("CL00042"));
            break;
        }
        QCOMPARE(said(), QString());
    }
    // A save whose commit is through when another workstation takes the
    // database at once, a third one's save queued behind that hold: the
    // reads that bring the screen up to date are refused, yet the user
    // never reads that the save was not made, nor to retry (he would make
    // it twice). He reads once that the changes are saved and the screen,
    // named, was not brought up to date, and his "Sì" brings it up to date
    // once the database is free; so whether "Salva" was given to the
    // button or, as the window system gives it, to the window. Each
    // workstation's record is stored once.
    void aSaveIsToldByItsCommit_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("throughWindow");
        for (const bool window : {false, true}) {
            const char* how = window ? " (through the window)" : "";
            QTest::newRow(qPrintable(QStringLiteral("cash: row saved%1").arg(QLatin1String(how))))
                << int(CashRowSave) << "select group_concat(Descrizione, '|') from OperazioniCassa"
                << "Incasso corretto" << "Incasso corretto" << window;
            QTest::newRow(qPrintable(QStringLiteral("invoice: save%1").arg(QLatin1String(how))))
                << int(InvoiceSave) << "select group_concat(NDOC, '|') from Fatture" << "1" << "15/06/2024" << window;
            QTest::newRow(qPrintable(QStringLiteral("customers: new customer%1").arg(QLatin1String(how))))
                << int(NewCustomerSave)
                << "select group_concat(Codice, '|') from clienti where Codice <> 'CL00041'" << "CL00042"
                << "CL00042" << window;
        }
    }
    void aSaveIsToldByItsCommit()
    {
        QFETCH(int, action);
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        QFETCH(bool, throughWindow);
        const FixedClock clock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        seed();
        // Long enough for the refresh asked for to outlast the holds.
        Datovia::DataAccess::setBusyTimeout(1500);
        QWidget* s = nullptr;
        readyFor(Action(action), s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(said(), QString());
        // Taken the moment the save's commit is through, and let go once
        // the user has been told, while the refresh he asked for waits; a
        // third workstation's save waits behind that hold.
        std::atomic<int> thirdSaved{-1};
        // Joined after the hold has gone, however the test ends.
        struct Joined {
            std::thread t;
            ~Joined()
            {
                if (t.joinable())
                    t.join();
            }
        } third;
        std::unique_ptr<DatabaseHolder> other;
        plat::setCommitSeam([&] {
            if (other)
                return;
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            third.t = std::thread([&thirdSaved, file = m_folder->mainDatabase()] {
                sqlite3* db = nullptr;
                if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(db, 600000);
                    thirdSaved = sqlite3_exec(db, "insert into casse (Codice, Descrizione) values ('02', 'Terza')",
                                              nullptr, nullptr, nullptr);
                }
                sqlite3_close(db);
            });
        });
        bool heldAtTold = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (other && m_boxes->count() > 0) {
                heldAtTold = true;
                other.reset();
            }
        });
        watch.start(10);
        m_boxes->answerNext(plat::vbYes);
        if (throughWindow)
            clickThroughWindow(control(s, QStringLiteral("BtnSalva")));
        else
            press(s, QStringLiteral("BtnSalva"));
        plat::setCommitSeam({});
        BRONTESA_WAIT_UNTIL(!other, qPrintable(QStringLiteral("the other workstation was never let go: ") + said()));
        watch.stop();
        if (third.t.joinable())
            third.t.join();
        settle();
        QVERIFY2(heldAtTold, qPrintable(said()));
        QCOMPARE(sql(stored), saved);
        QCOMPARE(thirdSaved.load(), SQLITE_OK);
        QCOMPARE(sql("select group_concat(Descrizione, '|') from casse where Codice = '02'"), QStringLiteral("Terza"));
        // The edit is over: a second "Salva" cannot store it again.
        QVERIFY(!isEnabled(s, QStringLiteral("BtnSalva")));
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(!said().contains(QStringLiteral("iprovare")), qPrintable(said()));
        QVERIFY2(said().startsWith(QStringLiteral("Le modifiche sono state salvate, ma la finestra \"%1\" ")
                                       .arg(s->windowTitle())),
                 qPrintable(said()));
        QVERIFY2(said().endsWith(QStringLiteral("\nAggiornarla adesso?")), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        // Brought up to date: the record saved is shown, its row chosen.
        const auto showing = [&] {
            for (const QStringList& row : rows(list(s)))
                if (row.contains(shown))
                    return true;
            return false;
        };
        BRONTESA_WAIT_UNTIL(showing(), qPrintable(QStringLiteral("the record saved was never shown: ") + said() +
                                                  QLatin1Char('#') + rows(list(s)).value(0).join(QLatin1Char('|'))));
        BRONTESA_WAIT_UNTIL(list(s)->rowTexts(list(s)->selectedIndex()).contains(shown),
                            qPrintable(QStringLiteral("the record saved was never chosen: ") +
                                       list(s)->rowTexts(list(s)->selectedIndex()).join(QLatin1Char('|'))));
        QCOMPARE(m_boxes->count(), 1);
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstHeldReads)
#include "tst_held_reads.moc"
