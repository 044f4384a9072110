// Saves on a slow disk as a user meets them: the program's own heartbeat
// never makes a save wait or speaks of another workstation, a commit's
// syncs show one bar (a lock's too, taken with its heartbeat in one
// commit), a save made when the system refuses a thread is stored whole,
// with nothing said and nothing held after it, and a setting kept as a
// screen opens is written aside, so the program's end has no setting
// left to sync; a screen opens while another program writes the
// settings and holds their lock.
#include "HostScreens.h"

#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/controls/ListView.h"
#include "platform/core/Threads.h"
#include "platform/work/BusyWait.h"
#include "platform/work/DiskThread.h"
#include "platform/work/DiskWait.h"
#include "platform/work/LongWork.h"
#include "platform/files/Settings.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/OtherSettingsWriter.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"
#include "tables/Modules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace plat::testing;

namespace {

const QString kWaitText = QStringLiteral("In attesa che l'altra postazione liberi il database...");

// Every sync through the seam waits until the window lets it go: a disk
// as slow as the test wants, whatever the machine's speed.
class SyncGate {
public:
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int mine = m_arrived++;
        m_changed.wait(lock, [&] { return m_let > mine || m_open; });
    }
    // The syncs that came so far and still wait.
    int waiting() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived - m_let;
    }
    void letOneGo()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_let;
        }
        m_changed.notify_all();
    }
    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_let = 0;
    bool m_open = false;
};

// The bars that came up on the screen while it lives.
struct BarsShown : QObject {
    BarsShown() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("LongWork"))
            ++shown;
        return false;
    }
    int shown = 0;
};

QString fileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool onHeartbeatThread()
{
    return QThread::currentThread()->objectName() == QLatin1String("Battito");
}

} // namespace

