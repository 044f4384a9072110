#pragma once
// The sign that held input was dropped: the system's beep at once, and a
// line on the status bar of the window it was given in (or the main one)
// once the rest of the wait's input has come, naming what it dropped:
// each thing once (a click by its press, however many events it made),
// the first few and how many more.
#include "platform/held/HeldStore.h"

class QObject;

namespace plat::held {

// The input aimed so was dropped; watched: where it was given (none: it
// was given to what has gone since).
void signDropped(const std::shared_ptr<Batch>& batch, const Aim& aim, QObject* watched);
// The same, named and no more: the sign of its batch comes with another's.
void noteDropped(const std::shared_ptr<Batch>& batch, const Aim& aim);

// Held input dropped because the user closed the program: nothing is
// signed while the program ends, but if the close is refused (an edit not
// saved), the sign names what the close dropped.
void droppedForTheClose(const Aim& aim);
void closeRefused();
// A wait ends with the program going on: a close asked before it was let
// be (the program went on without it ending), and what it dropped is
// past telling.
void closeDecided();

} // namespace plat::held
