#pragma once
// Cases about permissions run as a user the permissions bind. Root reads
// and writes every file, so under root (as CI runs) such a case runs in a
// child process that drops to the unprivileged user "nobody" (group
// "nogroup", or their usual number where the names are missing): the
// case's checks fail the test as they would in place, and a case is never
// skipped for want of such a user.
#include <QStringList>
#include <functional>

namespace plat::testing {

// Whether this process ignores file permissions (root).
bool privileged();

// The unprivileged user's group (nogroup), for a folder it shares with
// this process's files.
unsigned unprivilegedGroup();

// Runs body, a case's checks (QVERIFY and the like), as an unprivileged
// user: in place when this process is one, else in a child process of
// that user, after the files below each of reachable are given to it.
// The current test fails when body failed, or could not run.
void asUnprivileged(const QStringList& reachable, const std::function<void()>& body);

} // namespace plat::testing
