// A save that meets another workstation's write waits with the window
// alive: it paints, hears "Annulla" and Esc, writes once the other
// workstation is done, and says the database is in use when the wait runs
// out or the user stops it, with nothing written; the retry writes.
// A read that meets a database another workstation holds says so, and
// shows no empty list, total or picker that reads as "no data".
#include "HostScreens.h"

#include "base/printing/PrintModules.h"
#include "base/services/ServiceModules.h"
#include "base/warehouse/WarehouseModules.h"
#include "framework/access/DataAccess.h"
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "tables/Modules.h"
#include "tools/deadlines/Scadenzario.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace plat::testing;

namespace {

// Turns of the window's loop a live wait gives at least: it takes its
// events every ~40 ms of a wait of a second or more; a wait on the
// window's thread without them gives none.
constexpr int kLeastTurns = 3;

// Each turn of the window's loop from the making of the watch (a timer
// due at every turn).
class Turns {
public:
    Turns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_count; });
        m_timer.start(0);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

const QString kWaitText = QStringLiteral("In attesa che l'altra postazione liberi il database...");
const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");

// The reads of rows the user meets with the database held.
enum Read {
    DeadlineFilter,
    TableList,
    AssetsList,
    AccountPicker,
    EventMembers,
    LetterheadNames,
    DeadlineCard,
    TableCard,
    StockCard
};


// Every list of the screen empty, and every box named "name" in it blank.
bool emptyListsAndBlank(QWidget* screen, const QString& name)
{
    for (const plat::ListView* list : screen->findChildren<plat::ListView*>())
        if (list->itemCount() > 0)
            return false;
    for (const QWidget* box : screen->findChildren<QWidget*>(name))
        if (!box->property("Text").toString().isEmpty())
            return false;
    return true;
}

} // namespace

class TstBusyWait : public QObject, HostScreens {
    Q_OBJECT

