#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include "platform/controls/ListView.h"
#include "platform/held/ListRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEventLoop>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace plat::testing {

ActiveWindow::ActiveWindow()
{
    w.resize(300, 200);
    w.show();
    QApplication::setActiveWindow(&w);
}

bool ActiveWindow::active() { return QTest::qWaitForWindowActive(&w); }

namespace {

bool hasDeclared(const QWidget* w, const char* property)
{
    return w->metaObject()->indexOfProperty(property) >= 0;
}

// A test writing a property the control lacks would only store it beside
// the control, where nothing draws it.
void writeDeclared(QWidget* w, const char* property, const QString& value)
{
    if (!hasDeclared(w, property)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 has no property %2")
                                    .arg(w->objectName(), QLatin1String(property))),
                     __FILE__, __LINE__);
        return;
    }
    w->setProperty(property, value);
}


// A screen that writes a member its control lacks (a label's "Text", a
// box's "Caption") only stores the value beside the control, where nothing
// draws it: every test that drives screens fails on the spot.
class UndeclaredWrites : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
            if (name == "Text" || name == "Caption")
                qFatal("%s (%s) has no property %s: the value would never show", qPrintable(watched->objectName()),
                       watched->metaObject()->className(), name.constData());
        }
        return false;
    }
};

void watchUndeclaredWrites()
{
    static UndeclaredWrites watcher;
    qApp->installEventFilter(&watcher);
}
Q_COREAPP_STARTUP_FUNCTION(watchUndeclaredWrites)
} // namespace

namespace {

// The top-level window w lies in, with its handle: the window system
// gives input to it, and the toolkit takes it from there.
QWindow* handleOf(QWidget* w)
{
    QWidget* top = w->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

enum class Press { Click, DoubleClick };

// A click at inside (in w's coordinates) given to w's window, at that
// place, as the window system gives a user's click.
void clickThroughWindow(QWidget* w, QPoint inside, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {}, Press press = Press::Click)
{
    QWindow* window = handleOf(w);
    const QPoint at = w->mapTo(w->window(), inside);
    if (press == Press::DoubleClick)
        QTest::mouseDClick(window, button, modifiers, at);
    else
        QTest::mouseClick(window, button, modifiers, at);
}

// A key given to the window of box, which hands it to its focus: the box
// when the user put the focus there. A box no one can see takes no key
// from the window: it gets it itself.
void keyThroughWindow(QWidget* box, Qt::Key key, QString text = {}, Qt::KeyboardModifiers modifiers = {})
{
    if (text.isNull())
        if (const char ascii = QTest::keyToAscii(key))
            text = QString(QLatin1Char(ascii));
    if (!box->isVisible()) {
        QTest::sendKeyEvent(QTest::Click, box, key, text, modifiers);
        return;
    }
    QWidget* focus = box->window()->focusWidget();
    if (focus && focus != box && !box->isAncestorOf(focus) && focus->focusProxy() != box && box->focusProxy() != focus)
        qWarning("a key meant for %s reaches %s, which has the focus", qPrintable(box->objectName()),
                 qPrintable(focus->objectName()));
    QTest::sendKeyEvent(QTest::Click, handleOf(box), key, text, modifiers);
}

} // namespace

bool hasControl(QWidget* root, const QString& name)
{
    return root && (root->objectName() == name || root->findChild<QWidget*>(name));
}

QWidget* control(QWidget* root, const QString& name)
{
    if (!root) {
        QTest::qFail("no screen", __FILE__, __LINE__);
        return nullptr;
    }
    if (root->objectName() == name)
        return root;
    QWidget* w = root->findChild<QWidget*>(name);
    if (!w)
        qWarning("control not found: %s", qPrintable(name));
    return w;
}

void click(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    if (!w)
        return;
    // A shown control is clicked where it is drawn: a control that lies
    // under another one cannot be pressed, and the test says so.
    if (w->isVisible() && w->width() > 0 && w->height() > 0) {
        QWidget* window = w->window();
        const QPoint centre = w->mapTo(window, w->rect().center());
        QWidget* target = window->childAt(centre);
        if (!target)
            target = window;
        bool reaches = false;
        for (QWidget* p = target; p; p = p->parentWidget())
            reaches = reaches || p == w;
        if (!reaches) {
            QTest::qFail(qPrintable(QStringLiteral("%1 lies under %2").arg(name, target->objectName())), __FILE__,
                         __LINE__);
            return;
        }
        clickThroughWindow(target, target->mapFrom(window, centre));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
    } else {
        QTest::mouseClick(w, Qt::LeftButton);
    }
    settle();
}

void clickWhereDrawn(QWidget* window, QWidget* control, QPoint inside)
{
    if (inside.x() < 0)
        inside = control->rect().center();
    const QPoint at = control->mapTo(window, inside);
    QWidget* hit = window->childAt(at);
    QVERIFY2(hit == control || control->isAncestorOf(hit),
             qPrintable(QStringLiteral("%1 lies under %2").arg(control->objectName(),
                                                              hit ? hit->objectName() : QStringLiteral("nothing"))));
    if (hit)
        clickThroughWindow(hit, hit->mapFrom(window, at));
}

namespace {

// The widget that takes a box's keys: an editable combo's line.
QWidget* keyTarget(QWidget* box)
{
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->isEditable() && c->lineEdit())
        return c->lineEdit();
    return box;
}

bool takesKeys(QWidget* box)
{
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->isEditable();
    return qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box) || qobject_cast<QTextEdit*>(box);
}

} // namespace

