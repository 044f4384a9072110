// A database of an older build brought up to date when a screen first
// connects: the window goes on taking its events with a bar saying what is
// being done, the rows survive and the notes become text. Events let
// through while a screen opens (an upgrade, a wait for another
// workstation) reach none of its controls: nothing crashes, nothing acts.
#include "HostScreens.h"

#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "framework/access/DataAccess.h"
#include "platform/system/Desktop.h"
#include "platform/objects/Factory.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace plat::testing;

namespace {

// However many rows: the upgrade is held half way as long as the test
// needs, not made to last by its size.
constexpr int kCustomers = 1000;
const QString kTable = QStringLiteral("Aggiornamento del database: tabella clienti...");
// Turns of the window's loop a live upgrade gives while it is held: the
// work runs off the window's thread, which takes its events every few
// milliseconds meanwhile; an upgrade on the window's thread gives none.
constexpr int kMostBeats = 5;
// A seam never met, or events never sent: the upgrade goes on after this
// many turns rather than wait for ever, and the test fails on it.
constexpr int kGiveUpBeats = 2000;

// The upgrade held at its first look at the table clienti until go().
class HeldUpgrade : public HeldWork {
public:
    HeldUpgrade()
        : m_before(Datovia::DataAccess::setUpgradeLook([this](const QString& text) {
            if (text == kTable)
                hold();
        }))
    {
    }
    ~HeldUpgrade()
    {
        go();
        Datovia::DataAccess::setUpgradeLook(m_before);
    }

private:
    Datovia::DataAccess::UpgradeLook m_before;
};

// Each turn of the window's loop (a timer due at every turn), and what the
// bar said at each.
class Watch {
public:
    explicit Watch(QWidget* window)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, window] {
            ++m_beats;
            if (auto* text = window->findChild<QLabel*>(QStringLiteral("LongWorkText")); text && text->isVisible()) {
                m_texts.insert(text->text());
                ++m_beatsShowing[text->text()];
            }
            if (tick)
                tick();
        });
        m_timer.start(0);
    }
    bool showed(const QString& text) const { return m_texts.contains(text); }
    QStringList texts() const { return QStringList(m_texts.begin(), m_texts.end()); }
    // Turns while the bar said text, and in all.
    int beatsShowing(const QString& text) const { return m_beatsShowing.value(text); }
    int beats() const { return m_beats; }
    std::function<void()> tick;

private:
    QTimer m_timer;
    int m_beats = 0;
    QHash<QString, int> m_beatsShowing;
    QSet<QString> m_texts;
};

// A control of a screen made but not yet framed in the host.
QWidget* opening(QWidget* host, const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->window() != host && !w->window()->isVisible())
            return w;
    return nullptr;
}

// A click and a key, as the user and as a script send them: straight to the
// control, posted, a queued call and a timer's.
void pester(QWidget* tabs, QWidget* button)
{
    auto* bar = qobject_cast<QTabBar*>(tabs);
    const int other = bar->currentIndex() == 0 ? 1 : 0;
    const QPoint tab = bar->tabRect(other).center();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tab);
    QTest::keyClick(tabs, Qt::Key_Right);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    const QPoint centre = button->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(tabs, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(bar, [bar, other] { bar->setCurrentIndex(other); }, Qt::QueuedConnection);
    QTimer::singleShot(0, button, [button] { QMetaObject::invokeMethod(button, "click"); });
}

// Counts a control's Click raised from events let through (an event loop
// deeper than the test's own): the screen's own load raises its tab's
// Click from code, which is its due.
class LetThroughClicks : public QObject {
    Q_OBJECT
public:
    LetThroughClicks(QObject* control) { connect(control, SIGNAL(Click()), this, SLOT(heard())); }
    int count = 0;
public slots:
    void heard()
    {
        if (QThread::currentThread()->loopLevel() > 0)
            ++count;
    }
};

} // namespace

class TstUpgrade : public QObject, HostScreens {
    Q_OBJECT

