#include "platform/testing/HeldWork.h"

#include "platform/testing/Waits.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <chrono>

namespace plat::testing {

HeldWork::~HeldWork()
{
    go();
    // The work leaves the seam before what it waits on goes.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting; });
    if (m_outlasted)
        QTest::qFail("work held at its seam was let go only by the last guard: nothing let it go (the window's "
                     "thread waited on it?)",
                     __FILE__, __LINE__);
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
    // Never for good: past the last guard the work goes on by itself (the
    // window's thread may be waiting on it), and the test is failed.
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(lastGuardMs()), [this] { return m_go; }))
        m_outlasted = true;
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
