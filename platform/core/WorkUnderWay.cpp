#include "platform/core/WorkUnderWay.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<bool (*)()> g_underWay{nullptr};
std::atomic<bool (*)()> g_goesOn{nullptr};
}

bool workUnderWay()
{
    const auto answer = g_underWay.load();
    return answer && answer();
}

bool workGoesOn()
{
    const auto answer = g_goesOn.load();
    return !answer || answer();
}

void answerWorkUnderWay(bool (*underWay)(), bool (*goesOn)())
{
    g_underWay = underWay;
    g_goesOn = goesOn;
}

} // namespace plat
