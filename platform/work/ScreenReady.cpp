#include "platform/work/ScreenReady.h"

#include "platform/work/Guard.h"


#include <QAbstractSpinBox>
#include <QAction>
#include <QShortcut>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QVariant>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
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

// What held input was aimed at when it was given: the control, the
// screen that showed it and the record that screen showed, and whether
// the control took input then. Held input is delivered to that control
// only; otherwise it is dropped with a sign.
struct Batch {
    bool looked = false; // the screens' records compared once, at the first delivery
    bool signed_ = false; // one sign for what it dropped
};
struct Aim {
    QPointer<QWidget> control;
    QPointer<QWidget> screen;
    QVariant record;
    bool on = false;
    bool editable = false;
    bool stale = false; // its screen shows another record now
    std::shared_ptr<Batch> batch;
    // A click's release (or double click) goes as its press went: a press
    // dropped leaves no release to click with, a press delivered is not
    // left down.
    std::shared_ptr<int> pressGone; // -1 not yet, 0 dropped, 1 delivered
    bool isPress = false;
};

// Input meant for the screens while they are held, in the order given.
struct HeldInput {
    QPointer<QObject> to;
    std::unique_ptr<QEvent> event;
    Aim aim;
};
std::vector<HeldInput>& heldInput()
{
    static std::vector<HeldInput> all;
    return all;
}

// While a hold keeps input: where the keys given now are aimed (the box a
// held click or Tab would have put the focus in), and each button's last
// held press.
bool g_aiming = false;
QPointer<QWidget> g_keysAim;
QHash<int, std::shared_ptr<int>> g_presses;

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

// The held input delivered again, until it reaches the gate, with what it
// was aimed at. The toolkit gives the focus on a click only for input
// from the window system, so a click delivered again gives it here, as
// the toolkit would.
QHash<const QEvent*, Aim>& redelivered()
{
    static QHash<const QEvent*, Aim> all;
    return all;
}

// The widget a click on w gives the focus to, if any.
QWidget* clickFocusOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (w->isWindow())
            return nullptr;
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            // The focus lands where the widget hands it on (an editable
            // combo's line, a spin box's).
            while (w->focusProxy())
                w = w->focusProxy();
            return w;
        }
    }
    return nullptr;
}

void focusAsClicked(QWidget* w)
{
    if (QWidget* f = clickFocusOf(w); f && QApplication::focusWidget() != f)
        f->setFocus(Qt::MouseFocusReason);
}

// The control Tab (or Shift+Tab) from w reaches.
QWidget* tabFrom(QWidget* w, bool back)
{
    if (!w)
        return nullptr;
    for (QWidget* n = back ? w->previousInFocusChain() : w->nextInFocusChain(); n && n != w;
         n = back ? n->previousInFocusChain() : n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() && n->window() == w->window())
            return n;
    return w;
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

bool isClick(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool isKey(const QEvent* event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// The widget under a click given to window, the window's own when none.
QWidget* underClick(QWindow* window, const QEvent* event)
{
    QWidget* top = topOf(window);
    if (!top)
        return nullptr;
    QWidget* hit = top->childAt(static_cast<const QSinglePointEvent*>(event)->position().toPoint());
    return hit ? hit : top;
}

// Whether input the window system gives to a window is meant for a
// screen: not for long work's bar, and not Esc, which stops the wait.
bool forAScreen(QWindow* window, QEvent* event)
{
    if (!topOf(window))
        return false;
    if (isClick(event))
        return !inBar(underClick(window, event));
    if (isKey(event))
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape && !inBar(QApplication::focusWidget());
    return true;
}

// Whether a box takes typing now: not locked, not read-only.
bool editableNow(const QWidget* w)
{
    if (!w)
        return false;
    if (w->metaObject()->indexOfProperty("Locked") >= 0 && w->property("Locked").toBool())
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable() && c->lineEdit())
        return !c->lineEdit()->isReadOnly();
    return true;
}

ShownRecord g_shownRecord = nullptr;

QVariant recordOf(QWidget* screen)
{
    return screen && g_shownRecord ? g_shownRecord(screen) : QVariant();
}

// What input given now to watched (a window or a widget) is aimed at.
Aim aimOf(QObject* watched, QEvent* event)
{
    if (!g_aiming) {
        g_aiming = true;
        g_keysAim = QApplication::focusWidget();
        g_presses.clear();
    }
    Aim aim;
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* control = nullptr;
    if (window && isClick(event))
        control = underClick(window, event);
    else if (isKey(event))
        control = window ? g_keysAim.data() : static_cast<QWidget*>(watched->isWidgetType() ? watched : nullptr);
    else
        for (QObject* o = watched; o && !control; o = o->parent())
            if (o->isWidgetType())
                control = static_cast<QWidget*>(o);
    aim.control = control;
    aim.screen = screenOf(control);
    aim.record = recordOf(aim.screen);
    aim.on = control && control->isEnabled() && control->isVisible();
    // A shortcut's action or shortcut object: on when it is.
    if (auto* action = qobject_cast<QAction*>(watched))
        aim.on = action->isEnabled();
    else if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        aim.on = shortcut->isEnabled();
    aim.editable = editableNow(control);
    if (event->type() == QEvent::MouseButtonPress) {
        aim.isPress = true;
        aim.pressGone = std::make_shared<int>(-1);
        g_presses.insert(int(static_cast<QMouseEvent*>(event)->button()), aim.pressGone);
        if (QWidget* f = clickFocusOf(control); f && aim.on)
            g_keysAim = f;
    } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        aim.pressGone = g_presses.value(int(static_cast<QMouseEvent*>(event)->button()));
    } else if (event->type() == QEvent::KeyPress && window) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            g_keysAim = tabFrom(g_keysAim, key == Qt::Key_Backtab
                                               || (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier));
    }
    return aim;
}

