#pragma once
// A program that gets not one thread from the system cannot open its
// usual windows: on a desktop the toolkit reads the display's events on a
// thread of its own, and its accessibility bridge waits for the session
// bus's thread (a label's text set would wait for it for good); its
// painting splits each large fill over helper threads and waits for them.
// So it looks for its threads before anything of the toolkit starts (on
// a desktop's platform those the platform starts too, all at once), says
// in Italian on the error output why it cannot start, and shows it in a
// window only on a platform that paints without a thread of its own
// (offscreen), in a window low enough that every fill of it is painted
// where it is asked.
#include <QString>

namespace plat {

// Before the application is made: false when the program has its
// threads; otherwise said as above and true: the program ends (exit 1),
// within seconds whatever it can show (the window closes at its "OK" or
// by itself after a few seconds). With $BRONTESA_SCREENSHOT set (a
// script, a test) the window's picture is saved there and nobody is
// waited for.
bool reportNoThreadsOnScreen(int& argc, char** argv, const QString& program);

} // namespace plat
