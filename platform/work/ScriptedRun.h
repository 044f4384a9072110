#pragma once
// A program of the suite run from a script (pictures of its windows, a
// test): nobody answers its boxes, and it ends by itself.
class QWidget;

namespace plat {

// Each box is written to the error output ("(title) text") and answered
// "No" (or "Annulla", or "OK"), so nothing is written or deleted, and the
// run goes on.
void answerBoxesOnErrorOutput();

// With $BRONTESA_SCREENSHOT set: a moment after the loop starts, the
// picture of window (of the program's first window shown, when none) is
// saved there and the program quits. True when set.
bool pictureThenQuitWhenAsked(QWidget* window = nullptr);

} // namespace plat