// Whether held input may reach what it was aimed at now.
bool stillAimed(QObject* watched, QEvent* event, Aim& aim)
{
    if (aim.batch && !aim.batch->looked) {
        // The screens' records as the wait left them, before any of the
        // held input changes them.
        aim.batch->looked = true;
        const auto look = [](Aim& a) { a.stale = a.screen ? recordOf(a.screen) != a.record : !a.record.isNull(); };
        look(aim);
        for (Aim& other : redelivered())
            if (other.batch == aim.batch)
                look(other);
    }
    if (aim.pressGone && !aim.isPress && *aim.pressGone >= 0)
        return *aim.pressGone == 1;
    if (auto* action = qobject_cast<QAction*>(watched))
        return aim.on && !aim.stale && action->isEnabled();
    if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        return aim.on && !aim.stale && shortcut->isEnabled()
               && (!shortcut->parent() || !shortcut->parent()->isWidgetType() || aim.control);
    QWidget* control = aim.control;
    bool fine = control && aim.on && !aim.stale && control->isEnabled() && readyForEvents(control)
                && !isBeingDestroyed(control);
    if (fine && QApplication::activeModalWidget() && !QApplication::activeModalWidget()->isAncestorOf(control)
        && QApplication::activeModalWidget() != control->window())
        fine = false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (fine && isClick(event))
        fine = control->isVisible() && (!window || underClick(window, event) == control);
    if (fine && isKey(event)) {
        fine = editableNow(control) == aim.editable;
        if (fine && window)
            if (QWidget* top = topOf(window))
                fine = top->focusWidget() == control || (!top->focusWidget() && top == control);
    }
    if (aim.isPress && aim.pressGone)
        *aim.pressGone = fine ? 1 : 0;
    return fine;
}

const QString kDropped = QStringLiteral(
    "Un clic o un tasto dato durante l'attesa non è stato eseguito: quello a cui era diretto è cambiato.");

// Held input dropped: the system's beep, and a line on the status bar of
// the window it was given in (or the main one), once for a wait's input.
void signDropped(Aim& aim, QObject* watched)
{
    if (aim.batch) {
        if (aim.batch->signed_)
            return;
        aim.batch->signed_ = true;
    }
    QApplication::beep();
    QWidget* top = nullptr;
    if (auto* window = qobject_cast<QWindow*>(watched))
        top = topOf(window);
    else if (watched && watched->isWidgetType())
        top = static_cast<QWidget*>(watched)->window();
    // The main window's bar comes up for it, as for other short notes.
    const auto barOf = [](QWidget* w) -> QStatusBar* {
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main->statusBar();
        return w ? w->findChild<QStatusBar*>() : nullptr;
    };
    QStatusBar* bar = barOf(top);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!bar && w->isVisible() && qobject_cast<QMainWindow*>(w))
            bar = barOf(w);
    if (bar)
        bar->showMessage(kDropped, 8000);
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
        std::optional<Aim> again;
        if (!redelivered().isEmpty())
            if (auto it = redelivered().find(event); it != redelivered().end()) {
                again = std::move(*it);
                redelivered().erase(it);
            }
        if (g_holdingScreens > 0 && onWindowThread()) {
            if (event->type() == QEvent::Timer) {
                if (ofAScreen(watched))
                    return true;
            } else if (event->type() != QEvent::ShortcutOverride && holdingScreens()) {
                // Held where the window system gives it, when it can be,
                // with what it is aimed at now: once the wait ends it goes
                // to that control only.
                auto* window = qobject_cast<QWindow*>(watched);
                if (again || (window ? forAScreen(window, event) : ofAScreen(watched))) {
                    Aim aim = again ? std::move(*again) : aimOf(watched, event);
                    heldInput().push_back({watched, std::unique_ptr<QEvent>(event->clone()), std::move(aim)});
                    return true;
                }
            }
        }
        if (again) {
            if (!stillAimed(watched, event, *again)) {
                signDropped(*again, watched);
                return true;
            }
            if (event->type() == QEvent::MouseButtonPress)
                focusAsClicked(again->control);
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
    // Posted, they come before any input given after the hold; each is
    // looked at as it arrives.
    const auto batch = std::make_shared<Batch>();
    bool dropped = false;
    for (HeldInput& held : std::exchange(heldInput(), {})) {
        if (!held.to) {
            dropped = true;
            continue;
        }
        held.aim.batch = batch;
        held.aim.stale = false;
        redelivered().insert(held.event.get(), std::move(held.aim));
        QCoreApplication::postEvent(held.to.data(), held.event.release());
    }
    g_aiming = false;
    g_keysAim.clear();
    g_presses.clear();
    if (dropped) {
        Aim none;
        none.batch = batch;
        signDropped(none, nullptr);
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

void setShownRecord(ShownRecord read)
{
    g_shownRecord = read;
}

QWidget* screenOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w;
    return nullptr;
}

} // namespace plat
