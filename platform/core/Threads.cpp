#include "platform/core/Threads.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<bool> g_refused{false};
}

std::optional<std::thread> newThread(const std::function<void()>& f)
{
    if (g_refused)
        return std::nullopt;
    try {
        return std::thread(f);
    } catch (...) {
        // std::system_error (EAGAIN) or std::bad_alloc.
        return std::nullopt;
    }
}

bool refuseThreads(bool refuse)
{
    return g_refused.exchange(refuse);
}

} // namespace plat
