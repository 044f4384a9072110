#include "platform/work/ScreenLoad.h"

#include <QThread>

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

} // namespace plat
