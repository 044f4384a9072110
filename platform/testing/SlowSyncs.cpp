/*
 * Wraps each sync of a registered VFS so that a replaceable hook, shared under a mutex, runs
 * first.
 */
#include "platform/testing/SlowSyncs.h"

#include "platform/files/SyncVfs.h"

#include <mutex>

namespace plat::testing {

namespace {

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}

int slowly(const std::function<int()>& sync)
{
    // Copied under the lock but called outside it: a hook that blocks must not stall setSyncHook.
    std::function<void()> h;
    {
        const std::lock_guard<std::mutex> hold(hookMutex());
        h = hook();
    }
    if (h)
        h();
    return sync();
}

} // namespace

const char* slowSyncsVfs()
{
    static const char* const name = plat::detail::syncVfs("brontesa-syncs-lente", slowly);
    return name;
}

void setSyncHook(std::function<void()> h)
{
    // A sync that has already copied the old hook still runs it.
    const std::lock_guard<std::mutex> hold(hookMutex());
    hook() = std::move(h);
}

} // namespace plat::testing
