#include "platform/BusyWait.h"

#include "platform/LongWork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace plat {

namespace {

// The retries' spacing: short enough that the window paints between them.
constexpr int kSliceMs = 10;

// Each connection's timeout; connections of other threads read it too.
std::mutex& timeoutsMutex()
{
    static std::mutex m;
    return m;
}
QHash<sqlite3*, int>& timeouts()
{
    static QHash<sqlite3*, int> all;
    return all;
}

struct Wait {
    QElapsedTimer clock;
    bool inside = false; // the handler runs, and may be letting events through
    // The wait's own long work, when no other was under way; it ends with
    // the statement that waited.
    std::unique_ptr<LongWork> work;
};

// Waits under way on the window's thread, by connection.
QHash<sqlite3*, Wait*>& waits()
{
    static QHash<sqlite3*, Wait*> all;
    return all;
}

bool onWindowThread()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

void endWait(sqlite3* db)
{
    Wait* wait = waits().value(db);
    if (!wait || wait->inside)
        return;
    // Long work ends in the order it began: a work begun since, through
    // the events this one let through, ends first.
    if (wait->work && LongWork::current() != wait->work.get())
        return;
    waits().remove(db);
    delete wait;
}

// The statement that waited has ended, however it ended.
int statementEnded(unsigned type, void* context, void*, void*)
{
    if (type == SQLITE_TRACE_PROFILE && onWindowThread() && !waits().isEmpty())
        endWait(static_cast<sqlite3*>(context));
    return 0;
}

// A wait met while a statement was being prepared has no end of its own:
// it ends once the window's events run again outside it.
void endLater(sqlite3* db, Wait* wait)
{
    QTimer::singleShot(50, qApp, [db, wait] {
        if (waits().value(db) != wait)
            return;
        endWait(db);
        if (waits().value(db) == wait)
            endLater(db, wait);
    });
}

int busy(void* context, int count)
{
    auto* db = static_cast<sqlite3*>(context);
    int timeoutMs = 0;
    {
        const std::lock_guard<std::mutex> hold(timeoutsMutex());
        timeoutMs = timeouts().value(db);
    }
    if (timeoutMs <= 0)
        return 0;
    if (!onWindowThread()) {
        if (qint64(count) * kSliceMs >= timeoutMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        return 1;
    }
    Wait*& wait = waits()[db];
    if (!wait) {
        wait = new Wait;
        wait->clock.start();
        endLater(db, wait);
    } else if (count == 0) {
        // Another lock of the same statement: its own timeout.
        wait->clock.restart();
    }
    Wait* const mine = wait;
    if (mine->clock.elapsed() >= timeoutMs)
        return 0;
    if (!mine->work && !LongWork::current())
        mine->work = std::make_unique<LongWork>(workWindow(),
                                                QStringLiteral("In attesa che l'altra postazione liberi il database..."));
    mine->inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    const bool goOn = LongWork::keepGoing();
    mine->inside = false;
    return goOn && mine->clock.elapsed() < timeoutMs ? 1 : 0;
}

} // namespace

void waitWhenBusy(sqlite3* db, int timeoutMs)
{
    if (!db)
        return;
    {
        const std::lock_guard<std::mutex> hold(timeoutsMutex());
        timeouts().insert(db, std::max(0, timeoutMs));
    }
    sqlite3_busy_handler(db, busy, db);
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, statementEnded, db);
}

bool waitingWhenBusy(sqlite3* db)
{
    const Wait* wait = onWindowThread() ? waits().value(db) : nullptr;
    return wait && wait->inside;
}

} // namespace plat
