#include "platform/held/CheckAim.h"

#include "platform/held/Given.h"
#include "platform/held/Going.h"
#include "platform/held/HeaderColumns.h"
#include "platform/held/ListRows.h"
#include "platform/held/ScreenReady.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QWindow>

namespace plat::held {

namespace {

// Whether a list the aim's screen showed went, or chose another row.
bool shownChanged(const Aim& aim)
{
    for (const auto& [list, key] : aim.shown)
        if (!list || isBeingDestroyed(list) || listRows().chosen(list) != key)
            return true;
    return false;
}

} // namespace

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
        if ((aim.onList || aim.onHeader) && event->type() != QEvent::Wheel) {
            // Onto the row that was under the pointer, or the column,
            // wherever it stands.
            QPoint now = aim.at;
            if (aim.onHeader)
                fine = columnPlace(control, {aim.section, aim.caption, aim.within}, now);
            else if (aim.row.isNull())
                fine = listRows().rowAt(control, aim.at, nullptr).isNull();
            else
                fine = listRows().rowPlace(control, aim.row, now);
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
    }
    if (fine && event->type() == QEvent::Shortcut) {
        // Still there to reach: the label's box, the menu bar's menu.
        fine = control->isVisible() && (!aim.menu || (aim.menu->isEnabled() && aim.menu->isVisible()));
    }
    // Typed ahead, or a click that moved keys typed ahead into its box: as
    // the first input to that box went, or the box still showing what it
    // showed.
    if (fine && aim.typedAhead)
        fine = aim.box && !isBeingDestroyed(aim.box)
               && (*aim.keysGone >= 0 ? *aim.keysGone == 1 : boxText(aim.box) == aim.text);
    if (aim.keysGone && *aim.keysGone < 0)
        *aim.keysGone = fine ? 1 : 0;
    if (aim.isPress && aim.press) {
        aim.press->gone = fine ? 1 : 0;
        aim.press->shift = shift;
    }
    return fine;
}

} // namespace plat::held
