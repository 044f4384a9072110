#include "platform/held/HoldingScreens.h"

#include "platform/core/WorkUnderWay.h"
#include "platform/held/CheckAim.h"
#include "platform/held/DroppedSign.h"
#include "platform/held/Given.h"
#include "platform/held/HeldStore.h"
#include "platform/held/ScreenReady.h"
#include "platform/held/TakeAim.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <optional>

namespace plat {

namespace {

using namespace held;

int g_holdingScreens = 0;
// The event-loop level the outermost hold began at: its wait lets events
// through one level deeper. A modal window opened from there (a message)
// is a loop deeper still, and answers as usual.
int g_holdLevel = 0;

// Once no work runs and no wait holds, in the order given.
void deliverDeferred()
{
    if (programEnding())
        for (HeldInput& input : std::exchange(deferred(), {}))
            droppedForTheClose(input.aim);
    if (deferred().empty() || workUnderWay() || g_holdingScreens > 0)
        return;
    for (HeldInput& input : std::exchange(deferred(), {})) {
        if (!input.to) {
            if (input.aim.batch)
                signDropped(input.aim.batch, input.aim, nullptr);
            continue;
        }
        deliverAgain(input);
    }
}

// The gate's own deliveries: the event-loop level it hands held input on
// at, or -1. What the toolkit makes of a delivery on its way to the
// control (a window's click handed on to the widget under it, which the
// toolkit marks as the window system's own) is that delivery, never
// input given after the wait. A loop run inside the delivery (a message,
// another wait) is deeper: what comes there is the user's again.
int g_deliveringAt = -1;

class Delivering {
public:
    Delivering()
        : m_outer(std::exchange(g_deliveringAt, loopLevel()))
    {
    }
    ~Delivering() { g_deliveringAt = m_outer; }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

private:
    int m_outer;
};

bool delivering()
{
    return g_deliveringAt >= 0 && g_deliveringAt == loopLevel();
}

// Input the user gives enters where the window system gives it, its
// window, or as a shortcut the toolkit takes from a key before the window
// hears it. Input sent to a control by the program itself is not given.
bool givenByTheUser(QObject* watched, QEvent* event)
{
    return qobject_cast<QWindow*>(watched) || event->type() == QEvent::Shortcut;
}

// The held input's gate, in front of the screens not ready's: input
// meant for the screens while they are held is kept, and once delivered
// again goes only where it was aimed. True when it took the event.
bool gateHeldInput(QObject* watched, QEvent* event)
{
    std::optional<Aim> again;
    if (!redelivered().isEmpty())
        if (auto it = redelivered().find(event); it != redelivered().end()) {
            again = std::move(*it);
            redelivered().erase(it);
        }
    // On its way from the gate to its control.
    if (!again && onWindowThread() && delivering())
        return false;
    if (g_holdingScreens > 0 && onWindowThread()) {
        if (event->type() == QEvent::Timer) {
            if (ofAScreen(watched))
                return true;
        } else if (event->type() != QEvent::ShortcutOverride && holdingScreens()) {
            // Held where the window system gives it, when it can be,
            // with what it is aimed at now: once the wait ends it goes
            // to that control only.
            auto* window = qobject_cast<QWindow*>(watched);
            // Esc stops the wait (long work's own gate hears it
            // first); it is no screen's.
            if (!window && !again && isEscape(event) && ofAScreen(watched))
                return true;
            if (again || (window ? forAScreen(window, event) : ofAScreen(watched))) {
                Aim aim = again ? std::move(*again) : aimOf(watched, event);
                heldInput().push_back({watched, std::unique_ptr<QEvent>(event->clone()), std::move(aim)});
                return true;
            }
        }
    }
    // Given after the wait while what was held then still waits for
    // work to end, or is yet to be delivered: it comes after that, as it
    // was given.
    if (!again && isUserInput(event->type()) && event->type() != QEvent::ShortcutOverride && onWindowThread()
        && givenByTheUser(watched, event) && (!deferred().empty() || deliveryPending())) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window ? forAScreen(window, event) : ofAScreen(watched) && !isEscape(event)) {
            Aim aim;
            aim.fresh = true;
            if (!deferred().empty()) {
                defer(watched, event, std::move(aim));
            } else {
                HeldInput input{watched, std::unique_ptr<QEvent>(event->clone()), std::move(aim)};
                deliverAgain(input);
            }
            return true;
        }
    }
    if (!again)
        return false;
    // The user closed the program during the wait: the close wins.
    if (programEnding()) {
        droppedForTheClose(*again);
        return true;
    }
    QPoint shift;
    // Work still under way after the wait (the rest of the action that
    // waited) would take it for input given to it: it waits for that
    // work's end, in order.
    if (workUnderWay() || !deferred().empty()) {
        defer(watched, event, std::move(*again));
        return true;
    }
    if (!stillAimed(watched, event, *again, shift)) {
        signDropped(again->batch, *again, watched);
        return true;
    }
    const Delivering mark;
    if (event->type() == QEvent::MouseButtonPress)
        focusAsClicked(again->control);
    auto* window = qobject_cast<QWindow*>(watched);
    if (window && event->type() != QEvent::Wheel && isClick(event)) {
        // Given again where the window now stands on the screen, and
        // where its row now stands on its list.
        auto* click = static_cast<QMouseEvent*>(event);
        const QPointF to = click->position() + shift;
        QMouseEvent placed(click->type(), to, to, window->mapToGlobal(to), click->button(), click->buttons(),
                           click->modifiers(), click->pointingDevice());
        placed.setTimestamp(click->timestamp());
        QCoreApplication::sendEvent(watched, &placed);
    } else {
        QCoreApplication::sendEvent(watched, event);
    }
    return true;
}

const bool g_gated = (setHeldGate(gateHeldInput), true);

} // namespace

HoldingScreens::HoldingScreens(const QObject* origin)
{
    installGate();
    if (g_holdingScreens++ == 0) {
        g_holdLevel = loopLevel();
        startAiming(origin);
    }
}

HoldingScreens::~HoldingScreens()
{
    if (--g_holdingScreens > 0)
        return;
    std::vector<HeldInput> held = std::exchange(heldInput(), {});
    stopAiming();
    // Closed during the wait: nothing held runs after the close, and it is
    // named if the close is refused.
    if (programEnding()) {
        for (const HeldInput& input : held)
            droppedForTheClose(input.aim);
        return;
    }
    closeDecided();
    // Posted, they come before any input given after the hold; each is
    // looked at as it arrives.
    const auto batch = std::make_shared<Batch>();
    for (HeldInput& input : held) {
        input.aim.batch = batch;
        input.aim.stale = false;
        if (!input.to) {
            signDropped(batch, input.aim, nullptr);
            continue;
        }
        deliverAgain(input);
    }
    longWorkEnded();
}

void longWorkEnded()
{
    if (!deferred().empty())
        QTimer::singleShot(0, qApp, deliverDeferred);
}

bool openingStoppedByTheClose(const QString& title)
{
    if (!programEnding())
        return false;
    Aim aim;
    aim.name = QStringLiteral("la finestra \"%1\"").arg(title);
    droppedForTheClose(aim);
    return true;
}

void programCloseRefused()
{
    closeRefused();
}

bool holdingScreens()
{
    return g_holdingScreens > 0 && onWindowThread() && loopLevel() == g_holdLevel + 1;
}

} // namespace plat
