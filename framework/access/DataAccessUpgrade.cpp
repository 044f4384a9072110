// Bringing a database made by an older build up to this one: numbered
// steps, text columns rebuilt table by table, indexes added, and the
// one-time widenings some screens make. On the window's thread this is
// long work that cannot be stopped (a file half brought up to date serves
// no screen, and each table's rebuild is whole or not at all anyway): a
// thread of its own does it on a connection of its own, while the window
// paints, shows what is being done and holds every other statement of
// this program back until it ends.
#include "framework/access/DataAccessPrivate.h"

#include "framework/access/JetSql.h"
#include "framework/schema/SchemaIndexes.h"
#include "framework/schema/SchemaSteps.h"
#include "framework/schema/TextColumns.h"
#include "framework/schema/UpgradeProgress.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Threads.h"
#include "platform/core/Seam.h"

#include <QApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Datovia {

using namespace detail;

namespace detail {

namespace {

int g_upgrades = 0; // under way on the window's thread

struct LookSlot {
    DataAccess::UpgradeLook look;
};

bool onWindowThread()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The rows the upgrade's statements have walked so far.
int walkedRows(void* context)
{
    auto* progress = static_cast<schema::Progress*>(context);
    sqlite3* db = progress->db;
    qint64 walked = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            walked += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    progress->setWalked(walked);
    // Nothing may leave the engine's handler but its answer.
    try {
        if (const auto& look = plat::detail::seam<LookSlot>().look)
            look(progress->text());
    } catch (...) {
    }
    return 0;
}

} // namespace

bool upgradeUnderWay()
{
    return g_upgrades > 0 && onWindowThread();
}

int upgradeAsWork(sqlite3* db, const QString& path, const QString& text,
                  const std::function<int(sqlite3*, schema::Progress&)>& job)
{
    schema::Progress progress;
    progress.setText(text);
    if (!onWindowThread()) {
        progress.db = db;
        return job(db, progress);
    }
    ++g_upgrades;
    struct Done {
        ~Done() { --g_upgrades; }
    } done;
    plat::LongWork work(plat::workWindow(), text, plat::LongWork::Stop::Never);
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    int rc = SQLITE_OK;
    const std::function<void()> upgrading = [&] {
        int code = SQLITE_OK;
        sqlite3* own = nullptr;
        try {
            own = openFile(path, true);
            progress.db = own;
            sqlite3_progress_handler(own, 1000, walkedRows, &progress);
            code = job(own, progress);
        } catch (const plat::RuntimeError& e) {
            code = e.number() > plat::ErrDatabase ? e.number() - plat::ErrDatabase : SQLITE_ERROR;
        } catch (...) {
            code = SQLITE_ERROR;
        }
        sqlite3_close_v2(own);
        const std::lock_guard<std::mutex> hold(mutex);
        rc = code;
        over = true;
        ended.notify_all();
    };
    // With no thread to be had it runs here, the window waiting.
    std::optional<std::thread> worker = plat::newThread(upgrading);
    if (!worker)
        upgrading();
    QString shown = text;
    qint64 total = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mutex);
            if (ended.wait_for(hold, std::chrono::milliseconds(10), [&] { return over; }))
                break;
        }
        if (const QString now = progress.text(); now != shown)
            work.setText(shown = now);
        if (const qint64 rows = progress.rows(); rows != total)
            work.setTotal(total = rows);
        work.progress(progress.walked());
    }
    if (worker)
        worker->join();
    // The caller's connection takes the new schema now: only a statement
    // that reads the file notices the change, and a plan explained before
    // one would still see the old tables.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace detail

void DataAccess::Private::upgrade(const QString& path)
{
    if (schema::schemaCurrent(db) && schema::tablesWithBareMemo(db).isEmpty() && schema::indexesPresent(db))
        return;
    upgradeAsWork(db, path, QStringLiteral("Aggiornamento del database..."), [](sqlite3* db, schema::Progress& p) {
        // A step that fails leaves the file usable at the version before;
        // a table whose rebuild fails stays usable as it was; an index
        // that cannot be made leaves the file as it was.
        schema::upgradeSchema(db, schema::upgradeSteps(), &p);
        schema::upgradeTextColumns(db, &p);
        schema::addIndexes(db, &p);
        return SQLITE_OK;
    });
}

DataAccess::UpgradeLook DataAccess::setUpgradeLook(UpgradeLook look)
{
    return plat::detail::replaceSeam(LookSlot{std::move(look)}).look;
}

bool DataAccess::UpgradeTable(const QString& Table, const QStringList& Statements)
{
    sqlite3* db = d->connection();
    d->closeResult();
    EngineError failed;
    const int rc = upgradeAsWork(
        db, dataSource(d->connectionText), QStringLiteral("Aggiornamento del database..."),
        [&](sqlite3* own, schema::Progress& p) {
            int code = runAll(own, QByteArrayLiteral("BEGIN IMMEDIATE"));
            if (code == SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                const QByteArray count = "SELECT count(*) FROM [" + Table.toUtf8() + "]";
                qint64 rows = 0;
                if (sqlite3_prepare_v2(own, count.constData(), -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    rows = sqlite3_column_int64(st, 0);
                sqlite3_finalize(st);
                // Each statement walks the table once.
                p.setTable(Table, rows * Statements.size());
            }
            for (const QString& statement : Statements)
                if (code == SQLITE_OK) {
                    code = runAll(own, jet::translate(statement).toUtf8());
                    p.statementDone();
                }
            if (code == SQLITE_OK)
                code = runAll(own, QByteArrayLiteral("COMMIT"));
            if (code != SQLITE_OK) {
                failed = lastError(own);
                runAll(own, QByteArrayLiteral("ROLLBACK"));
            }
            return code;
        });
    if (rc != SQLITE_OK) {
        if (failed.text.isEmpty())
            failed = {errorText(rc, {}), errorIcon(rc)};
        showError(failed);
        return false;
    }
    return true;
}

} // namespace Datovia
