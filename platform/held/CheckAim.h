#pragma once
// Checking held input's aim when it is delivered: it goes only to the
// control it was aimed at, if that is still there and on (a box still as
// editable as it was; a click's control still under the pointer, a key's
// still in focus) and its screen still shows the same record; a click on
// a list row goes onto that same row wherever it now stands. Keys typed
// ahead into the box whose read they started reach it whatever the read
// changed, as long as it shows what it showed when they were typed.
#include "platform/held/HeldStore.h"

class QEvent;
class QObject;
class QPoint;

namespace plat::held {

// Whether held input may reach what it was aimed at now; shift: how far
// a click must move to reach its row where the row now stands.
bool stillAimed(QObject* watched, QEvent* event, Aim& aim, QPoint& shift);

} // namespace plat::held
