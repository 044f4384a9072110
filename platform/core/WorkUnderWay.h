#pragma once
// Whether long work is under way, and whether it goes on (false once the
// user stopped it), for the layers below long work that behave otherwise
// during it (a file finished on a thread of its own). Long work answers
// once it is loaded; until then no work is under way.
#include <functional>

namespace plat {

bool workUnderWay();
bool workGoesOn();

// Whether the user closed the program's window while work ran: what
// waits to be done for the screens is then left undone.
bool programEnding();

// Long work gives its answers.
void answerWorkUnderWay(bool (*underWay)(), bool (*goesOn)(), bool (*ending)());

// Runs sync (a file's last sync and its rename over the old one) as a
// database's sync is run: off the window's thread while the window waits
// for it (DiskWait.h) once the waits are loaded; where it is otherwise.
// sync's result.
int syncAsDisk(const std::function<int()>& sync);
void answerSyncAsDisk(int (*wait)(const std::function<int()>& sync));

} // namespace plat
