#pragma once
// Taking the aim of input when it is given during a hold: the control
// (under the click, or the box the keys go to, a held click or Tab moving
// it as it would), its screen and the row each of that screen's lists had
// chosen, the row of a list under the pointer (by its key), the text of a
// box keys are typed ahead into, whether the control took input then, and
// a few words naming it for the sign. Nothing of it is looked for again
// when it is delivered.
#include "platform/held/HeldStore.h"

class QEvent;
class QObject;

namespace plat::held {

// The outermost hold begins: origin is what the action that waits was
// delivered to; the focus now is the box keys typed ahead go to.
void startAiming(const QObject* origin);
// The last hold ends.
void stopAiming();

// What input given now to watched (a window or a widget) is aimed at.
Aim aimOf(QObject* watched, QEvent* event);

} // namespace plat::held
