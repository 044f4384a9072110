#include "platform/work/ScreenReady.h"

#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"


#include <QAbstractSpinBox>
#include <QAction>
#include <QShortcut>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QKeySequence>
#include <QTabBar>
#include <QTimer>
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
// What the action that waits was delivered to, and the box that had the
// focus when the outermost hold began: keys typed ahead into it.
QPointer<const QObject> g_holdOrigin;
QPointer<QWidget> g_holdFocus;

ListRows g_rows;
// Every list made and not gone, so that nothing here searches a tree.
// Each goes out as it goes; one that never said so is passed over, never
// reached through.
std::vector<QPointer<QWidget>>& lists()
{
    static std::vector<QPointer<QWidget>> all;
    return all;
}

// The input of one wait, delivered together.
struct Batch {
    bool looked = false;   // the screens' records compared once, at the first delivery
    bool dropping = false; // one was dropped: what follows was given on what it would have done
    bool signPosted = false;
    QStringList names;     // what was dropped, for the sign
    int typedAt = -1;      // the entry of names the keys dropped last go to
    QPointer<QWidget> typedTo;
    QString typed;
    QPointer<QWidget> window; // where the first dropped input was given
};

// How a press went, for its release and double click: -1 not yet, 0
// dropped, 1 delivered; and how far its row had moved.
struct Press {
    int gone = -1;
    QPoint shift;
};

// What held input was aimed at when it was given, kept then: nothing of
// it is looked for again when it is delivered.
struct Aim {
    QPointer<QWidget> control;
    QPointer<QWidget> screen;
    // The screen's own lists and the key of each one's chosen row.
    std::vector<std::pair<QPointer<QWidget>, QVariant>> shown;
    bool on = false;
    bool editable = false;
    bool stale = false; // its screen shows another record now
    bool never = false; // a click on the menu bar: its menu never opened
    // A click on a list: the key of the row under the pointer (null: no
    // row), and where on the control it was given.
    bool onList = false;
    QVariant row;
    QPoint at;
    // Keys typed ahead into the box whose screen's read waits: the text it
    // showed, and how the first of them went.
    bool typedAhead = false;
    QString text;
    std::shared_ptr<int> keysGone;
    QString name;     // a few words naming it, for the sign
    bool key = false; // name is a key's text
    std::shared_ptr<Batch> batch;
    std::shared_ptr<Press> press;
    bool isPress = false;
    bool fresh = false; // given after the wait: only kept in its place in the order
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
// held click or Tab would have put the focus in), each button's last held
// press, and the keys typed ahead into each box.
bool g_aiming = false;
QPointer<QWidget> g_keysAim;
QHash<int, std::shared_ptr<Press>> g_presses;
QHash<const QWidget*, std::shared_ptr<int>> g_typedAhead;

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
        if (!isBeingDestroyed(n) && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() &&
            n->window() == w->window())
            return n;
    return w;
}

QWidget* topOf(QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!isBeingDestroyed(w) && w->windowHandle() == window)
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

bool isEscape(const QEvent* event)
{
    return isKey(event) && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

QPoint clickAt(const QEvent* event)
{
    return static_cast<const QSinglePointEvent*>(event)->position().toPoint();
}

// The widget under a point of window, the window's own when none.
QWidget* underClick(QWindow* window, const QPoint& at)
{
    QWidget* top = topOf(window);
    if (!top)
        return nullptr;
    QWidget* hit = top->childAt(at);
    return hit ? hit : top;
}

// Whether input the window system gives to a window is meant for a
// screen: not for long work's bar, and not Esc, which stops the wait.
bool forAScreen(QWindow* window, QEvent* event)
{
    if (!topOf(window))
        return false;
    if (isClick(event))
        return !inBar(underClick(window, clickAt(event)));
    if (isKey(event))
        return !isEscape(event) && !inBar(QApplication::focusWidget());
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

// The text a box shows; none for what is not a box.
std::optional<QString> boxText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable())
        return c->currentText();
    return std::nullopt;
}

// Whether the action that waits was started from box's screen by the
// box's own typing: delivered to the box, or to a timer of its screen
// (a pause in typing).
bool readStartedBy(QWidget* box)
{
    const QObject* origin = g_holdOrigin.data();
    if (!origin || !box || box != g_holdFocus.data())
        return false;
    if (origin->isWidgetType()) {
        const auto* w = static_cast<const QWidget*>(origin);
        return w == box || (w->windowTitle().isEmpty() && w->isAncestorOf(box));
    }
    const QObject* o = origin->parent();
    while (o && !o->isWidgetType())
        o = o->parent();
    QWidget* screen = screenOf(box);
    return o && screen && screenOf(static_cast<QWidget*>(const_cast<QObject*>(o))) == screen;
}

