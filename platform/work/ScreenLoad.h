#pragma once
// A screen being loaded, which the guard asks about (a read it cannot
// make fails the opening whole, OpeningRead.h).
#include "platform/held/ScreenReady.h"

namespace plat {

// A screen being loaded (made and its load run, before it shows). While
// its load runs, a read told through readOrTell is raised instead, so the
// opening fails whole and the host says the screen was not opened, rather
// than one shown half-read whose next pick would bring the same unread
// screen back. Code reached through events a wait lets through is not the
// load: it tells as usual.
class ScreenLoad {
public:
    ScreenLoad();
    ~ScreenLoad();
    ScreenLoad(const ScreenLoad&) = delete;
    ScreenLoad& operator=(const ScreenLoad&) = delete;

private:
    ScreenOpening m_opening;
};

// Whether the code running now is a screen's load (not events let through
// from within it).
bool loadingScreen();

} // namespace plat
