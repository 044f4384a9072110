#pragma once
// Every program of the suite opens windows: without a screen to open them
// on, the toolkit would end the program with its own English abort. The
// screen is looked for before the application is made, and what is
// missing is said in Italian, with how to run the program without one.
#include <QString>

namespace plat {

// What keeps program from opening its windows with these arguments and
// this environment; empty when nothing does (a reachable X display, or a
// platform that needs none, such as offscreen).
QString missingDisplay(int argc, char** argv, const QString& program);

// Says so on the error output; true when the program must end (exit 1).
bool reportMissingDisplay(int argc, char** argv, const QString& program);

// The platform the toolkit tries first with these arguments and this
// environment ("xcb" when none is named), without its options.
QString firstPlatform(int argc, char** argv);

} // namespace plat