// The screen's own lists, each with its chosen row's key.
std::vector<std::pair<QPointer<QWidget>, QVariant>> shownBy(QWidget* screen)
{
    std::vector<std::pair<QPointer<QWidget>, QVariant>> shown;
    if (!screen || !g_rows.chosen)
        return shown;
    for (QWidget* list : lists())
        if (list && !isBeingDestroyed(list) && screenOf(list) == screen)
            shown.emplace_back(list, g_rows.chosen(list));
    return shown;
}

// Whether a list the aim's screen showed went, or chose another row.
bool shownChanged(const Aim& aim)
{
    for (const auto& [list, key] : aim.shown)
        if (!list || isBeingDestroyed(list) || g_rows.chosen(list) != key)
            return true;
    return false;
}

// A caption as the user reads it, its accelerator's mark taken out.
QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// A few words naming a click on control at a point of it.
QString clickName(QWidget* control, const QPoint& at, QWidget* screen)
{
    if (auto* bar = qobject_cast<QMenuBar*>(control))
        if (QAction* a = bar->actionAt(at))
            return QStringLiteral("il menu \"%1\"").arg(plain(a->text()));
    if (auto* menu = qobject_cast<QMenu*>(control))
        if (QAction* a = menu->actionAt(at))
            return QStringLiteral("la voce \"%1\"").arg(plain(a->text()));
    if (auto* tabs = qobject_cast<QTabBar*>(control))
        if (const int i = tabs->tabAt(at); i >= 0)
            return QStringLiteral("la scheda \"%1\"").arg(plain(tabs->tabText(i)));
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !plain(button->text()).isEmpty())
        return QStringLiteral("il pulsante \"%1\"").arg(plain(button->text()));
    if (screen && !screen->windowTitle().isEmpty())
        return QStringLiteral("un clic nella finestra \"%1\"").arg(plain(screen->windowTitle()));
    return QStringLiteral("un clic");
}

// A key as the user typed it.
QString keyName(const QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("[Invio]");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("[Tab]");
    case Qt::Key_Backspace: return QStringLiteral("[Backspace]");
    case Qt::Key_Delete: return QStringLiteral("[Canc]");
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta: return QString();
    default: break;
    }
    const QString name = QKeySequence(event->key()).toString(QKeySequence::NativeText);
    return name.isEmpty() ? QString() : QStringLiteral("[%1]").arg(name);
}

// What input given now to watched (a window or a widget) is aimed at.
Aim aimOf(QObject* watched, QEvent* event)
{
    if (!g_aiming) {
        g_aiming = true;
        g_keysAim = QApplication::focusWidget();
        if (g_keysAim && isBeingDestroyed(g_keysAim))
            g_keysAim.clear();
        g_presses.clear();
        g_typedAhead.clear();
    }
    Aim aim;
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* control = nullptr;
    const bool click = window && isClick(event);
    if (click)
        control = underClick(window, clickAt(event));
    else if (isKey(event))
        control = window ? g_keysAim.data() : static_cast<QWidget*>(watched->isWidgetType() ? watched : nullptr);
    else
        for (QObject* o = watched; o && !control; o = o->parent())
            if (o->isWidgetType())
                control = static_cast<QWidget*>(o);
    // Given to a widget being destroyed: held without looking at it, and
    // never delivered.
    if (control && isBeingDestroyed(control))
        return aim;
    aim.control = control;
    aim.screen = screenOf(control);
    aim.shown = shownBy(aim.screen);
    aim.on = control && control->isEnabled() && control->isVisible();
    // A shortcut's action or shortcut object: on when it is.
    if (auto* action = qobject_cast<QAction*>(watched))
        aim.on = action->isEnabled();
    else if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        aim.on = shortcut->isEnabled();
    aim.editable = editableNow(control);
    if (click && control) {
        aim.at = control->mapFrom(control->window(), clickAt(event));
        aim.never = qobject_cast<QMenuBar*>(control) != nullptr;
        if (g_rows.listOf && g_rows.listOf(control)) {
            aim.onList = true;
            aim.row = g_rows.rowAt(control, aim.at, &aim.name);
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        aim.isPress = true;
        aim.press = std::make_shared<Press>();
        g_presses.insert(int(static_cast<QMouseEvent*>(event)->button()), aim.press);
        if (QWidget* f = clickFocusOf(control); f && aim.on)
            g_keysAim = f;
        if (aim.name.isEmpty() && control)
            aim.name = clickName(control, aim.at, aim.screen);
    } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        aim.press = g_presses.value(int(static_cast<QMouseEvent*>(event)->button()));
    } else if (isKey(event)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            aim.name = keyName(key);
            aim.key = true;
        }
        if (const std::optional<QString> text = boxText(control); text && readStartedBy(control)) {
            aim.typedAhead = true;
            aim.text = *text;
            std::shared_ptr<int>& gone = g_typedAhead[control];
            if (!gone)
                gone = std::make_shared<int>(-1);
            aim.keysGone = gone;
        }
        if (event->type() == QEvent::KeyPress && window) {
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                g_keysAim =
                    tabFrom(g_keysAim, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
        }
    }
    return aim;
}

