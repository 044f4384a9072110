#include "platform/testing/HeldWork.h"

#include <QCoreApplication>
#include <QThread>

namespace plat::testing {

HeldWork::~HeldWork()
{
    go();
    // The work leaves the seam before what it waits on goes.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting; });
}

void HeldWork::hold()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_reached)
        return;
    m_reached = true;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        m_onWindowThread = true;
        return;
    }
    m_waiting = true;
    m_changed.wait(lock, [this] { return m_go; });
    m_waiting = false;
    m_changed.notify_all();
}

bool HeldWork::waiting() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

bool HeldWork::reached() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_reached;
}

bool HeldWork::onWindowThread() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_onWindowThread;
}

void HeldWork::go()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_go = true;
    m_changed.notify_all();
}

} // namespace plat::testing
