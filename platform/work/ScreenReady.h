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
class QObject;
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
// given, with what it was aimed at: the control (under the click, or the
// box the keys were typed into, a held click or Tab moving it as it
// would), its screen and the record that screen showed, and whether the
// control took input then. Once the last hold ends each is delivered only
// to that control, if it is still there and on (a box still as editable
// as it was; a click's control still under the pointer, a key's still in
// focus) and its screen still shows the same record (each of its lists
// the same row chosen: a card shows its list's row); otherwise it is
// dropped, with the system's beep and a line on the window's status bar,
// never given to whatever lies there now. A click on a control that was
// off is never delivered; a press's release goes as its press went.
// Timers of screens fire again afterwards. Timers of no widget run as
// usual.
class HoldingScreens {
public:
    HoldingScreens();
    ~HoldingScreens();
    HoldingScreens(const HoldingScreens&) = delete;
    HoldingScreens& operator=(const HoldingScreens&) = delete;
};

// Whether screens are held now.
bool holdingScreens();

// The record a screen shows, as its controls can tell it (each list's
// chosen row): held input is delivered only while it stays the same. The
// lists register it, since they stand above this layer.
using ShownRecord = QVariant (*)(QWidget* screen);
void setShownRecord(ShownRecord read);
// The screen a control lies in: the nearest widget with a title.
QWidget* screenOf(QWidget* control);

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