    // Magazzino › Prestazioni, "Nuovo...", a description typed.
    QWidget* newService()
    {
        QWidget* s = open(QStringLiteral("BRT2Base.Prestazioni"));
        press(s, QStringLiteral("BtnNuovo"));
        typeIn(s, QStringLiteral("Descrizione"), QStringLiteral("Collaudo"));
        return s;
    }
    QString saved() { return sql(QStringLiteral("select count(*) from prestazioni where Descrizione = 'Collaudo'")); }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
        offer<TabelleBRT2::TCasse>("TabelleBRT2.TCasse");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Funzioni::CEventi>("BRT2Funzioni.CEventi");
        offer<BRT2Funzioni::Beni>("BRT2Funzioni.Beni");
        offer<BRT2Base::CartaIntestata>("BRT2Base.CartaIntestata");
        offer<BRT2Base::MagazzinoC>("BRT2Base.MagazzinoC");
    }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetServiceScreens();
            BRT2Base::resetWarehouseScreens();
            TabelleBRT2::resetLibrary();
        });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // The lock outlasts the wait: the window stays alive throughout, then
    // the message; once the other workstation is done, "Salva" again writes.
    void waitRunsOutWithTheWindowAlive()
    {
        Datovia::DataAccess::setBusyTimeout(1500);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase());
        Turns turns;
        QElapsedTimer took;
        took.start();
        press(s, QStringLiteral("BtnSalva"));
        // A lower bound: load only makes the wait longer.
        QVERIFY2(took.elapsed() >= 1400, qPrintable(QString::number(took.elapsed())));
        QVERIFY2(turns.count() >= kLeastTurns, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(turns.count())));
        QCOMPARE(m_boxes->count(), 1);
        // What was not saved is named, for the user to try that again.
        QCOMPARE(m_boxes->calls().first().prompt,
                 kBusy + QStringLiteral("\nIl record \"%1\" non è stato salvato.").arg(text(s, QStringLiteral("Codice"))));
        QCOMPARE(saved(), QStringLiteral("0"));
        // The bar went with the wait.
        QVERIFY(!m_host->findChild<QWidget*>(QStringLiteral("LongWork")));

        other.release();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(saved(), QStringLiteral("1"));
    }

    // The other workstation finishes during the wait: the save goes on.
    void waitEndsWhenTheOtherWorkstationIsDone_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("writing") << int(DatabaseHolder::Writing);
        QTest::newRow("exclusive") << int(DatabaseHolder::Exclusive);
    }
    void waitEndsWhenTheOtherWorkstationIsDone()
    {
        QFETCH(int, mode);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Mode(mode));
        // The other workstation is done once the save has waited for it
        // kLeastTurns turns of the window's loop, however quick the machine.
        int turnsWaiting = 0;
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, [&] {
            const plat::LongWork* work = plat::LongWork::current();
            if (work && work->text() == kWaitText && ++turnsWaiting == kLeastTurns)
                other.release();
        });
        done.start(0);
        Turns turns;
        press(s, QStringLiteral("BtnSalva"));
        done.stop();
        QVERIFY2(turnsWaiting >= kLeastTurns, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(turnsWaiting)));
        QVERIFY2(turns.count() >= kLeastTurns, qPrintable(QStringLiteral("%1 turns of the window's loop").arg(turns.count())));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(saved(), QStringLiteral("1"));
    }

    // "Annulla" on the bar, or Esc, ends the wait at once: the message,
    // nothing written, and the retry writes.
    void userStopsTheWait_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Annulla") << false;
        QTest::newRow("Esc") << true;
    }
    void userStopsTheWait()
    {
        QFETCH(bool, escape);
        QWidget* s = newService();
        DatabaseHolder other(m_folder->mainDatabase());
        bool stopped = false;
        qint64 pumpsAtStop = 0;
        // Once the bar shows, the user stops the wait.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = m_host->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla"));
            if (stopped || !cancel || !cancel->isVisible())
                return;
            stopped = true;
            pumpsAtStop = plat::longWorkPumps();
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_host.get(),
                                Qt::Key_Escape);
            else
                clickWhereDrawn(m_host.get(), cancel);
        });
        watch.start();
        press(s, QStringLiteral("BtnSalva"));
        watch.stop();
        QVERIFY(stopped);
        // At once: the wait gave the window no further turn of its loop
        // (it would give it one every ~40 ms to the end of its timeout).
        QVERIFY2(plat::longWorkPumps() - pumpsAtStop <= 1,
                 qPrintable(QString::number(plat::longWorkPumps() - pumpsAtStop)));
        QCOMPARE(m_boxes->count(), 1);
        // What was not saved is named, for the user to try that again.
        QCOMPARE(m_boxes->calls().first().prompt,
                 kBusy + QStringLiteral("\nIl record \"%1\" non è stato salvato.").arg(text(s, QStringLiteral("Codice"))));
        QCOMPARE(saved(), QStringLiteral("0"));

        other.release();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(saved(), QStringLiteral("1"));
    }

    // The screen, the action, what was read before the other workstation
    // took the database; then the action again: the message, and nothing
    // shown empty as if there were no rows.
    void readsThatMeetAHeldDatabaseAreTold_data()
    {
        QTest::addColumn<int>("read");
        QTest::newRow("deadlines: filter typed") << int(DeadlineFilter);
        QTest::newRow("tables: cash accounts opened") << int(TableList);
        QTest::newRow("assets: register opened") << int(AssetsList);
        QTest::newRow("cash: account picker") << int(AccountPicker);
        QTest::newRow("events: members to add") << int(EventMembers);
        QTest::newRow("print: letterhead names") << int(LetterheadNames);
        QTest::newRow("deadlines: another entry clicked") << int(DeadlineCard);
        QTest::newRow("tables: another cash account clicked") << int(TableCard);
        QTest::newRow("stock: movement's card opened") << int(StockCard);
    }
    void readsThatMeetAHeldDatabaseAreTold()
    {
        QFETCH(int, read);
        sql("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
            "('P1', date('now'), 'Fattura', 10, 'Ric');"
            "insert into Soci (Codice, Nome, Cognome) values ('S01','Anna','Verdi');"
            "insert into beni (Codice, Descrizione) values ('B1','Proiettore');");
        // What the card rows read and write.
        const QString stored = QStringLiteral(
            "select group_concat(x, '|') from (select Cliente || Importo as x from Scadenzario "
            "union all select Codice || Descrizione from Casse union all select codice || [quantità] from MagazzinoC)");
        if (read == DeadlineCard)
            sql("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
                "('P2', date('now'), 'Fattura', 20, 'Ric');");
        if (read == TableCard)
            sql("insert into Casse (Codice, Descrizione) values ('C1','Cassa uno'), ('C2','Cassa due');");
        if (read == StockCard)
            sql("insert into MagazzinoC (data, causale, codice, descrizione, [quantità]) values "
                "(date('now'), 'Carico', 'A1', 'Vite', 3);");
        const QString before = sql(stored);
        Datovia::DataAccess::setBusyTimeout(300);
        QWidget* s = nullptr;
        // The card's box and what it showed before the database was held.
        const QString cardBox = read == DeadlineCard ? QStringLiteral("RicCliente") : QStringLiteral("TxtDescrizione");
        QString shown;
        switch (Read(read)) {
        case DeadlineFilter:
            s = open(QStringLiteral("BRT2Strumenti.Scadenzario"));
            QVERIFY(s && !emptyListsAndBlank(s, QStringLiteral("RicTotale")));
            break;
        case AccountPicker:
            s = open(QStringLiteral("BRT2Funzioni.Cassa"));
            QVERIFY(s);
            press(s, QStringLiteral("BtnNuovo"));
            chooseEntry(control<QComboBox>(s, QStringLiteral("TxtSelConto")), QStringLiteral("Cassa"));
            break;
        case EventMembers:
            s = open(QStringLiteral("BRT2Funzioni.CEventi"));
            QVERIFY(s);
            press(s, QStringLiteral("BtnNuovo"));
            break;
        case DeadlineCard:
        case TableCard:
            s = open(QString::fromLatin1(read == DeadlineCard ? "BRT2Strumenti.Scadenzario" : "TabelleBRT2.TCasse"));
            QVERIFY(s);
            pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 1);
            shown = text(s, cardBox);
            QVERIFY(!shown.isEmpty());
            break;
        case StockCard: {
            s = open(QStringLiteral("BRT2Base.MagazzinoC"));
            QVERIFY(s);
            auto* tabs = control<QTabBar>(s, QStringLiteral("TabStrip1"));
            clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(0).center());
            settle();
            pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 1);
            break;
        }
        case TableList:
        case AssetsList:
        case LetterheadNames:
            break;
        }
        QCOMPARE(m_boxes->count(), 0);
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            switch (Read(read)) {
            case DeadlineFilter: typeIn(s, QStringLiteral("RicFDoc"), QStringLiteral("F")); break;
            case TableList: s = open(QStringLiteral("TabelleBRT2.TCasse")); break;
            case AssetsList: s = open(QStringLiteral("BRT2Funzioni.Beni")); break;
            case AccountPicker: press(s, QStringLiteral("FCommand1")); break;
            case EventMembers: press(s, QStringLiteral("FCommand2")); break;
            case LetterheadNames: open(QStringLiteral("BRT2Base.CartaIntestata")); break;
            case DeadlineCard:
            case TableCard: pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 2); break;
            case StockCard: {
                auto* tabs = control<QTabBar>(s, QStringLiteral("TabStrip1"));
                clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(1).center());
                settle();
                break;
            }
            }
        }
        // Once, naming the database.
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.startsWith(kBusy), qPrintable(m_boxes->last().prompt));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        // No picker or dialog shown empty.
        QCOMPARE(m_modals->count(), 0);
        if (read == DeadlineFilter)
            QVERIFY(emptyListsAndBlank(s, QStringLiteral("RicTotale")));
        // Not opened, or opened with nothing listed.
        if (read == AssetsList)
            QVERIFY(!s || emptyListsAndBlank(s, QStringLiteral("-")));
        // A table not read is not opened: the message names it.
        if (read == TableList) {
            QVERIFY(!s);
            QVERIFY2(m_boxes->last().prompt.contains(QStringLiteral("non è stato aperto")),
                     qPrintable(m_boxes->last().prompt));
        }
        // The card keeps the row it showed, and the list goes back to it:
        // a save writes that row, not the one clicked.
        if (read == DeadlineCard || read == TableCard) {
            QCOMPARE(text(s, cardBox), shown);
            QCOMPARE(control<plat::ListView>(s, QStringLiteral("ListView1"))->selectedIndex(), 1);
        }
        // The list stays in front; no card shown cleared.
        if (read == StockCard) {
            QCOMPARE(control<QTabBar>(s, QStringLiteral("TabStrip1"))->currentIndex(), 0);
            QVERIFY(!control(s, QStringLiteral("Cont1"))->isVisible());
            QVERIFY(control(s, QStringLiteral("Cont2"))->isVisible());
        }
        QCOMPARE(sql(stored), before);
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstBusyWait)
#include "tst_busy_wait.moc"
