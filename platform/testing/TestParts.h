#pragma once
// A test executable run in parts, each its own CTest test with the whole
// time limit (brontesa_test's PARTS): with BRONTESA_TEST_PART=k/n, a run
// that names no test function runs every n-th one from the k-th, in the
// order the class declares them; together the parts run every function.
// Functions named on the command line run as named.
#include "platform/work/Guard.h"

#include <QApplication>
#include <QTest>

namespace plat::testing {

int runPart(QObject* test, int argc, char** argv);

// runPart under the programs' own application, whose hold keeps a window
// whole while its handlers run (as BRONTESA_GUARDED_TEST_MAIN).
template <class TestObject>
int runGuardedPart(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return plat::testing::runPart(&test, argc, argv);
}

} // namespace plat::testing

// As QTEST_MAIN, with the part chosen.
#define BRONTESA_TEST_MAIN_IN_PARTS(TestObject)                                                                       \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return plat::testing::runPart(&tc, argc, argv);                                                                \
    }

// The same through runGuardedPart.
#define BRONTESA_GUARDED_TEST_MAIN_IN_PARTS(TestObject)                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return plat::testing::runGuardedPart<TestObject>(argc, argv);                                                \
    }
