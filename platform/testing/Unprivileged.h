#pragma once
// Cases about permissions run as a user the permissions bind. Root reads
// and writes every file, so under root (as CI runs) such a case runs again
// as a program of its own (this test, for this case alone), which drops
// to the unprivileged user "nobody" (group "nogroup", or their usual
// number where the names are missing) where the case asks: the case's
// checks fail the test as they would in place, and a case is never
// skipped for want of such a user. A new program, not a copy of this one:
// a copy of a process with threads running may find a lock held forever.
#include <QStringList>
#include <functional>

namespace plat::testing {

// Whether this process ignores file permissions (root).
bool privileged();

// The unprivileged user's group (nogroup), for a folder it shares with
// this process's files.
unsigned unprivilegedGroup();

// Runs body, a case's checks (QVERIFY and the like), as an unprivileged
// user: in place when this process is one; else the current case runs
// again in a program of its own, which gives the files below each of
// reachable to that user and becomes it here, before body. The current
// test fails when body failed there, or could not run.
void asUnprivileged(const QStringList& reachable, const std::function<void()>& body);

// The rest of the current case as an unprivileged user, as above: true
// where the case goes on (this process is, or has just become, that user);
// false where it ran in a program of its own, its outcome counted: the
// case then returns.
bool goOnUnprivileged(const QStringList& reachable);

} // namespace plat::testing
