/*
 * Filters the application's events so that input and timers don't reach a screen half made or half
 * gone. Each LettingEventsThrough records the loop level it began at, and the filter compares the
 * current level with the innermost one before asking whether the target is ready. The gate is
 * installed on first need, and mayHandle puts the same two questions to handlers that run without
 * passing the filter.
 */
#include "platform/held/ScreenReady.h"

#include "platform/held/Going.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The stretches under way on the window's thread, innermost last, each
// with the event-loop level it began at. One may end before one made
// after it (a wait ends when its statement does).
std::vector<std::pair<const void*, int>>& stretches()
{
    static std::vector<std::pair<const void*, int>> all;
    return all;
}

bool (*g_heldGate)(QObject*, QEvent*) = nullptr;

// Holds back input and timers meant for a screen that is not ready.
class Gate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!(isUserInput(event->type()) || event->type() == QEvent::Timer))
            return false;
        if (g_heldGate && g_heldGate(watched, event))
            return true;
        if (stretches().empty())
            return false;
        // Returning true swallows the event; a repeating timer simply comes round again.
        return lettingEventsThrough() && !readyForEvents(watched);
    }
};

} // namespace

namespace held {

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void installGate()
{
    static QPointer<Gate> gate;
    // The application owns the gate, so the QPointer clears with it and a later application gets a
    // new one.
    if (gate || !QCoreApplication::instance())
        return;
    gate = new Gate(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
}

void setHeldGate(bool (*gate)(QObject* watched, QEvent* event))
{
    g_heldGate = gate;
}

} // namespace held

using held::loopLevel;
using held::onWindowThread;

bool isUserInput(int type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

LettingEventsThrough::LettingEventsThrough()
{
    if (!onWindowThread())
        return;
    held::installGate();
    stretches().emplace_back(this, loopLevel());
}

LettingEventsThrough::~LettingEventsThrough()
{
    auto& all = stretches();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->first == this) {
            all.erase(it);
            break;
        }
}

bool lettingEventsThrough()
{
    const auto& all = stretches();
    // A stretch begun at level 1 counts code at level 2 as let through, but not its own at level
    // 1; with another begun at 2 inside it, only level 3 counts.
    return !all.empty() && onWindowThread() && loopLevel() > all.back().second;
}

bool readyForEvents(const QObject* object)
{
    const QObject* o = object;
    while (o && !o->isWidgetType())
        o = o->parent();
    // An object with no widget above it belongs to no screen, so it is never held here.
    if (!o)
        return true;
    const auto* w = static_cast<const QWidget*>(o);
    if (isBeingDestroyed(w))
        return false;
    // The walk goes on past the window to its parents, so a dialog over a screen that is going is
    // not ready either. Whichever is met first, long work's bar or a widget going, decides.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->objectName() == QLatin1String("LongWork"))
            return true;
        if (isGoing(p))
            return false;
    }
    return w->window()->isVisible();
}

bool mayHandle(const QObject* control)
{
    return !lettingEventsThrough() || readyForEvents(control);
}

} // namespace plat