// Whether held input may reach what it was aimed at now; shift: how far
// a click must move to reach its row where the row now stands.
bool stillAimed(QObject* watched, QEvent* event, Aim& aim, QPoint& shift)
{
    if (aim.fresh)
        return true;
    if (aim.batch && !aim.batch->looked) {
        // The screens' records as the wait left them, before any of the
        // held input changes them.
        aim.batch->looked = true;
        aim.stale = shownChanged(aim);
        for (Aim& other : redelivered())
            if (other.batch == aim.batch)
                other.stale = shownChanged(other);
    }
    if (aim.press && !aim.isPress && aim.press->gone >= 0) {
        shift = aim.press->shift;
        return aim.press->gone == 1;
    }
    if (aim.never || (aim.batch && aim.batch->dropping))
        return false;
    if (auto* action = qobject_cast<QAction*>(watched))
        return aim.on && !aim.stale && action->isEnabled();
    if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        return aim.on && !aim.stale && shortcut->isEnabled()
               && (!shortcut->parent() || !shortcut->parent()->isWidgetType() || aim.control);
    QWidget* control = aim.control;
    // Keys typed ahead go whatever the read they started changed.
    bool fine = control && aim.on && (!aim.stale || aim.typedAhead) && !isBeingDestroyed(control)
                && control->isEnabled() && readyForEvents(control);
    if (fine && QApplication::activeModalWidget() && !QApplication::activeModalWidget()->isAncestorOf(control)
        && QApplication::activeModalWidget() != control->window())
        fine = false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (fine && isClick(event)) {
        if (aim.onList && event->type() != QEvent::Wheel) {
            // Onto the row that was under the pointer, wherever it stands.
            QPoint now = aim.at;
            if (aim.row.isNull())
                fine = g_rows.rowAt(control, aim.at, nullptr).isNull();
            else
                fine = g_rows.rowPlace(control, aim.row, now);
            shift = now - aim.at;
            if (!window && !shift.isNull())
                fine = false;
        }
        fine = fine && control->isVisible() && (!window || underClick(window, clickAt(event) + shift) == control);
    }
    if (fine && isKey(event)) {
        fine = editableNow(control) == aim.editable;
        if (fine && window)
            if (QWidget* top = topOf(window))
                fine = top->focusWidget() == control || (!top->focusWidget() && top == control);
        if (fine && aim.typedAhead)
            fine = *aim.keysGone >= 0 ? *aim.keysGone == 1 : boxText(control) == aim.text;
    }
    if (aim.keysGone && *aim.keysGone < 0)
        *aim.keysGone = fine ? 1 : 0;
    if (aim.isPress && aim.press) {
        aim.press->gone = fine ? 1 : 0;
        aim.press->shift = shift;
    }
    return fine;
}

const QString kDropped = QStringLiteral(
    "Un clic o un tasto dato durante l'attesa non è stato eseguito: quello a cui era diretto è cambiato.");

// The bar a window's short notes go to: the main window's, or one of the
// window's own.
QStatusBar* barOf(QWidget* w)
{
    if (!w || isBeingDestroyed(w))
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(w))
        return main->statusBar();
    return w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void showSign(const Batch& batch)
{
    QStatusBar* bar = barOf(batch.window);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!bar && w->isVisible() && qobject_cast<QMainWindow*>(w))
            bar = barOf(w);
    if (!bar)
        return;
    QString text = kDropped;
    if (!batch.names.isEmpty())
        text += QStringLiteral(" Non eseguito: %1.").arg(batch.names.join(QStringLiteral(", ")));
    bar->showMessage(text, 8000);
}

// Held input dropped: the system's beep at once, and a line on the status
// bar of the window it was given in (or the main one) once the rest of
// the wait's input has come, naming all it dropped.
void signDropped(const std::shared_ptr<Batch>& batch, const Aim& aim, QObject* watched)
{
    batch->dropping = true;
    if (!aim.name.isEmpty()) {
        if (aim.key && batch->typedAt >= 0 && batch->typedTo == aim.control) {
            batch->typed += aim.name;
        } else if (aim.key) {
            batch->typedAt = int(batch->names.size());
            batch->typedTo = aim.control;
            batch->typed = aim.name;
            batch->names << QString();
        } else {
            batch->names << aim.name;
        }
        if (aim.key)
            batch->names[batch->typedAt] = batch->typed.size() == 1
                                               ? QStringLiteral("il tasto \"%1\"").arg(batch->typed)
                                               : QStringLiteral("i tasti \"%1\"").arg(batch->typed);
    }
    if (std::exchange(batch->signPosted, true))
        return;
    QApplication::beep();
    if (auto* window = qobject_cast<QWindow*>(watched))
        batch->window = topOf(window);
    else if (watched && watched->isWidgetType() && !isBeingDestroyed(static_cast<QWidget*>(watched)))
        batch->window = static_cast<QWidget*>(watched)->window();
    QTimer::singleShot(0, qApp, [batch] { showSign(*batch); });
}