class TstSlowDiskSaves : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }

    // Clienti with one client, its card shown.
    QWidget* clientShown()
    {
        sql("insert into clienti (Codice, Nome, Cognome) values ('CL00001', 'Anna', 'Bianchi');");
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        if (s)
            showCardOf(s, 1);
        return s;
    }
    // The same, open for a change, "Bice" typed as the name.
    QWidget* clientTypedIn()
    {
        QWidget* s = clientShown();
        if (!s)
            return nullptr;
        press(s, QStringLiteral("BtnModifica"));
        QWidget* name = control(s, QStringLiteral("Nome"));
        clickWhereDrawn(m_host.get(), name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Bice"));
        return s;
    }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Fornitori>("BRT2Base.Fornitori");
        offer<TabelleBRT2::TCasse>("TabelleBRT2.TCasse");
    }
    void init()
    {
        startHost();
        Datovia::DataAccess::setHeartbeatInterval(3600 * 1000);
    }
    void cleanup()
    {
        plat::setDiskSyncSeam({});
        plat::refuseThreads(false);
        closeHost([] {
            BRT2Base::resetScreens();
            TabelleBRT2::resetLibrary();
        });
        Datovia::DataAccess::setHeartbeatInterval(20000);
    }

    // Clienti opened keeps its help page as a setting: it reaches the
    // settings file while the program runs, written aside, and what the
    // program's end runs then has no setting left to sync.
    void theEndSyncsNoSetting()
    {
        const QString file = QDir(plat::settingsFolder()).filePath(QStringLiteral("Tessaro.ini"));
        const auto onDisk = [&] { return fileText(file); };
        QVERIFY(open(QStringLiteral("BRT2Base.Clienti")));
        // However slow the disk: the test waits for the file, not a time.
        BRONTESA_WAIT_UNTIL(onDisk().contains(QStringLiteral("AClienti.htm")),
                            "the help page the screen keeps never reached the settings file");
        std::atomic<bool> synced{false};
        plat::setDiskSyncSeam([&] { synced = true; });
        // What the program's end runs for its settings.
        plat::writeLaterSettings();
        QVERIFY(!synced);
        QVERIFY(onDisk().contains(QStringLiteral("AClienti.htm")));
    }

    // Clienti opened while another program of the suite writes the
    // settings on a slow disk: it holds the settings file's lock, the page
    // of the screen opened before waits for it to be written, and an
    // editor saved the file meanwhile. The screen opens, its settings read
    // and its page kept, while the other program still holds the lock.
    void aScreenOpensWhileAnotherProgramWritesTheSettings()
    {
        const QString file = QDir(plat::settingsFolder()).filePath(QStringLiteral("Tessaro.ini"));
        // The host's own start written first.
        plat::writeLaterSettings();
        plat::testing::OtherSettingsWriter other(file, QStringLiteral("Altro/Valore"),
                                                 QStringLiteral("scritto dall'altro programma"));
        QVERIFY(other.holding());
        QVERIFY(open(QStringLiteral("BRT2Base.Fornitori")));
        QVERIFY(other.awaitLockTried());
        QVERIFY(plat::testing::addLinesAsAnEditor(file, "[Editor]\nNota=salvata a mano\n"));
        QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY2(other.holding(), "the opening waited for the other program's lock");
        QVERIFY(s);
        QVERIFY(s->isVisible());
        QVERIFY(plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile"))
                    .endsWith(QStringLiteral("AClienti.htm")));
        QVERIFY(other.letGo());
        // Once the lock is free, the page reaches the file beside the
        // others' values.
        QTRY_VERIFY_WITH_TIMEOUT(fileText(file).contains(QStringLiteral("AClienti.htm")), 300000);
        QVERIFY(fileText(file).contains(QStringLiteral("scritto dall'altro programma")));
        QVERIFY(fileText(file).contains(QStringLiteral("salvata a mano")));
    }

    // The heartbeat beats while the disk is slow (its syncs, if it made
    // any, held until the save is over): "Salva" waits for nothing, shows
    // no wait for another workstation and stores the name.
    void aSaveBesideTheHeartbeatWaitsForNothing()
    {
        QWidget* s = clientTypedIn();
        QVERIFY(s);
        Datovia::settleHeartbeat();
        HeldWork beatSync;
        plat::setDiskSyncSeam([&beatSync] {
            if (onHeartbeatThread())
                beatSync.hold();
        });
        Datovia::DataAccess::heartbeatNow();
        // The beat is either through or held in a sync.
        BRONTESA_WAIT_UNTIL(beatSync.reached() || Datovia::heartbeatSettled(),
                            "the beat asked for neither came to a sync nor was through");
        QString bar;
        int turnsHeld = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] {
            if (const plat::LongWork* work = plat::LongWork::current(); work && work->panel() &&
                                                                         work->panel()->isVisible())
                bar = work->text();
            if (beatSync.waiting() && ++turnsHeld >= 20)
                beatSync.go();
        });
        const qint64 waits = plat::busyWaitsBegun();
        const auto timing = plat::setLongWorkTiming(0, 10);
        ticking.start(10);
        press(s, QStringLiteral("BtnSalva"));
        ticking.stop();
        plat::setLongWorkTiming(timing.first, timing.second);
        plat::setDiskSyncSeam({});
        beatSync.go();
        QVERIFY2(bar != kWaitText, qPrintable(bar));
        QCOMPARE(plat::busyWaitsBegun(), waits);
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Nome from clienti where Codice = 'CL00001'"), QStringLiteral("Bice"));
    }

    // Every sync of a click's commit slow: one bar from the first sync
    // that lasts to the commit's end, never one per sync. A table's row
    // takes its lock with the heartbeat that names the program
    // ("Modifica"), gives it back with the row's write ("Salva") and takes
    // and gives it back around its delete ("Elimina"), each in one commit:
    // one bar too.
    void aCommitsSyncsShowOneBar_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("button");
        QTest::newRow("client, Salva") << false << QStringLiteral("BtnSalva");
        QTest::newRow("table, Modifica") << true << QStringLiteral("BtnModifica");
        QTest::newRow("table, Salva") << true << QStringLiteral("BtnSalva");
        QTest::newRow("table, Elimina") << true << QStringLiteral("BtnElimina");
    }
    void aCommitsSyncsShowOneBar()
    {
        QFETCH(bool, table);
        QFETCH(QString, button);
        QWidget* s = nullptr;
        if (!table) {
            s = clientTypedIn();
        } else {
            sql("insert into Casse (Codice, Descrizione) values ('C1','Cassa uno');");
            s = open(QStringLiteral("TabelleBRT2.TCasse"));
            if (s) {
                pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 1);
                if (button == QLatin1String("BtnSalva"))
                    press(s, QStringLiteral("BtnModifica"));
                if (button == QLatin1String("BtnElimina"))
                    m_boxes->answerNext(plat::vbYes);
            }
        }
        QVERIFY(s);
        Datovia::settleHeartbeat();
        SyncGate disk;
        plat::setDiskSyncSeam([&disk] {
            if (!onHeartbeatThread())
                disk.hold();
        });
        int syncsHeld = 0, turnsHeld = 0;
        BarsShown bars;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] {
            if (disk.waiting() > 0 && ++turnsHeld >= 5) {
                turnsHeld = 0;
                ++syncsHeld;
                disk.letOneGo();
            }
        });
        const auto timing = plat::setLongWorkTiming(0, 10);
        ticking.start(10);
        press(s, button);
        ticking.stop();
        plat::setLongWorkTiming(timing.first, timing.second);
        disk.open();
        plat::setDiskSyncSeam({});
        // A commit syncs its journal and its database at least.
        QVERIFY2(syncsHeld >= 2, qPrintable(QString::number(syncsHeld)));
        QCOMPARE(bars.shown, 1);
        QVERIFY(!plat::LongWork::current());
        // Nothing said but the question of a delete.
        QCOMPARE(m_boxes->count(), button == QLatin1String("BtnElimina") ? 1 : 0);
        if (!table) {
            QCOMPARE(sql("select Nome from clienti where Codice = 'CL00001'"), QStringLiteral("Bice"));
        } else if (button == QLatin1String("BtnModifica")) {
            QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
            QCOMPARE(sql("select Lock from ID"), QStringLiteral("Casse") + sql("select ID from Casse"));
        } else {
            QVERIFY(!isEnabled(s, QStringLiteral("BtnSalva")));
            QCOMPARE(sql("select count(*) from ID"), QStringLiteral("0"));
            const bool deleted = button == QLatin1String("BtnElimina");
            QCOMPARE(sql("select count(*) from Casse"), deleted ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }

    // The system refuses every new thread (a user's or a container's
    // limit) while a client is saved or deleted: the change is stored
    // whole, nothing is said, and nothing holds the database after it.
    void aWriteWithNoThreadToBeHad_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Salva") << false << QStringLiteral("Bice");
        QTest::newRow("Elimina") << true << QString();
    }
    void aWriteWithNoThreadToBeHad()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, stored);
        QWidget* s = deleting ? clientShown() : clientTypedIn();
        QVERIFY(s);
        Datovia::settleHeartbeat();
        // The thread syncs ran on so far goes: the next sync asks for one.
        plat::detail::endDiskThread();
        plat::refuseThreads(true);
        if (deleting) {
            m_boxes->answerNext(plat::vbYes);
            press(s, QStringLiteral("BtnElimina"));
            QCOMPARE(m_boxes->count(), 1); // the question alone
        } else {
            press(s, QStringLiteral("BtnSalva"));
            QCOMPARE(said(), QString());
        }
        plat::refuseThreads(false);
        QCOMPARE(sql("select group_concat(Nome) from clienti"), stored);
        // Another workstation takes the database at once.
        DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
    }
};

QTEST_MAIN(TstSlowDiskSaves)
#include "tst_slow_disk_saves.moc"
