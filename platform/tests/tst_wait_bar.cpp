// A statement that waited for another workstation keeps its wait's bar
// while it goes on: the bar lets the window's events through as the
// statement walks its rows, and neither a statement those events run
// (a timer's) nor the wait's own end coming due takes the bar away from
// under it; it goes once the statement is over.
#include "platform/work/BusyWait.h"
#include "platform/work/DiskWait.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>
#include <memory>
#include <sqlite3.h>

using namespace plat;

namespace {

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Long enough never to give up here: the test lets the hold go.
        waitWhenBusy(db, 600000);
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// As the data layer does: while a statement walks its rows it asks the
// work under way whether to go on, which lets the window's events in.
bool g_walking = false;
int askWork(void*)
{
    g_walking = true;
    return LongWork::keepGoing() ? 0 : 1;
}

} // namespace

class TstWaitBar : public QObject {
    Q_OBJECT
private slots:
    // A sync that outlasted the quiet spell leaves its bar till the loop
    // turns again: a click given before then is the screen's, not lost.
    void clickAfterALongSyncReachesItsScreen()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Vai"), &window);
        button->setGeometry(10, 10, 80, 30);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        // The sync ends only once its bar is up.
        std::promise<void> barUp;
        std::shared_future<void> shown = barUp.get_future().share();
        QTimer look;
        look.setInterval(5);
        connect(&look, &QTimer::timeout, [&] {
            if (LongWork::current()) {
                look.stop();
                barUp.set_value();
            }
        });
        look.start();
        QCOMPARE(waitForSync([shown] {
                     shown.wait();
                     return 0;
                 }),
                 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        testing::settle();
        QVERIFY(!LongWork::current());
    }

    void barStaysWhileTheStatementGoesOn_data()
    {
        QTest::addColumn<bool>("inAction");
        QTest::addColumn<bool>("another");
        QTest::newRow("a statement run meanwhile, in an action") << true << true;
        QTest::newRow("the wait's own end, outside any action") << false << false;
        QTest::newRow("a statement run meanwhile, outside any action") << false << true;
    }
    void barStaysWhileTheStatementGoesOn()
    {
        QFETCH(bool, inAction);
        QFETCH(bool, another);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.db"));
        {
            Connection make(file);
            QCOMPARE(sqlite3_exec(make.db, "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
        }
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto timing = setLongWorkTiming(0, 0);

        Connection walker(file);
        Connection other(file);
        sqlite3_progress_handler(walker.db, 1000, askWork, nullptr);
        auto holder = std::make_unique<testing::DatabaseHolder>(file, testing::DatabaseHolder::Exclusive);

        g_walking = false;
        LongWork* bar = nullptr;
        QPointer<QWidget> panel;
        int looks = 0;
        bool otherRan = false;
        QStringList faults;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            // The wait's bar is up: the other workstation lets go.
            if (holder) {
                if (LongWork::current()) {
                    holder.reset();
                    // From here on, walked rows are walked after the wait.
                    g_walking = false;
                }
                return;
            }
            if (!g_walking)
                return;
            // The statement walks its rows, the bar letting events in.
            if (!bar) {
                bar = LongWork::current();
                panel = bar ? bar->panel() : nullptr;
                if (!bar || !panel)
                    faults << QStringLiteral("no bar while the statement that waited walks");
            } else if (LongWork::current() != bar || !panel) {
                faults << QStringLiteral("the bar went while its statement still walked");
                turn.stop();
                return;
            }
            ++looks;
            if (another && !otherRan) {
                otherRan = true;
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(other.db, "SELECT count(*) FROM t", -1, &st, nullptr);
                if (sqlite3_step(st) != SQLITE_ROW)
                    faults << QStringLiteral("the statement run meanwhile failed: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(other.db)));
                sqlite3_finalize(st);
                if (LongWork::current() != bar || !panel)
                    faults << QStringLiteral("the statement run meanwhile took the bar away");
            }
        });
        turn.start();

        const char* walk = "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 100000) "
                           "SELECT count(*) FROM k, t";
        int rc = SQLITE_OK;
        {
            std::unique_ptr<UserAction> action;
            if (inAction)
                action = std::make_unique<UserAction>();
            rc = sqlite3_exec(walker.db, walk, nullptr, nullptr, nullptr);
        }
        turn.stop();
        setLongWorkTiming(timing.first, timing.second);

        QCOMPARE(rc, SQLITE_OK);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The bar was seen while the statement walked, more than once.
        QVERIFY(looks > 1);
        QCOMPARE(otherRan, another);
        // Once the statement is over, and its wait's end has come, the bar
        // goes.
        testing::settle();
        QVERIFY(!LongWork::current());
    }
};

QTEST_MAIN(TstWaitBar)
#include "tst_wait_bar.moc"
