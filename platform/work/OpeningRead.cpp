#include "platform/work/OpeningRead.h"

#include "platform/work/Guard.h"
#include "platform/work/HeldErrors.h"

#include <QThread>

#include <exception>
#include <vector>

namespace plat {

namespace {
int loopLevel()
{
    return QThread::currentThread() ? QThread::currentThread()->loopLevel() : 0;
}

// The event-loop level each load under way runs at, innermost last.
thread_local std::vector<int> t_loads;
} // namespace

ScreenLoad::ScreenLoad() { t_loads.push_back(loopLevel()); }
ScreenLoad::~ScreenLoad() { t_loads.pop_back(); }

bool loadingScreen()
{
    return !t_loads.empty() && t_loads.back() == loopLevel();
}

bool readOrTell(const std::function<void()>& read, bool opening)
{
    if (!opening)
        return readOrTell(read);
    const std::exception_ptr failure = failureOf([&] {
        read();
        detail::raiseHeld();
    });
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace plat
