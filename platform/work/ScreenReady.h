#pragma once
// Events let through by work under way (long work, a wait for another
// workstation, a database upgrade, a screen's load that opens a window of
// its own) reach no control of a screen that is still opening or already
// closing: its handlers would find it half made (no connection yet) or
// half gone. While such a stretch runs, input (clicks, keys, the wheel)
// and timers meant for such a screen are held back: the input is dropped,
// a timer fires again once the screen is ready (or never, when it goes);
// the handlers of its controls (a click, a change, a queued call that
// selects a tab) do not run. The screen's own load, running below the
// stretch, is never held.
#include <QtCore/qcontainerfwd.h>

class QObject;
class QPoint;
class QString;
class QVariant;
class QWidget;

namespace plat {

// Marks a stretch that lets events through, from where it is made until
// it goes. Nested stretches hold from the innermost one.
class LettingEventsThrough {
public:
    LettingEventsThrough();
    ~LettingEventsThrough();
    LettingEventsThrough(const LettingEventsThrough&) = delete;
    LettingEventsThrough& operator=(const LettingEventsThrough&) = delete;
};

// A screen or dialog being opened (made and loaded, before it shows).
using ScreenOpening = LettingEventsThrough;

// While one lives, every screen is held (a wait for the disk or for
// another workstation, which no screen's handler may run inside): input
// meant for any widget but long work's own bar is kept, in the order
// given, with what it was aimed at, taken when it is given: the control
// (under the click, or the box the keys were typed into, a held click or
// Tab moving it as it would), its screen and the row each of that
// screen's lists had chosen, the row of a list under the pointer (by its
// key), the text of the box keys were typed into, and whether the
// control took input then. Once the last hold ends each is delivered only
// to that control, if it is still there and on (a box still as editable
// as it was; a click's control still under the pointer, a key's still in
// focus) and its screen still shows the same record; a click on a list
// row goes onto that same row wherever it now stands on the list. Keys
// typed ahead into the box that had the focus when a read its screen
// started began to wait reach it whatever the read changed, as long as
// it shows what it showed when they were typed. Otherwise held input is
// dropped, with the system's beep and a line on the window's status bar
// that names what was dropped, never given to whatever lies there now;
// what follows a dropped click or key in the same wait is dropped with
// it (it was given on what that one would have done). A click on a
// control that was off, or on the menu bar, is never delivered; a
// press's release goes as its press went; Esc is never held (it stops
// the wait). Once the user has closed the program during the wait,
// nothing held is delivered. Nothing of this searches a widget tree when
// the input is delivered, nor reaches a widget being destroyed. Timers of
// screens fire again afterwards. Timers of no widget run as usual.
class HoldingScreens {
public:
    // origin: what the action that waits was delivered to (a box, or a
    // timer of a screen), which tells keys typed ahead from other input.
    explicit HoldingScreens(const QObject* origin = nullptr);
    ~HoldingScreens();
    HoldingScreens(const HoldingScreens&) = delete;
    HoldingScreens& operator=(const HoldingScreens&) = delete;
};

// Whether screens are held now.
bool holdingScreens();

// Long work has ended: held input that came while it still ran after its
// wait (long work's own gate would take it for input given to the work)
// goes now, in order.
void longWorkEnded();

// What the lists tell of their rows: they stand above this layer, and
// register each list as it is made and as it goes, so that nothing here
// searches a widget tree.
struct ListRows {
    // The list a control is (the list or its viewport), or null.
    QWidget* (*listOf)(QWidget* control) = nullptr;
    // The key of the list's chosen row; null when none is chosen.
    QVariant (*chosen)(QWidget* list) = nullptr;
    // The key of the row at a point of the control (null: no row), and a
    // few words naming it for the user.
    QVariant (*rowAt)(QWidget* control, const QPoint& at, QString* name) = nullptr;
    // Where the point at of the row with key lies now on the control
    // (the same place within the row), if the row is shown.
    bool (*rowPlace)(QWidget* control, const QVariant& key, QPoint& at) = nullptr;
};
void setListRows(const ListRows& rows);
void listMade(QWidget* list);
void listGone(QWidget* list);
// The screen a control lies in: the nearest widget with a title.
QWidget* screenOf(QWidget* control);

// For tests: what the gate still keeps of a widget being destroyed or
// already gone (a list that went without listGone), in a few words each;
// empty when nothing. Nothing held may outlive what it refers to.
QStringList keptOfGoneWidgets();

// Whether the code running now was reached through events such a
// stretch let through (an event loop deeper than where it began).
bool lettingEventsThrough();

// Whether object may hear events: false when it sits in a widget being
// destroyed or gone, or in a window that is not showing (one still being
// made, or one already closed). Long work's own bar is always ready.
bool readyForEvents(const QObject* object);

// Whether a handler of control may run now: always, except when it was
// reached through events let through and the control is not ready.
bool mayHandle(const QObject* control);

// Whether an event of this type is the user's input (a click, a key, the
// wheel, a shortcut, a context menu, a touch).
bool isUserInput(int type);

} // namespace plat
