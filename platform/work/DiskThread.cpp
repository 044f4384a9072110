/*
 * Passes each sync through a queue to one worker thread, started at the first hand-over, and gives
 * the caller a SyncRun to wait on. Caller and worker share the run's State: the worker stores the
 * result and sets done under that State's mutex, then wakes the waiter. A separate mutex guards
 * the queue, the thread and the stop flag.
 */
#include "platform/work/DiskThread.h"

#include "platform/core/Threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sqlite3.h>

namespace plat::detail {

struct SyncRun::State {
    const std::function<int()>* sync = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int rc = SQLITE_IOERR_FSYNC;
};

bool SyncRun::waitFor(int ms)
{
    std::unique_lock<std::mutex> hold(m_state->mutex);
    return m_state->ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_state->done; });
}

int SyncRun::result() const
{
    const std::lock_guard<std::mutex> hold(m_state->mutex);
    return m_state->rc;
}

class DiskThread {
public:
    std::unique_ptr<SyncRun> hand(const std::function<int()>& sync)
    {
        auto run = std::make_unique<SyncRun>();
        run->m_state = std::make_shared<SyncRun::State>();
        // Only the address is kept: sync must stay alive until waitFor has returned true, or the
        // worker would call a function already gone.
        run->m_state->sync = &sync;
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            if (!m_thread) {
                m_thread = newThread([this] { serve(); });
                if (!m_thread)
                    return nullptr;
            }
            m_queue.push_back(run->m_state);
        }
        m_wake.notify_one();
        return run;
    }

    void end()
    {
        std::optional<std::thread> thread;
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
            // Taken out under the lock but joined outside it: serve() needs m_mutex to go on, so
            // joining while holding it would deadlock.
            thread.swap(m_thread);
        }
        m_wake.notify_all();
        if (thread && thread->joinable())
            thread->join();
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = false;
    }

private:
    void serve()
    {
        for (;;) {
            std::shared_ptr<SyncRun::State> run;
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                m_wake.wait(hold, [this] { return m_stop || !m_queue.empty(); });
                // A stop alone does not end the loop: with two runs still queued, both are synced
                // first, so their waiters are woken.
                if (m_queue.empty())
                    return;
                run = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Stays the result when sync throws: the caller gets an I/O error rather than success,
            // and the thread lives on.
            int rc = SQLITE_IOERR_FSYNC;
            try {
                rc = (*run->sync)();
            } catch (...) {
            }
            {
                const std::lock_guard<std::mutex> hold(run->mutex);
                run->rc = rc;
                run->done = true;
            }
            run->ended.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<SyncRun::State>> m_queue;
    std::optional<std::thread> m_thread;
    bool m_stop = false;
};

namespace {
DiskThread& diskThread()
{
    // Never destroyed: a connection closed while the program ends may
    // still sync.
    static auto* thread = new DiskThread;
    return *thread;
}
} // namespace

std::unique_ptr<SyncRun> syncApart(const std::function<int()>& sync)
{
    return diskThread().hand(sync);
}

void endDiskThread()
{
    diskThread().end();
}

} // namespace plat::detail
