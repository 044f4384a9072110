#include "platform/testing/Waits.h"

#include <algorithm>
#include <chrono>

namespace plat::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Taken as the test program is loaded: its limit counts from its start.
const Clock::time_point g_loaded = Clock::now();

int functionLimitMs()
{
    bool set = false;
    const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
    return set && limit > 0 ? limit : 300000;
}

} // namespace

int lastGuardMs()
{
    // The toolkit's bound starts again at each row, the test's own limit
    // does not: rows that each waited out a third would add up past it.
    // No wait runs past four fifths of the whole program's time.
    const long long limit = functionLimitMs();
    const long long spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_loaded).count();
    return int(std::clamp(limit * 4 / 5 - spent, 0LL, limit / 3));
}

bool waitUntil(const std::function<bool()>& reached)
{
    // The toolkit's own wait, which asks once more after its bound.
    return QTest::qWaitFor(reached, lastGuardMs());
}

} // namespace plat::testing
