#include "platform/testing/Waits.h"

namespace plat::testing {

int lastGuardMs()
{
    bool set = false;
    const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
    return (set && limit > 0 ? limit : 300000) / 3;
}

bool waitUntil(const std::function<bool()>& reached)
{
    // The toolkit's own wait, which asks once more after its bound.
    return QTest::qWaitFor(reached, lastGuardMs());
}

} // namespace plat::testing
