#pragma once
// A program a test started, waited for within a bound the test measures:
// what it reached, and whether it ended at all (killed past the bound).
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace plat::testing {

struct ChildRun {
    bool ended = false;
    int code = -1; // -1: it crashed, or was killed past the bound
    qint64 ms = 0; // from its start (or the clock's mark) to its end
    QString out, err;
};

// Waits for child until waitMs after started (the clock's elapsed when it
// was started; a clock not running: from now).
ChildRun finishChild(QProcess& child, int waitMs, const QElapsedTimer& clock = {}, qint64 started = 0);

} // namespace plat::testing
