#pragma once
// The sign that held input was dropped: the system's beep at once, and a
// line on the status bar of the window it was given in (or the main one)
// once the rest of the wait's input has come, naming what it dropped.
#include "platform/held/HeldStore.h"

class QObject;

namespace plat::held {

// The input aimed so was dropped; watched: where it was given (none: it
// was given to what has gone since).
void signDropped(const std::shared_ptr<Batch>& batch, const Aim& aim, QObject* watched);

} // namespace plat::held
