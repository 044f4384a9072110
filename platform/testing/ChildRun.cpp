/*
 * Waits for a child process within what is left of its time, kills it if it overruns, then
 * collects its exit code and output.
 */
#include "platform/testing/ChildRun.h"

#include <algorithm>

namespace plat::testing {

ChildRun finishChild(QProcess& child, int waitMs, const QElapsedTimer& clock, qint64 started)
{
    QElapsedTimer own;
    own.start();
    const QElapsedTimer& since = clock.isValid() ? clock : own;
    const qint64 from = clock.isValid() ? started : 0;
    ChildRun r;
    // With waitMs 500, a start at 1000 and the clock now at 1200, 300 ms are left. The floor of 0
    // matters: a negative wait would have no limit.
    const qint64 left = std::max<qint64>(0, waitMs - (since.elapsed() - from));
    r.ended = child.state() == QProcess::NotRunning || child.waitForFinished(int(left));
    r.ms = since.elapsed() - from;
    if (!r.ended) {
        child.kill();
        child.waitForFinished();
    }
    r.code = r.ended && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    r.out = QString::fromLocal8Bit(child.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(child.readAllStandardError());
    return r;
}

} // namespace plat::testing
