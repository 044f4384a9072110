#pragma once
// Held input: while a wait for the disk or for another workstation runs,
// which no screen's handler may run inside, the screens' input is held
// and, once the wait is over, delivered where it was aimed or dropped
// with a sign. The aim is taken when the input is given (TakeAim.h),
// checked when it is delivered (CheckAim.h), and what is dropped is named
// (DroppedSign.h); the lists register their rows for it (ListRows.h).
class QObject;
class QString;

namespace plat {

// While one lives, every screen is held (a wait for the disk or for
// another workstation, which no screen's handler may run inside): input
// meant for any widget but long work's own bar is kept, in the order
// given, with what it was aimed at, taken when it is given: the control
// (under the click, or the box the keys were typed into, a held click or
// Tab moving it as it would), its screen and the row each of that
// screen's lists had chosen, the row of a list under the pointer (by its
// key) or the column of a header, the text of the box keys were typed
// into, and whether the control took input then. Once the last hold ends
// each is delivered only to that control, if it is still there and on (a
// box still as editable as it was; a click's control still under the
// pointer, a key's still in focus) and its screen still shows the same
// record; a click on a list row goes onto that same row wherever it now
// stands on the list, a click on a header onto its column. Keys typed
// ahead while a read that typing into a box started waits, into that box
// or into another box of its screen that a held Tab, Shift+Tab or click
// moved to, reach each box whatever the read changed, as long as it shows
// what it showed when they were typed. A shortcut (Alt and a letter)
// goes where it leads, a label's box or the menu bar's menu, as long as
// that is still on. Held input arrives in the order given, each piece
// whole before the next (a click's cursor placed before the keys typed
// after it): the gate knows its own deliveries by the mark it sets, never
// by the toolkit's flags. Input given after the wait comes after the held
// input. Otherwise held input is dropped, with the
// system's beep and a line on the window's status bar that names what was
// dropped, each thing once, never given to whatever lies there now; what
// follows a dropped click or key in the same wait is dropped with it (it
// was given on what that one would have done). A click on a control that
// was off, or on the menu bar, is never delivered; a press's release (a
// button's or a key's) goes as its press went, and a release or a
// modifier's press is never named on its own; Esc is never held (it stops the wait). Once the user
// has closed the program during the wait, nothing held is delivered; it is
// named if the close is refused. Nothing of this searches a widget tree
// when the input is delivered, nor reaches a widget being destroyed.
// Timers of screens fire again afterwards. Timers of no widget run as
// usual.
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

// The user's close of the program was refused (an edit not saved): what
// the close dropped of the held input is named now.
void programCloseRefused();

// A screen or dialog the user asked for did not open: when the program's
// close stopped its opening, it is named, by its title, with what the
// close dropped if the close is refused; true then.
bool openingStoppedByTheClose(const QString& title);

// Long work has ended: held input that came while it still ran after its
// wait (long work's own gate would take it for input given to the work)
// goes now, in order.
void longWorkEnded();

} // namespace plat
