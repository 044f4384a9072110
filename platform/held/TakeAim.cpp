#include "platform/held/TakeAim.h"

#include "platform/held/Given.h"
#include "platform/held/Going.h"
#include "platform/held/HeaderColumns.h"
#include "platform/held/ListRows.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabBar>
#include <QWindow>

namespace plat::held {

namespace {

// What the action that waits was delivered to, and the box that had the
// focus when the outermost hold began: keys typed ahead into it.
QPointer<const QObject> g_holdOrigin;
QPointer<QWidget> g_holdFocus;

// While a hold keeps input: where the keys given now are aimed (the box a
// held click or Tab would have put the focus in), each button's last held
// press, and the keys typed ahead into each box.
bool g_aiming = false;
QPointer<QWidget> g_keysAim;
QHash<int, std::shared_ptr<Press>> g_presses;
QHash<int, std::shared_ptr<Press>> g_keyPresses;
QHash<const QWidget*, std::shared_ptr<int>> g_typedAhead;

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

// Whether input to box is typed ahead: given while a read that typing into
// a box of the same screen started waits, to that box or to another one
// of the screen a held Tab, Shift+Tab or click moved to. Such input goes
// to its box whatever the read chose, as long as the box shows what it
// showed when the input was given.
bool typedAheadInto(QWidget* box)
{
    QWidget* first = g_holdFocus.data();
    if (!box || !first || !boxText(box) || !readStartedBy(first))
        return false;
    return box == first || (screenOf(box) && screenOf(box) == screenOf(first));
}

// Input typed ahead into box: its text now, and how the first input to
// it goes, which every input to it follows.
void typeAheadInto(Aim& aim, QWidget* box)
{
    aim.typedAhead = true;
    aim.box = box;
    aim.text = *boxText(box);
    std::shared_ptr<int>& gone = g_typedAhead[box];
    if (!gone)
        gone = std::make_shared<int>(-1);
    aim.keysGone = gone;
}

// The screen's own lists, each with its chosen row's key.
std::vector<std::pair<QPointer<QWidget>, QVariant>> shownBy(QWidget* screen)
{
    std::vector<std::pair<QPointer<QWidget>, QVariant>> shown;
    if (!screen || !listRows().chosen)
        return shown;
    for (QWidget* list : lists())
        if (list && !isBeingDestroyed(list) && screenOf(list) == screen)
            shown.emplace_back(list, listRows().chosen(list));
    return shown;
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

// Keys as a shortcut reads them, Alt, Ctrl or Meta included.
QString chordName(const QKeySequence& keys)
{
    const QString name = keys.toString(QKeySequence::NativeText);
    return name.isEmpty() ? QString() : QStringLiteral("[%1]").arg(name);
}

// A key as the user typed it.
QString keyName(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers chord = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!chord && !text.isEmpty() && text.at(0).isPrint())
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
    return chordName(QKeySequence(QKeyCombination(chord, Qt::Key(event->key()))));
}

// What a shortcut given to watched reaches: a label's box, or the menu bar's
// menu it opens; the shortcut or action object itself otherwise.
QWidget* shortcutTarget(QObject* watched, QAction** menu, const QKeySequence& keys)
{
    if (auto* label = qobject_cast<QLabel*>(watched); label && label->buddy())
        return label->buddy();
    if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
        for (QAction* a : bar->actions())
            if (QKeySequence::mnemonic(a->text()) == keys)
                *menu = a;
        return bar;
    }
    return nullptr;
}


} // namespace

void startAiming(const QObject* origin)
{
    g_holdOrigin = origin;
    g_holdFocus = QApplication::focusWidget();
}

void stopAiming()
{
    g_aiming = false;
    g_keysAim.clear();
    g_presses.clear();
    g_keyPresses.clear();
    g_typedAhead.clear();
    g_holdOrigin.clear();
    g_holdFocus.clear();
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
        g_keyPresses.clear();
        g_typedAhead.clear();
    }
    Aim aim;
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* control = nullptr;
    QAction* menu = nullptr;
    const bool click = window && isClick(event);
    if (click)
        control = underClick(window, clickAt(event));
    else if (isKey(event))
        control = window ? g_keysAim.data() : static_cast<QWidget*>(watched->isWidgetType() ? watched : nullptr);
    else if (event->type() == QEvent::Shortcut)
        control = shortcutTarget(watched, &menu, static_cast<QShortcutEvent*>(event)->key());
    if (!control && !click && !isKey(event))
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
    else if (menu)
        aim.on = aim.on && menu->isEnabled() && menu->isVisible();
    aim.menu = menu;
    aim.editable = editableNow(control);
    if (click && control) {
        aim.at = control->mapFrom(control->window(), clickAt(event));
        aim.never = qobject_cast<QMenuBar*>(control) != nullptr;
        if (event->type() == QEvent::Wheel) {
            // A turn of the wheel names no row or column: it only scrolls.
            aim.name = QStringLiteral("la rotella del mouse");
            if (aim.screen && !aim.screen->windowTitle().isEmpty())
                aim.name += QStringLiteral(" nella finestra \"%1\"").arg(plain(aim.screen->windowTitle()));
        } else if (listRows().listOf && listRows().listOf(control)) {
            aim.onList = true;
            aim.row = listRows().rowAt(control, aim.at, &aim.name);
        } else if (isHeader(control)) {
            const Column column = columnAt(control, aim.at, &aim.name);
            aim.onHeader = column.section >= 0;
            aim.section = column.section;
            aim.caption = column.caption;
            aim.within = column.within;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        aim.isPress = true;
        aim.press = std::make_shared<Press>();
        g_presses.insert(int(static_cast<QMouseEvent*>(event)->button()), aim.press);
        if (QWidget* f = clickFocusOf(control); f && aim.on) {
            // A click into another box of a screen whose typing's read
            // waits moves the keys typed ahead there.
            if (typedAheadInto(f))
                typeAheadInto(aim, f);
            g_keysAim = f;
        }
        if (aim.name.isEmpty() && control)
            aim.name = clickName(control, aim.at, aim.screen);
    } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        aim.press = g_presses.value(int(static_cast<QMouseEvent*>(event)->button()));
        // Named by its press, once, whatever befalls them.
        if (aim.press)
            aim.name.clear();
        aim.quiet = event->type() == QEvent::MouseButtonRelease;
    } else if (isKey(event)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            aim.name = keyName(key);
            aim.key = true;
            // A modifier alone is named with the key it goes with.
            aim.quiet = aim.name.isEmpty();
            aim.isPress = true;
            aim.press = std::make_shared<Press>();
            g_keyPresses.insert(key->key(), aim.press);
        } else {
            // As its press went, if it was held; never told.
            aim.press = g_keyPresses.value(key->key());
            aim.quiet = true;
        }
        if (typedAheadInto(control))
            typeAheadInto(aim, control);
        if (event->type() == QEvent::KeyPress && window) {
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                g_keysAim =
                    tabFrom(g_keysAim, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
        }
    } else if (event->type() == QEvent::Shortcut) {
        // Alt and a letter, or another shortcut: typed where the keys went
        // then, and named by its keys. A label's moves the keys to its box.
        aim.name = chordName(static_cast<QShortcutEvent*>(event)->key());
        aim.key = true;
        if (typedAheadInto(g_keysAim))
            typeAheadInto(aim, g_keysAim);
        if (control && !menu && qobject_cast<QLabel*>(watched) && aim.on && control->focusPolicy() != Qt::NoFocus)
            g_keysAim = control;
    }
    return aim;
}

} // namespace plat::held