void focusByClick(QWidget* box)
{
    QWidget* target = keyTarget(box);
    QWidget* window = box->window();
    if (!box->isVisible()) {
        // A box no one can see cannot be clicked: it is reached by Tab.
        if (QApplication::focusWidget() != target) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            target->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != target)
                QApplication::sendEvent(target, &in);
        }
        settle();
        return;
    }
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 2000))
            QApplication::setActiveWindow(window);
    }
    clickWhereDrawn(window, box);
    settle();
}

void focusByTab(QWidget* box)
{
    QWidget* target = keyTarget(box);
    QWidget* window = box->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 2000))
            QApplication::setActiveWindow(window);
    }
    QWidget* before = target->previousInFocusChain();
    while (before != target
           && (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled()))
        before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    keyThroughWindow(before, Qt::Key_Tab);
    settle();
    QVERIFY2(QApplication::focusWidget() == target,
             qPrintable(QStringLiteral("Tab from %1 does not reach %2").arg(before->objectName(), box->objectName())));
}

void keyStrokes(QWidget* box, const QString& text)
{
    QWidget* target = keyTarget(box);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            keyThroughWindow(target, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            keyThroughWindow(target, QTest::asciiToKey(char(c.unicode())), QString(c));
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            // A character beyond the first plane (an emoji) is one key.
            keyThroughWindow(target, Qt::Key_unknown, text.mid(i++, 2));
        else
            keyThroughWindow(target, Qt::Key(c.toUpper().unicode()), QString(c));
    }
    settle();
}

namespace {

// Whether a widget lost the focus while it was watched.
class FocusLeaves : public QObject {
public:
    explicit FocusLeaves(QWidget* w)
        : m_w(w)
    {
        w->installEventFilter(this);
    }
    ~FocusLeaves() override
    {
        if (m_w)
            m_w->removeEventFilter(this);
    }
    bool left = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        left = left || event->type() == QEvent::FocusOut;
        return false;
    }

private:
    QPointer<QWidget> m_w;
};

} // namespace

void leaveByTab(QWidget* box)
{
    QWidget* target = keyTarget(box);
    const bool hidden = !box->isVisible();
    bool left = false;
    if (QApplication::focusWidget() == target) {
        const FocusLeaves watch(target);
        keyThroughWindow(target, Qt::Key_Tab);
        left = watch.left;
    }
    // The last box of a window, or one of a hidden screen, keeps the focus
    // after Tab: it loses it as to another window's control. A box that
    // refused to be left took the focus back: it stays there.
    if ((QApplication::focusWidget() == target && !left) || hidden) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        if (QApplication::focusWidget() == target)
            target->clearFocus();
        else
            QApplication::sendEvent(target, &out);
    }
    settle();
}

void typeInto(QWidget* w, const QString& value)
{
    if (!w)
        return;
    if (!takesKeys(w)) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(c->findText(value));
        else
            writeDeclared(w, "Text", value);
        settle();
        return;
    }
    typeStaying(w, value);
    leaveByTab(w);
}

void typeStaying(QWidget* w, const QString& value)
{
    focusByClick(w);
    QWidget* target = keyTarget(w);
    keyThroughWindow(target, Qt::Key_A, {}, Qt::ControlModifier);
    if (value.isEmpty())
        keyThroughWindow(target, Qt::Key_Delete);
    else
        keyStrokes(w, value);
}

void type(QWidget* root, const QString& name, const QString& value)
{
    typeInto(control(root, name), value);
}

void setTextBypassingKeys(QWidget* root, const QString& name, const QString& value)
{
    QWidget* w = control(root, name);
    if (!w)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w); e && !hasDeclared(w, "Text"))
        e->setText(value);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && !hasDeclared(w, "Text"))
        c->setEditText(value);
    else
        writeDeclared(w, "Text", value);
    settle();
}

QString text(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    if (!w)
        return {};
    // Only what the control declares: a value written under a name it
    // lacks is stored on the side and never drawn.
    if (hasDeclared(w, "Text"))
        return w->property("Text").toString();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (hasDeclared(w, "Caption"))
        return w->property("Caption").toString();
    return hasDeclared(w, "text") ? w->property("text").toString() : QString();
}

bool isEnabled(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    return w && w->isEnabled();
}

void scrollToLastRow(ListView* list)
{
    for (int tries = 0; list->hasMoreRows() && tries < 10000; ++tries) {
        list->scrollToBottom();
        QCoreApplication::processEvents();
    }
    list->scrollToBottom();
}

