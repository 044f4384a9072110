/*
 * Replaces the desktop's handlers with ones that only record, and puts the previous ones back on
 * destruction. Recorders of the same kind must therefore go in the reverse order of their making.
 */
#include "platform/testing/DesktopRecorder.h"

namespace plat::testing {

LinkRecorder::LinkRecorder()
{
    m_previous = setUrlHandler([this](const QUrl& u) {
        m_urls.append(u);
        return true;
    });
}

LinkRecorder::~LinkRecorder() { setUrlHandler(std::move(m_previous)); }

ProcessRecorder::ProcessRecorder()
{
    m_previous = setProcessHandler([this](const ProcessCall& c, ProcessFinished f) {
        m_calls.append(c);
        if (m_fail) {
            // An empty entry keeps callbacks and calls at the same index.
            m_callbacks.append(nullptr);
            if (f)
                f(-1, true);
            return false;
        }
        m_callbacks.append(std::move(f));
        return true;
    });
}

ProcessRecorder::~ProcessRecorder() { setProcessHandler(std::move(m_previous)); }

void ProcessRecorder::finish(int exitCode, bool crashed, int index)
{
    if (index < 0)
        index = int(m_callbacks.size()) - 1;
    if (index < 0 || index >= m_callbacks.size() || !m_callbacks[index])
        return;
    ProcessFinished f = std::move(m_callbacks[index]);
    // Cleared before the call, so a callback that starts another process or calls finish() again
    // cannot run twice.
    m_callbacks[index] = nullptr;
    f(exitCode, crashed);
}

} // namespace plat::testing
