/*
 * Holds function pointers that other code registers at run time, so callers can ask about long
 * work or pass on a disk sync without linking to whoever answers. Each slot is loaded once per
 * call; an empty slot gives a fixed default.
 */
#include "platform/core/WorkUnderWay.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<bool (*)()> g_underWay{nullptr};
std::atomic<bool (*)()> g_goesOn{nullptr};
std::atomic<bool (*)()> g_ending{nullptr};
std::atomic<int (*)(const std::function<int()>&)> g_syncAsDisk{nullptr};
}

bool workUnderWay()
{
    const auto answer = g_underWay.load();
    return answer && answer();
}

bool workGoesOn()
{
    const auto answer = g_goesOn.load();
    // With nothing registered the answer is true, so callers carry on.
    return !answer || answer();
}

bool programEnding()
{
    const auto answer = g_ending.load();
    return answer && answer();
}

void answerWorkUnderWay(bool (*underWay)(), bool (*goesOn)(), bool (*ending)())
{
    g_underWay = underWay;
    g_goesOn = goesOn;
    g_ending = ending;
}

} // namespace plat

namespace plat {

int syncAsDisk(const std::function<int()>& sync)
{
    const auto wait = g_syncAsDisk.load();
    return wait ? wait(sync) : sync();
}

void answerSyncAsDisk(int (*wait)(const std::function<int()>& sync))
{
    g_syncAsDisk = wait;
}

} // namespace plat