void chooseEntry(QComboBox* combo, const QString& entry)
{
    QVERIFY(combo);
    const QString name = combo->objectName();
    // On its arrow, which opens the list also when the box takes typing.
    if (QApplication::activeWindow() != combo->window()) {
        combo->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(combo->window()));
    }
    clickWhereDrawn(combo->window(), combo, QPoint(combo->width() - 6, combo->height() / 2));
    settle();
    QAbstractItemView* view = combo->view();
    BRONTESA_WAIT_UNTIL(view->isVisible(), qPrintable(QStringLiteral("the list of %1 never opened").arg(name)));
    const int i = combo->findText(entry);
    QVERIFY2(i >= 0, qPrintable(name + QLatin1String(": ") + entry));
    // In the open list, the arrow keys to the entry, then Enter.
    int at = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    if (at < 0) {
        keyThroughWindow(view, Qt::Key_Down);
        at = view->currentIndex().row();
    }
    for (; at < i; ++at)
        keyThroughWindow(view, Qt::Key_Down);
    for (; at > i; --at)
        keyThroughWindow(view, Qt::Key_Up);
    keyThroughWindow(view, Qt::Key_Return);
    settle();
    QVERIFY2(combo->currentText() == entry,
             qPrintable(QStringLiteral("%1: %2 chosen").arg(name, combo->currentText())));
}

void pickInDialog(QWidget* dialog, const QString& first, const QString& confirm)
{
    auto* l = qobject_cast<ListView*>(control(dialog, QStringLiteral("ListView1")));
    QVERIFY(l);
    int found = 0;
    for (int i = 1; i <= l->itemCount(); ++i)
        if (l->itemText(i) == first)
            found = i;
    QVERIFY2(found > 0, qPrintable(first));
    clickThroughWindow(l->viewport(), l->itemRect(found).center());
    settle();
    clickWhereDrawn(dialog, control(dialog, confirm));
    settle();
}

void pickRow(ListView* list, int index)
{
    if (index < 1 || index > list->itemCount()) {
        qWarning("no row %d", index);
        return;
    }
    list->scrollToItemIndex(index);
    const QRect r = list->itemRect(index);
    if (r.isEmpty() || !list->isVisible()) {
        // A hidden list cannot take a real click: select as a click would.
        list->selectIndex(index);
        emit list->itemClick(index);
    } else {
        clickThroughWindow(list->viewport(), r.center());
    }
    settle();
}

void doubleClickRow(ListView* list, int index)
{
    if (index < 1 || index > list->itemCount())
        return;
    pickRow(list, index);
    const QRect r = list->itemRect(index);
    if (r.isEmpty() || !list->isVisible())
        emit list->itemDblClick(index);
    else
        clickThroughWindow(list->viewport(), r.center(), Qt::LeftButton, {}, Press::DoubleClick);
    settle();
}

QList<QStringList> rows(const ListView* list)
{
    QList<QStringList> out;
    for (int i = 1; i <= list->itemCount(); ++i)
        out << list->rowTexts(i);
    return out;
}

QStringList column(const ListView* list, int col)
{
    QStringList out;
    for (int i = 1; i <= list->itemCount(); ++i)
        out << list->itemText(i, col);
    return out;
}

void pickFromContextMenu(QWidget* box, const QString& entry)
{
    QWidget* window = box->window();
    const QPoint at = box->mapTo(window, box->rect().center());
    QWidget* hit = window->childAt(at);
    // A box shown as its own window is under the click itself.
    if (!hit && window == box)
        hit = box;
    QVERIFY2(hit == box || box->isAncestorOf(hit),
             qPrintable(QStringLiteral("%1 lies under %2").arg(box->objectName(),
                                                              hit ? hit->objectName() : QStringLiteral("nothing"))));
    // A box's menu may run its own loop (a date box's does): the entry is
    // picked from a timer once the menu shows.
    QStringList seen;
    bool shown = false, picked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        shown = true;
        for (QAction* a : menu->actions()) {
            const QString caption = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            seen << caption;
            if (caption == entry && a->isEnabled()) {
                clickThroughWindow(menu, menu->actionGeometry(a).center());
                picked = true;
                return;
            }
        }
        menu->close();
    });
    poll.start();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
    BRONTESA_WAIT_UNTIL(shown, "no menu opened");
    settle();
    QVERIFY2(picked, qPrintable(QStringLiteral("no entry \"%1\" in %2").arg(entry, seen.join(QStringLiteral(" | ")))));
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void keepsNothingGone()
{
    const QStringList kept = keptOfGoneWidgets();
    QVERIFY2(kept.isEmpty(),
             qPrintable(QStringLiteral("the held input's gate still keeps: ") + kept.join(QStringLiteral("; "))));
}

bool closeUnderModal(QWidget* window)
{
    const QPointer<QWidget> held(window);
    QEventLoop loop;
    // The user's close reaches the window as an event of the box's loop,
    // which then goes on running the events that follow.
    QTimer::singleShot(0, window, [window, &loop] {
        window->close();
        // Queued after whatever the close left for the loop to do.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    return !held.isNull();
}

bool runProgramLoop(int timeoutMs)
{
    bool quit = true;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&quit] {
        quit = false;
        QCoreApplication::quit();
    });
    stop.start(timeoutMs);
    QApplication::exec();
    return quit;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace plat::testing
