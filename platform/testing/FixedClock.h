#pragma once
// Test doubles of the clock and the screen's size (platform/work/Clock.h).
#include "platform/work/Clock.h"

namespace plat::testing {

// The clock stands at the given moment while the object lives.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const QDateTime& at) { m_at = at; }
    void advance(qint64 seconds) { m_at = m_at.addSecs(seconds); }

private:
    QDateTime m_at;
    ClockSource m_previous;
};

// The screen has the given size in pixels while the object lives.
class FixedScreen {
public:
    explicit FixedScreen(const QSize& size) : m_previous(setScreenSize(size)) {}
    ~FixedScreen() { setScreenSize(m_previous); }
    FixedScreen(const FixedScreen&) = delete;
    FixedScreen& operator=(const FixedScreen&) = delete;

private:
    QSize m_previous;
};

} // namespace plat::testing