// Held input that came while work went on after its wait, in order.
std::vector<HeldInput>& deferred()
{
    static std::vector<HeldInput> all;
    return all;
}

// Once no work runs and no wait holds, in the order given.
void deliverDeferred()
{
    if (LongWork::quitAsked())
        deferred().clear();
    if (deferred().empty() || LongWork::current() || g_holdingScreens > 0)
        return;
    for (HeldInput& input : std::exchange(deferred(), {})) {
        if (!input.to) {
            if (input.aim.batch)
                signDropped(input.aim.batch, input.aim, nullptr);
            continue;
        }
        redelivered().insert(input.event.get(), std::move(input.aim));
        QCoreApplication::postEvent(input.to.data(), input.event.release());
    }
}

void defer(QObject* to, QEvent* event, Aim aim)
{
    deferred().push_back({to, std::unique_ptr<QEvent>(event->clone()), std::move(aim)});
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
        // work to end: it comes after that, as it was given.
        if (!again && !deferred().empty() && isUserInput(event->type()) && event->type() != QEvent::ShortcutOverride
            && onWindowThread()) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window ? forAScreen(window, event) : ofAScreen(watched) && !isEscape(event)) {
                Aim aim;
                aim.fresh = true;
                defer(watched, event, std::move(aim));
                return true;
            }
        }
        if (again) {
            // The user closed the program during the wait: the close wins.
            if (LongWork::quitAsked())
                return true;
            QPoint shift;
            // Work still under way after the wait (the rest of the action
            // that waited) would take it for input given to it: it waits
            // for that work's end, in order.
            if (LongWork::current() || !deferred().empty()) {
                defer(watched, event, std::move(*again));
                return true;
            }
            if (!stillAimed(watched, event, *again, shift)) {
                signDropped(again->batch, *again, watched);
                return true;
            }
            if (event->type() == QEvent::MouseButtonPress)
                focusAsClicked(again->control);
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && event->type() != QEvent::Wheel && isClick(event)) {
                // Given again where the window now stands on the screen,
                // and where its row now stands on its list.
                auto* click = static_cast<QMouseEvent*>(event);
                const QPointF to = click->position() + shift;
                QMouseEvent placed(click->type(), to, to, window->mapToGlobal(to), click->button(), click->buttons(),
                                   click->modifiers(), click->pointingDevice());
                placed.setTimestamp(click->timestamp());
                QCoreApplication::sendEvent(watched, &placed);
                return true;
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

HoldingScreens::HoldingScreens(const QObject* origin)
{
    installGate();
    if (g_holdingScreens++ == 0) {
        g_holdLevel = loopLevel();
        g_holdOrigin = origin;
        g_holdFocus = QApplication::focusWidget();
    }
}

HoldingScreens::~HoldingScreens()
{
    if (--g_holdingScreens > 0)
        return;
    std::vector<HeldInput> held = std::exchange(heldInput(), {});
    g_aiming = false;
    g_keysAim.clear();
    g_presses.clear();
    g_typedAhead.clear();
    g_holdOrigin.clear();
    g_holdFocus.clear();
    // Closed during the wait: nothing held runs after the close.
    if (LongWork::quitAsked())
        return;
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
        redelivered().insert(input.event.get(), std::move(input.aim));
        QCoreApplication::postEvent(input.to.data(), input.event.release());
    }
    longWorkEnded();
}

void longWorkEnded()
{
    if (!deferred().empty())
        QTimer::singleShot(0, qApp, deliverDeferred);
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

void setListRows(const ListRows& rows)
{
    g_rows = rows;
}

void listMade(QWidget* list)
{
    lists().push_back(list);
}

void listGone(QWidget* list)
{
    std::erase_if(lists(), [list](const QPointer<QWidget>& l) { return l == list; });
}

QStringList keptOfGoneWidgets()
{
    QStringList kept;
    int gone = 0;
    for (const QPointer<QWidget>& list : lists())
        if (!list)
            ++gone;
        else if (isBeingDestroyed(list))
            kept << QStringLiteral("a list being destroyed (%1)").arg(list->objectName());
    if (gone > 0)
        kept << QStringLiteral("%1 list(s) destroyed without saying so (listGone)").arg(gone);
    return kept;
}

QWidget* screenOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w;
    return nullptr;
}

} // namespace plat
