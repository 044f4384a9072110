#pragma once
// The one thread the window's syncs run on, made at the first and kept:
// a commit's syncs never make a thread each, and a thread the system
// refuses is no error (the sync then runs where it is asked).
#include <functional>
#include <memory>

namespace plat::detail {

// One sync handed to the thread.
class SyncRun {
public:
    // Waits at most ms for the sync's end; true once it has ended.
    bool waitFor(int ms);
    // Its result (the engine's code), once ended.
    int result() const;

private:
    friend class DiskThread;
    struct State;
    std::shared_ptr<State> m_state;
};

// sync handed to the thread; empty when no thread can be had. The caller
// waits for its end before sync goes.
std::unique_ptr<SyncRun> syncApart(const std::function<int()>& sync);

// Tests: the thread ends (the next sync makes it again).
void endDiskThread();

} // namespace plat::detail
