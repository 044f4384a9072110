#pragma once
// A program that gets not one thread from the system cannot paint its
// usual windows: the toolkit splits each large fill over helper threads
// and waits for them. It says so in Italian on the error output and, for
// a user who started it from the desktop, in a window low enough that
// every fill of it is painted where it is asked, with no helper thread.
#include <QString>

namespace plat {

// After the application is made: false when the program has its threads;
// otherwise said as above (the window waits for its "OK"), and true: the
// program ends (exit 1). With $BRONTESA_SCREENSHOT set (a script, a test)
// the window's picture is saved there and nobody is waited for.
bool reportNoThreadsOnScreen(const QString& program);

} // namespace plat