    // Clienti as an older build declared it: its notes a bare MEMO. The
    // rows are written first, so their notes are text ("007").
    void makeOlderCustomers(int rows)
    {
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO clienti (Codice, Cognome, Nome, Indirizzo, note) "
                           "SELECT printf('CL%06d', i), 'Cognome ' || i, 'Nome ' || i, 'Via Roma ' || i, '007' FROM n")
                .arg(rows));
        const int version = sql(QStringLiteral("PRAGMA schema_version")).toInt();
        sql(QStringLiteral("PRAGMA writable_schema = ON;"
                           "UPDATE sqlite_schema SET sql = replace(sql, 'MEMO TEXT', 'MEMO') WHERE name = 'clienti';"
                           "PRAGMA schema_version = %1;"
                           "PRAGMA writable_schema = OFF;")
                .arg(version + 1));
        QCOMPARE(sql(QStringLiteral("SELECT type FROM pragma_table_info('clienti') WHERE name = 'note'")),
                 QStringLiteral("MEMO"));
        // The older file is opened anew, as by a program started on it.
        Datovia::DataAccess::closeIdleConnections();
        Datovia::settleHeartbeat();
    }

    // Anagrafiche › Clienti from the host's menu.
    QWidget* openCustomers()
    {
        auto* entry = m_host->findChild<QAction*>(QStringLiteral("BRT2Base.Clienti"));
        if (!entry || !entry->isEnabled()) {
            qWarning("no menu entry Anagrafiche > Clienti");
            return nullptr;
        }
        entry->trigger();
        for (QWidget* s : m_host->screens())
            if (s->findChild<QWidget*>(QStringLiteral("TabStrip1")))
                return s;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        plat::registerClass(QStringLiteral("BRT2Base.Clienti"), [] { return new BRT2Base::Clienti; });
    }
    void init()
    {
        startHost();
        // As the program starts: the modules listed in its menus.
        host::HostWindow::registerInstalledModules();
        m_host->buildMenus();
        QVERIFY(m_host->checkDatabase());
        // The bar shows at once: the test needs no second of work to see it.
        plat::setLongWorkTiming(0, 40);
    }
    void cleanup()
    {
        plat::setLongWorkTiming(400, 40);
        closeHost([] { BRT2Base::resetScreens(); });
    }

    // The older file opened through the menu: the bar names the table,
    // the window takes its events throughout, the rows and their notes
    // survive as text, and the screen opens on them.
    void olderFileUpgradesWithTheWindowAlive()
    {
        makeOlderCustomers(kCustomers);
        // The window takes its events at each of the work's looks at the
        // upgrade, not only when it repaints.
        plat::setLongWorkTiming(0, 0);
        HeldUpgrade held;
        Watch watch(m_host.get());
        // Held in the table's rebuild for kMostBeats turns of the window's
        // loop, then on to its end.
        int beatsHeld = 0;
        watch.tick = [&] {
            if (held.waiting() && ++beatsHeld >= kMostBeats)
                held.go();
        };
        QWidget* s = openCustomers();
        QVERIFY(s);
        QVERIFY2(held.reached() && !held.onWindowThread(), "the upgrade was not held off the window's thread");
        QVERIFY2(watch.showed(kTable), qPrintable(watch.texts().join(QLatin1String(" | "))));
        QVERIFY2(watch.beatsShowing(kTable) >= kMostBeats,
                 qPrintable(QStringLiteral("%1 turns of the window's loop").arg(watch.beatsShowing(kTable))));
        QVERIFY(!m_host->findChild<QWidget*>(QStringLiteral("LongWork")));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("SELECT type FROM pragma_table_info('clienti') WHERE name = 'note'")),
                 QStringLiteral("MEMO TEXT"));
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM clienti WHERE typeof(note) = 'text' AND note = '007'")),
                 QString::number(kCustomers));
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE tbl_name = 'clienti' AND type = 'index'")),
                 QStringLiteral("2"));
        QVERIFY(s->isVisible());
    }

    // Clicks and keys sent to the screen's tab strip and "Nuovo..." while it
    // opens: nothing crashes, no handler of the screen runs, and the screen
    // then opens as it always does.
    void eventsWhileOpeningReachNothing_data()
    {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("during the upgrade") << true;
        QTest::newRow("waiting for another workstation") << false;
    }
    void eventsWhileOpeningReachNothing()
    {
        QFETCH(bool, upgrade);
        std::unique_ptr<DatabaseHolder> other;
        HeldUpgrade held;
        if (upgrade)
            makeOlderCustomers(kCustomers);
        else
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
        QList<QUrl> helpOpened;
        const auto urls = plat::setUrlHandler([&](const QUrl& u) {
            helpOpened << u;
            return true;
        });
        Watch watch(m_host.get());
        int sentAt = -1;
        bool sentWhileHeld = false;
        std::unique_ptr<LetThroughClicks> tabClicks, newClicks;
        watch.tick = [&] {
            // The upgrade, or the other workstation, is done a while after
            // the events came.
            if (sentAt >= 0 && watch.beats() - sentAt > 10) {
                if (other)
                    other->release();
                held.go();
            }
            if (watch.beats() > kGiveUpBeats)
                held.go();
            if (sentAt >= 0)
                return;
            QWidget* tabs = opening(m_host.get(), QStringLiteral("TabStrip1"));
            QWidget* button = opening(m_host.get(), QStringLiteral("BtnNuovo"));
            if (!tabs || !button || !m_host->findChild<QWidget*>(QStringLiteral("LongWork")))
                return;
            // The upgrade half way, however quick the machine.
            if (upgrade && !held.waiting())
                return;
            sentWhileHeld = held.waiting();
            sentAt = watch.beats();
            tabClicks = std::make_unique<LetThroughClicks>(tabs);
            newClicks = std::make_unique<LetThroughClicks>(button);
            pester(tabs, button);
            // The host's help key, as the user presses it in the host.
            QTest::keyClick(m_host.get(), Qt::Key_F1);
        };
        QWidget* s = openCustomers();
        const int openedAt = watch.beats();
        QVERIFY2(sentAt >= 0, "no event reached the window while the screen opened");
        QCOMPARE(sentWhileHeld, upgrade);
        // The events were handled while the screen was still opening.
        QVERIFY2(openedAt - sentAt >= 3, qPrintable(QStringLiteral("opened %1 turns after").arg(openedAt - sentAt)));
        QVERIFY(s);
        QCOMPARE(tabClicks->count, 0);
        QCOMPARE(newClicks->count, 0);
        // F1 was held as the clicks were: no help behind the wait (a page
        // opened, or the host saying it has none).
        QCOMPARE(helpOpened, QList<QUrl>{});
        QCOMPARE(m_host->statusBar()->currentMessage(), QString());
        QCOMPARE(m_boxes->count(), 0);
        // Not editing: "Nuovo..." never ran.
        QVERIFY(!control(s, QStringLiteral("BtnSalva"))->isEnabled());
        QVERIFY(s->isVisible());
        settle();
        QCOMPARE(m_boxes->count(), 0);
        // Once the screen is open, F1 answers: the test's program folder
        // has no help pages, and the host says so.
        QTest::keyClick(m_host.get(), Qt::Key_F1);
        plat::setUrlHandler(urls);
        QCOMPARE(helpOpened, QList<QUrl>{});
        QVERIFY2(m_host->statusBar()->currentMessage().startsWith(QStringLiteral("Guida non disponibile")),
                 qPrintable(m_host->statusBar()->currentMessage()));
    }
};

QTEST_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
