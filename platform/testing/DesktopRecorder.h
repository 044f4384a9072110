#pragma once
// Test doubles of the desktop seams (platform/system/Desktop.h): links handed to
// the desktop and programs started.
#include "platform/system/Desktop.h"

#include <QList>

namespace plat::testing {

// Records every URL that would reach the desktop.
class LinkRecorder {
public:
    LinkRecorder();
    ~LinkRecorder();
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    const QList<QUrl>& urls() const { return m_urls; }
    int count() const { return int(m_urls.size()); }

private:
    QList<QUrl> m_urls;
    UrlHandler m_previous;
};

// Records started programs; nothing runs. A test ends a recorded process
// with finish(), which runs the caller's callback.
class ProcessRecorder {
public:
    ProcessRecorder();
    ~ProcessRecorder();
    ProcessRecorder(const ProcessRecorder&) = delete;
    ProcessRecorder& operator=(const ProcessRecorder&) = delete;

    // Makes the following starts fail (the callback then runs at once).
    void failStarts(bool fail) { m_fail = fail; }
    const QList<ProcessCall>& calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const ProcessCall& last() const { return m_calls.last(); }
    // Ends process i (default: the last one started).
    void finish(int exitCode = 0, bool crashed = false, int index = -1);

private:
    QList<ProcessCall> m_calls;
    QList<ProcessFinished> m_callbacks;
    bool m_fail = false;
    ProcessHandler m_previous;
};

} // namespace plat::testing
