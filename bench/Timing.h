#pragma once
// What every benchmark times with: the clock stops only after the events
// that lay out and paint the screen have been processed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Posted events delivered, layouts done, and what changed on the window
// painted, as the next frame on a display paints it, so that nothing the
// user waits for is left out of the time (and nothing he does not).
inline void settle(QWidget* shown = nullptr)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (shown && shown->isVisible()) {
        QEvent frame(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(shown->window(), &frame);
    }
}

// Milliseconds of a step with nothing else: the bare statements.
inline double clockOnly(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

// Milliseconds of a step, the screen settled.
inline double timed(const std::function<void()>& step, QWidget* shown = nullptr)
{
    QElapsedTimer t;
    t.start();
    step();
    settle(shown);
    return t.nsecsElapsed() / 1e6;
}

} // namespace bench
