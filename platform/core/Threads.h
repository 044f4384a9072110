#pragma once
// A thread of its own for work, or none when the system refuses one (a
// user's or a container's limit on threads, no memory): the caller then
// does the work where it is. Never throws.
#include <QString>

#include <functional>
#include <optional>
#include <thread>

namespace plat {

// f started on a new thread; empty when none could be had (f not run).
std::optional<std::thread> newThread(const std::function<void()>& f);

// Whether count threads can be had at once now: all made and alive
// together, then ended, and waited for until the system no longer counts
// them.
bool threadsToBeHadAtOnce(int count);

// The toolkit's own pool (it splits big fills, image scaling and
// conversions over it, then waits) given its threads now, kept for the
// whole run, and never asked for another: a thread refused later can no
// longer make painting wait for good. False when not one could be had:
// the toolkit cannot paint then.
bool keepToolkitThreads();
// Says on the error output, in Italian, that program cannot start for want
// of threads; true when it must end (exit 1). Before or after the
// application is made. (The programs say it on screen too where that needs
// no thread: system/NoThreads.h.)
bool reportNoThreads(const QString& program);
// What it says.
QString noThreadsText(const QString& program);

// From now on, every thread the system refuses the toolkit (told on its
// message output) is counted, for the program's whole run.
void watchRefusedThreads();
// The threads the system refused the toolkit so far (once watched; those
// newThread asks for are done without, never waited for). Safe to read in
// a signal handler.
int threadsRefused();
// Whether the toolkit's pool was refused a thread it asked for: its count
// keeps that thread busy for good, and the application's end, which
// waits for the pool, would never come.
bool toolkitPoolWaitsForGood();

// The code the program ends with, once it knows (0 until then): where its
// end must skip the toolkit's wait for its pool, it ends with this.
void setEndingCode(int code);
int endingCode();

// Tests: while set, no thread can be had, as when the system refuses one.
// Returns the previous setting.
bool refuseThreads(bool refuse);

} // namespace plat
