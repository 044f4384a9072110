/*
 * Sorts events by type and finds the widgets they land on, reading the toolkit's live widget tree
 * and keeping no state, so an answer holds only until widgets move, lock or go. A window is first
 * matched to its top-level widget; the widget under a point, and whether an event is a screen's,
 * follow from that. Long work's bar is known by the object name LongWork, on a widget or on one it
 * sits in.
 */
#include "platform/held/Given.h"

#include "platform/held/Going.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace plat::held {

bool ofAScreen(const QObject* object)
{
    // A shortcut or an action is no widget, so the walk first climbs to the nearest widget among
    // its parents; with none there, the answer is false.
    const QObject* o = object;
    while (o && !o->isWidgetType())
        o = o->parent();
    for (const QObject* p = o; p; p = p->parent())
        if (p->objectName() == QLatin1String("LongWork"))
            return false;
    return o != nullptr;
}

QWidget* clickFocusOf(QWidget* w)
{
    // Disabled widgets are passed over, and reaching the window gives none even if the window
    // itself takes click focus.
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

QWidget* tabFrom(QWidget* w, bool back)
{
    if (!w)
        return nullptr;
    // The focus chain is a ring: coming back to w ends the walk, and w is the answer when no other
    // control of its window takes Tab.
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
    // The cast is unchecked: ask only for events isClick accepts.
    return static_cast<const QSinglePointEvent*>(event)->position().toPoint();
}

QWidget* underClick(QWindow* window, const QPoint& at)
{
    QWidget* top = topOf(window);
    if (!top)
        return nullptr;
    QWidget* hit = top->childAt(at);
    return hit ? hit : top;
}

bool forAScreen(QWindow* window, QEvent* event)
{
    if (!topOf(window))
        return false;
    if (isClick(event))
        return !inBar(underClick(window, clickAt(event)));
    // A key carries no point, so the focus decides; with no focus widget it counts as a screen's.
    if (isKey(event))
        return !isEscape(event) && !inBar(QApplication::focusWidget());
    return true;
}

bool editableNow(const QWidget* w)
{
    if (!w)
        return false;
    // Only a declared Locked property counts; one added at run time is not in the meta-object.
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
    // Buttons, lists and combos without a line to type in end here too.
    return true;
}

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
    // None differs from an empty box, which gives an empty string.
    return std::nullopt;
}

} // namespace plat::held
