#pragma once
// Driving real screens in tests: find controls by name, click, type,
// pick list rows and read lists.
#include "platform/work/Guard.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

namespace plat {
class ListView;
}

namespace plat::testing {

// A shown window made the active one, to move the focus in.
struct ActiveWindow {
    QWidget w;
    ActiveWindow();
    // Whether the window system has made it active.
    bool active();
};

// The child of root named name (root itself when it has the name); fails
// the current test when there is none.
QWidget* control(QWidget* root, const QString& name);
template <class T>
T* control(QWidget* root, const QString& name)
{
    return qobject_cast<T*>(control(root, name));
}
bool hasControl(QWidget* root, const QString& name);

// Clicks a button (or any control) as the user would. Clicks and keys of
// these helpers are given to the control's top-level window at the place
// the control is drawn (keys to the window, which hands them to its
// focus), as the window system gives them, never to the control itself;
// only a control no one can see gets its input directly.
void click(QWidget* root, const QString& name);
// Replaces the text of a box as a user types it: a click where the box is
// drawn (its window made active first), Ctrl+A, the keys one by one
// (Delete for an empty text), then Tab to leave it so its validation
// runs. Key filters, placeholders and focus handlers all take part: what
// the box refuses is not typed. A box of a hidden screen cannot be
// clicked: it gets the focus by Tab instead. A combo box that takes no
// typing selects the entry with that text.
void type(QWidget* root, const QString& name, const QString& text);
void typeInto(QWidget* box, const QString& text);
// The same, staying in the box (no Tab): what a key filter left shows as
// typed, before the box's validation.
void typeStaying(QWidget* box, const QString& text);
// The parts of typing: the focus by a click where the box is drawn (by
// Tab when it is hidden), key strokes into the box with the text each key
// gives (",", "€", "à", a line end as Return), and Tab out of it.
void focusByClick(QWidget* box);
// The focus by Tab from the control before box in the Tab order; fails
// the test when Tab lands elsewhere.
void focusByTab(QWidget* box);
void keyStrokes(QWidget* box, const QString& text);
void leaveByTab(QWidget* box);
// Sets a box's text from code, as the program does, with no key: for a
// test that means to bypass the keyboard (a value a user could not type).
void setTextBypassingKeys(QWidget* root, const QString& name, const QString& text);
// The text a control shows (Text property, or the widget's own text).
QString text(QWidget* root, const QString& name);
bool isEnabled(QWidget* root, const QString& name);

// An entry of a drop-down list as a user chooses it: the list opened by a
// click on the combo's arrow (its window made active first), the arrow
// keys to the entry, Enter. Fails the test when the entry is not chosen.
void chooseEntry(QComboBox* combo, const QString& entry);

// In a picker dialog: a click on the row of its list ListView1 whose first
// column reads first, then on the button named confirm. Fails the test
// when no row reads first.
void pickInDialog(QWidget* dialog, const QString& first, const QString& confirm);

// List views: select row (from 1) with a click; double-click; read rows.
void pickRow(ListView* list, int index);
void doubleClickRow(ListView* list, int index);
QList<QStringList> rows(const ListView* list);
QStringList column(const ListView* list, int column);
// Scrolls a list to its end until it has fetched every row, as a user
// scrolling down a list that reads its rows a page at a time.
void scrollToLastRow(ListView* list);

// Presses the mouse where control is drawn in window (at inside, in the
// control's coordinates; its centre by default) on whatever widget lies
// there, as a user's click would; fails the test when another widget
// covers that point.
void clickWhereDrawn(QWidget* window, QWidget* control, QPoint inside = {-1, -1});

// Right-clicks where box is drawn in its window, as a user opens its
// menu, and clicks the entry of the menu that opens whose caption reads
// entry (without its "&" and shortcut); fails the test when no menu
// opens or it has no such entry enabled.
void pickFromContextMenu(QWidget* box, const QString& entry);

// Processes pending events (deferred deletes included).
void settle();

// Fails the current test, naming what, when the gate that holds input
// during a wait still keeps something of a widget being destroyed or
// already gone (ScreenReady.h): the next wait would reach through it.
void keepsNothingGone();

// Closes window as its close button does while a modal box is up: the
// close arrives as an event of the box's own event loop, which then runs
// the events that follow (deferred deletes included); whether the window
// is still whole afterwards.
bool closeUnderModal(QWidget* window);

// Runs the application's own loop as a program's main does, until the
// program quits (its last window closed); false when it had not quit
// within timeoutMs and was stopped.
bool runProgramLoop(int timeoutMs = 20000);

// Writes bytes into a file at path (an older file a save then meets);
// fails the test when it cannot.
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace plat::testing

// A test's main under the programs' own application, whose hold keeps a
// window whole while its handlers run; otherwise as QTEST_MAIN.
#define BRONTESA_GUARDED_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char** argv)                                                                            \
    {                                                                                                          \
        plat::GuardedApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                               \
        TestObject test;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                             \
        return QTest::qExec(&test, argc, argv);                                                                \
    }
