// Input given during a wait, on a slow disk or beside a workstation that
// holds the database, lands as it would have without the wait: a click
// into a box puts the cursor where it was given before the keys typed
// after it arrive (Rubrica's surname box, Articoli's number box), a
// label's shortcut moves the focus to its box, and a
// screen asked for from the menu that the program's close stopped is
// named when that close is refused.
#include "HostScreens.h"

#include "base/articles/ArticlesModule.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "framework/access/DataAccess.h"
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "platform/controls/Controls.h"
#include "platform/files/Settings.h"
#include "platform/held/HoldingScreens.h"
#include "platform/work/BusyWait.h"
#include "platform/work/DiskWait.h"
#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"
#include "tables/Modules.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace plat::testing;

namespace {

enum Wait { SlowDisk, OtherWorkstation };

} // namespace

class TstHeldOrder : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }
    QString told() const
    {
        auto* bar = m_host->findChild<QStatusBar*>();
        return bar ? bar->currentMessage() : QString();
    }
    // Where the cursor stands before character at of box, in the host's window.
    QPoint before(QWidget* box, int at) const
    {
        auto* edit = qobject_cast<QPlainTextEdit*>(box);
        QTextCursor place = edit->textCursor();
        place.setPosition(at);
        return edit->viewport()->mapTo(m_host.get(), edit->cursorRect(place).center());
    }
    // A setting the program writes as the user works, on a disk whose syncs
    // are slow: once its sync waits, with the screens held, input is given
    // through the host's window, then the sync goes. False when the sync
    // never waited.
    bool givenDuringASlowSync(const std::function<void(QWindow*)>& input)
    {
        HeldWork sync;
        bool given = false;
        plat::setDiskSyncSeam([&sync] { sync.hold(); });
        QTimer turning;
        connect(&turning, &QTimer::timeout, this, [&] {
            if (given || !sync.waiting() || !plat::holdingScreens())
                return;
            given = true;
            input(m_host->windowHandle());
            sync.go();
        });
        turning.start(10);
        plat::SaveSetting(plat::kAppName, QStringLiteral("Prova"), QStringLiteral("Colonne"), QStringLiteral("1"));
        turning.stop();
        plat::setDiskSyncSeam({});
        settle();
        settle();
        return given && !sync.onWindowThread();
    }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Fornitori>("BRT2Base.Fornitori");
        offer<BRT2Funzioni::Buste>("BRT2Funzioni.Buste");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<TabelleBRT2::TNazioni>("TabelleBRT2.TNazioni");
    }
    void init()
    {
        startHost();
        // The menu as the program builds it: "File" and the modules' entries.
        host::HostWindow::registerInstalledModules();
        m_host->buildMenus();
        Datovia::DataAccess::setBusyTimeout(300);
    }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetScreens();
            TabelleBRT2::resetLibrary();
        });
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // Rubrica: the surname box shows "Rossi"; during a wait the user clicks
    // between "Ro" and "ssi" and types "X": the box shows "RoXssi"; or he
    // gives Alt+A, the shortcut of "&Anagrafica:", and the combo beside it
    // takes the focus; or Alt+F, and the "File" menu opens. Beside another workstation the wait is the read
    // "Rossi" started, typed meanwhile; on a slow disk a setting written as
    // the user works. Nothing is told.
    void heldInputInTheAddressBookLandsAsWithoutAWait_data()
    {
        QTest::addColumn<int>("wait");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("focus"); // none: a menu opened
        for (const int wait : {int(SlowDisk), int(OtherWorkstation)}) {
            const char* const where = wait == SlowDisk ? "a slow disk" : "another workstation";
            QTest::addRow("%s, a click into the name, then a key", where)
                << wait << "click" << "RoXssi" << "TxtCognome";
            QTest::addRow("%s, Alt+A", where) << wait << "Alt+A" << "Rossi" << "DBCombo";
            QTest::addRow("%s, Alt+F", where) << wait << "Alt+F" << "Rossi" << "";
        }
    }
    void heldInputInTheAddressBookLandsAsWithoutAWait()
    {
        QFETCH(int, wait);
        QFETCH(QString, given);
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Buste"));
        QVERIFY(s);
        auto* typing = s->findChild<QTimer*>(QStringLiteral("TypingPause"));
        QVERIFY(typing);
        QWidget* surname = control(s, QStringLiteral("TxtCognome"));
        QWindow* window = m_host->windowHandle();
        QApplication::setActiveWindow(m_host.get());
        QTest::mouseClick(window, Qt::LeftButton, {}, surname->mapTo(m_host.get(), surname->rect().center()));
        settle();
        QCOMPARE(QApplication::focusWidget(), surname);
        const auto typeRossi = [&] {
            for (const char key : QByteArrayLiteral("Rossi"))
                QTest::keyClick(window, key);
        };
        const auto input = [&](QWindow* to) {
            if (given.startsWith(QLatin1String("Alt+"))) {
                QTest::keyClick(to, Qt::Key(given.back().unicode()), Qt::AltModifier);
                return;
            }
            QTest::mouseClick(to, Qt::LeftButton, {}, before(surname, 2));
            QTest::keyClick(to, 'X');
        };
        if (wait == SlowDisk) {
            typeRossi();
            BRONTESA_WAIT_UNTIL(!typing->isActive(), "the typing pause never ended in a read");
            settle();
            QCOMPARE(text(s, QStringLiteral("TxtCognome")), QStringLiteral("Rossi"));
            QVERIFY(givenDuringASlowSync(input));
        } else {
            Datovia::DataAccess::setBusyTimeout(60000);
            auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            bool read = false;
            const bool during = onceAWaitBegins(
                [&] {
                    typeRossi();
                    read = waitUntil([&] { return !other || !typing->isActive(); });
                },
                [&] {
                    input(window);
                    other.reset();
                });
            QVERIFY2(read, "the typing pause never started the read of \"Rossi\"");
            QVERIFY2(during, "the read of \"Rossi\" never waited for the other workstation");
            settle();
            settle();
        }
        auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString menu = opened ? opened->title() : QString();
        if (opened)
            opened->close();
        QTEST(text(s, QStringLiteral("TxtCognome")), "surname");
        QFETCH(QString, focus);
        if (focus.isEmpty())
            QCOMPARE(menu, QStringLiteral("&File"));
        else
            QCOMPARE(QApplication::focusWidget(), control(s, focus));
        QCOMPARE(said(), QString());
        QVERIFY2(!told().contains(QStringLiteral("durante l'attesa")), qPrintable(told()));
    }

    // Articoli in edit, "Costo altri elementi" showing 0,00: during a wait
    // the user clicks into it and types "5"; the box shows 5, and "Salva"
    // stores 5. Beside another workstation the wait is a "Salva" it
    // refuses; on a slow disk a setting written as the user works.
    void aClickIntoANumberBoxTakesTheKeysAfterIt_data()
    {
        QTest::addColumn<int>("wait");
        QTest::newRow("a slow disk") << int(SlowDisk);
        QTest::newRow("another workstation") << int(OtherWorkstation);
    }
    void aClickIntoANumberBoxTakesTheKeysAfterIt()
    {
        QFETCH(int, wait);
        sql("insert into articoli (Codice, Descrizione, [costo altri elementi]) values ('AR00001', 'Vite', 0);");
        QWidget* s = open(QStringLiteral("BRT2Base.Articoli"));
        QVERIFY(s);
        editFirst(s);
        QWidget* cost = control(s, QStringLiteral("CostoAltriElementi"));
        QVERIFY(cost->isVisible());
        QCOMPARE(text(s, QStringLiteral("CostoAltriElementi")), QStringLiteral("0,00"));
        const QPoint at = cost->mapTo(m_host.get(), cost->rect().center());
        const auto clickAndType = [&](QWindow* to) {
            QTest::mouseClick(to, Qt::LeftButton, {}, at);
            QTest::keyClick(to, Qt::Key_5);
        };
        if (wait == SlowDisk) {
            QVERIFY(givenDuringASlowSync(clickAndType));
        } else {
            auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            QVERIFY2(onceAWaitBegins([&] { press(s, QStringLiteral("BtnSalva")); },
                                     [&] { clickAndType(m_host->windowHandle()); }),
                     "\"Salva\" never waited for the other workstation");
            settle();
            settle();
            other.reset();
            QVERIFY2(said().startsWith(QStringLiteral("Il database è in uso")), qPrintable(said()));
            m_boxes->clear();
        }
        QCOMPARE(text(s, QStringLiteral("CostoAltriElementi")), QStringLiteral("5"));
        QVERIFY2(!told().contains(QStringLiteral("durante l'attesa")), qPrintable(told()));
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select printf('%g', [costo altri elementi]) from articoli where Codice = 'AR00001'"),
                 QStringLiteral("5"));
    }

    // A card with something typed, then a picker asked for from it while
    // another workstation holds the database (Cassa's customers, the
    // nations of a customer's card); during its list's wait the program's
    // window closed. The picker never opens; the program's end is refused
    // for what was typed, and the status line names the picker.
    void aPickerTheCloseStoppedIsNamed_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box"); // typed into
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picker");
        QTest::newRow("Cassa, its customers")
            << "BRT2Funzioni.Cassa" << "TxtDescrizione" << "FCommand3" << "Selezione clienti";
        QTest::newRow("Clienti, the nations") << "BRT2Base.Clienti" << "Cognome" << "BtnSeleziona1" << "Nazioni";
    }
    void aPickerTheCloseStoppedIsNamed()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(QString, picker);
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* s = open(module);
        QVERIFY(s);
        if (module.endsWith(QLatin1String("Cassa"))) {
            press(s, QStringLiteral("BtnNuovo"));
            chooseEntry(control<QComboBox>(s, QStringLiteral("TxtSelFornitore")), QStringLiteral("Cliente"));
            settle();
        } else {
            editFirst(s);
        }
        typeIn(s, box, QStringLiteral("Acconto"));
        Datovia::DataAccess::setBusyTimeout(60000);
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QVERIFY2(onceAWaitBegins([&] { press(s, button); }, [&] { m_host->close(); }),
                 "the picker never waited for the other workstation");
        other.reset();
        settle();
        QVERIFY(plat::LongWork::quitAsked());
        QCOMPARE(said(), QString());
        QCOMPARE(m_dialogs->count(), 0);
        QVERIFY(!m_host->close());
        settle();
        QVERIFY2(said().startsWith(QStringLiteral("I dati non sono stati salvati.")), qPrintable(said()));
        QCOMPARE(text(s, box), QStringLiteral("Acconto"));
        QVERIFY2(told().contains(QStringLiteral("chiusura del programma")), qPrintable(told()));
        QVERIFY2(told().contains(QStringLiteral("la finestra \"%1\"").arg(picker)), qPrintable(told()));
    }

    // Clienti's card changed; "Fornitori" asked for from the menu while
    // another workstation holds the database, and during its opening's wait
    // the program's window closed. The close stops the opening; the card
    // keeps what was typed, so the program's end is refused, and the status
    // line names the screen that never opened.
    void aScreenTheCloseStoppedIsNamed()
    {
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(s);
        editFirst(s);
        typeIn(s, QStringLiteral("Cognome"), QStringLiteral("Cambiato"));
        QAction* suppliers = m_host->findChild<QAction*>(QStringLiteral("BRT2Base.Fornitori"));
        QVERIFY(suppliers);
        const QString entry = suppliers->text();
        Datovia::DataAccess::setBusyTimeout(60000);
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QVERIFY2(onceAWaitBegins(
                     [&] {
                         const plat::UserAction pick;
                         suppliers->trigger();
                     },
                     [&] { m_host->close(); }),
                 "the opening never waited for the other workstation");
        other.reset();
        settle();
        QVERIFY(plat::LongWork::quitAsked());
        QCOMPARE(said(), QString());
        // The program's end closes its window, which the edit refuses.
        QVERIFY(!m_host->close());
        settle();
        QVERIFY2(said().startsWith(QStringLiteral("I dati non sono stati salvati.")), qPrintable(said()));
        QCOMPARE(text(s, QStringLiteral("Cognome")), QStringLiteral("Cambiato"));
        QVERIFY2(told().contains(QStringLiteral("chiusura del programma")), qPrintable(told()));
        QVERIFY2(told().contains(QStringLiteral("la finestra \"%1\"").arg(entry)), qPrintable(told()));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstHeldOrder)
#include "tst_held_order.moc"
