#pragma once
// A test waits for what the program does (a signal, a counter, a state
// reached), never for a time a slow or crowded machine can miss: the
// event loop turns until it comes, however long that takes. Only a last
// guard ends a wait that never ends, so the test fails by its own
// assertion, naming what did not come, before its time limit cuts it.
#include <QTest>

#include <functional>

namespace plat::testing {

// The last guard of a wait: a third of the test function's own time
// limit (QTEST_FUNCTION_TIMEOUT, which the build sets to the test's and
// scales for slow disks and sanitizers), five minutes' third without one,
// and never past four fifths of that limit counted from the program's
// start, however many rows waited before.
int lastGuardMs();

// Turns the event loop (deferred deletes included) until reached()
// holds; false only when it still does not past the last guard.
[[nodiscard]] bool waitUntil(const std::function<bool()>& reached);

} // namespace plat::testing

// Fails the current test, naming what never came (what, a C string
// made once the wait is over), unless cond comes to hold.
#define BRONTESA_WAIT_UNTIL(cond, what)                                                                        \
    do {                                                                                                       \
        if (!plat::testing::waitUntil([&] { return bool(cond); }))                                             \
            QFAIL(what);                                                                                       \
    } while (false)

// Waits until actual equals expected; fails as QCOMPARE does, showing
// both, when it never does.
#define BRONTESA_WAIT_COMPARE(actual, expected)                                                                \
    do {                                                                                                       \
        (void)plat::testing::waitUntil([&] { return (actual) == (expected); });                                 \
        QCOMPARE(actual, expected);                                                                            \
    } while (false)
