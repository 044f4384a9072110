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
class QEvent;
class QObject;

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

namespace held {
// The one gate on the application's events, put there once a stretch or
// a hold begins. Input and timers go first to the held input's gate
// (HoldingScreens.cpp), which says whether it took them; what it left
// goes on to the screens not ready.
void installGate();
void setHeldGate(bool (*gate)(QObject* watched, QEvent* event));
// Whether the code runs on the window's thread, and its event loop's depth.
bool onWindowThread();
int loopLevel();
} // namespace held

} // namespace plat
