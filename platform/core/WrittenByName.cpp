#include "platform/core/WrittenByName.h"

#include <QThread>
#include <utility>
#include <vector>

namespace plat {

namespace {
int loopLevel()
{
    return QThread::currentThread() ? QThread::currentThread()->loopLevel() : 0;
}
thread_local std::vector<WrittenByName*> t_writes;
} // namespace

WrittenByName::WrittenByName()
    : m_level(loopLevel())
{
    t_writes.push_back(this);
}

WrittenByName::~WrittenByName() { t_writes.pop_back(); }

void WrittenByName::done()
{
    if (std::exception_ptr error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

bool WrittenByName::hold(std::exception_ptr error)
{
    // A write in a loop the setter opened (a modal window) is not this one.
    if (t_writes.empty() || t_writes.back()->m_level != loopLevel())
        return false;
    if (!t_writes.back()->m_error)
        t_writes.back()->m_error = std::move(error); // the first one is the one raised
    return true;
}

} // namespace plat
