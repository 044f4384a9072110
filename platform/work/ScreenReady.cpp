#include "platform/work/ScreenReady.h"

#include "platform/work/Guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <memory>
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

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

int g_holdingScreens = 0;
// The event-loop level the outermost hold began at: its wait lets events
// through one level deeper. A modal window opened from there (a message)
// is a loop deeper still, and answers as usual.
int g_holdLevel = 0;

// Input meant for the screens while they are held, in the order given:
// delivered again once the hold ends, to whatever is still there.
struct HeldInput {
    QPointer<QObject> to;
    std::unique_ptr<QEvent> event;
};
std::vector<HeldInput>& heldInput()
{
    static std::vector<HeldInput> all;
    return all;
}

// Whether object is a widget's, or one of its children's, other than long
// work's bar.
bool ofAScreen(const QObject* object)
{
    const QObject* o = object;
    while (o && !o->isWidgetType())
        o = o->parent();
    for (const QObject* p = o; p; p = p->parent())
        if (p->objectName() == QLatin1String("LongWork"))
            return false;
    return o != nullptr;
}

// The held input delivered again, until it reaches the gate: the toolkit
// gives the focus on a click only for input from the window system, so a
// click delivered again gives it here, as the toolkit would.
QSet<const QEvent*>& redelivered()
{
    static QSet<const QEvent*> all;
    return all;
}

void focusAsClicked(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (w->isWindow())
            return;
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            if (QApplication::focusWidget() != w)
                w->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

QWidget* topOf(QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

bool inBar(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("LongWork"))
            return true;
    return false;
}

// Whether input the window system gives to a window is meant for a
// screen: not for long work's bar, and not Esc, which stops the wait.
bool forAScreen(QWindow* window, QEvent* event)
{
    QWidget* top = topOf(window);
    if (!top)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return !inBar(top->childAt(static_cast<QSinglePointEvent*>(event)->position().toPoint()));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape && !inBar(QApplication::focusWidget());
    default:
        return true;
    }
}

// Holds back input and timers meant for a screen that is not ready.
class Gate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!(isUserInput(event->type()) || event->type() == QEvent::Timer))
            return false;
        if (!redelivered().isEmpty() && redelivered().remove(event) && event->type() == QEvent::MouseButtonPress) {
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                if (QWidget* top = topOf(window))
                    focusAsClicked(top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            } else if (watched->isWidgetType()) {
                focusAsClicked(static_cast<QWidget*>(watched));
            }
        }
        if (g_holdingScreens > 0 && onWindowThread()) {
            if (event->type() == QEvent::Timer) {
                if (ofAScreen(watched))
                    return true;
            } else if (event->type() != QEvent::ShortcutOverride && holdingScreens()) {
                // Held where the window system gives it, when it can be:
                // the widget it reaches is the one under the pointer or in
                // focus once it is delivered, as if given then.
                auto* window = qobject_cast<QWindow*>(watched);
                if (window ? forAScreen(window, event) : ofAScreen(watched)) {
                    heldInput().push_back({watched, std::unique_ptr<QEvent>(event->clone())});
                    return true;
                }
            }
        }
        if (stretches().empty())
            return false;
        return lettingEventsThrough() && !readyForEvents(watched);
    }
};

void installGate()
{
    static QPointer<Gate> gate;
    if (gate || !QCoreApplication::instance())
        return;
    gate = new Gate(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
}

} // namespace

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
    installGate();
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

HoldingScreens::HoldingScreens()
{
    installGate();
    if (g_holdingScreens++ == 0)
        g_holdLevel = loopLevel();
}

HoldingScreens::~HoldingScreens()
{
    if (--g_holdingScreens > 0)
        return;
    // Posted, they come before any input given after the hold.
    for (HeldInput& held : std::exchange(heldInput(), {}))
        if (held.to) {
            redelivered().insert(held.event.get());
            QCoreApplication::postEvent(held.to.data(), held.event.release());
        }
}

bool holdingScreens()
{
    return g_holdingScreens > 0 && onWindowThread() && loopLevel() == g_holdLevel + 1;
}

bool lettingEventsThrough()
{
    const auto& all = stretches();
    return !all.empty() && onWindowThread() && loopLevel() > all.back().second;
}

bool readyForEvents(const QObject* object)
{
    const QObject* o = object;
    while (o && !o->isWidgetType())
        o = o->parent();
    if (!o)
        return true;
    const auto* w = static_cast<const QWidget*>(o);
    if (isBeingDestroyed(w))
        return false;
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
