#pragma once
// Cases about permissions run as a user the permissions bind. Root reads
// and writes every file, so under root (as CI runs) such a case runs again
// as a program of its own (this test, for this case alone), which drops
// to the unprivileged user "nobody" (group "nogroup", or their usual
// number where the names are missing) where the case asks: the case's
// checks fail the test as they would in place, and a case is never
// skipped for want of such a user. A new program, not a copy of this one:
// a copy of a process with threads running may find a lock held forever.
//
// That user may be unable to reach the build tree at all (a checkout in
// root's own 0700 home, or in a mktemp -d folder): the build's programs
// the case starts run from a copy that user reaches, with the build's
// libraries they load beside them, never from the build tree.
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
// reachable to that user, copies the build's programs body starts (by
// their paths in the build tree) where that user reaches them, and
// becomes it here, before body. The current test fails when body failed
// there, or could not run.
void asUnprivileged(const QStringList& reachable, const std::function<void()>& body,
                    const QStringList& programs = {});

// The rest of the current case as an unprivileged user, as above: true
// where the case goes on (this process is, or has just become, that user);
// false where it ran in a program of its own, its outcome counted: the
// case then returns.
bool goOnUnprivileged(const QStringList& reachable, const QStringList& programs = {});

// The build's program at path as this process starts it: the copy made
// for the unprivileged user where this process has become that user,
// else path itself.
QString runnable(const QString& path);

} // namespace plat::testing
