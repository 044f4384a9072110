#include "platform/testing/TestParts.h"

#include <QMetaMethod>
#include <QStringList>

namespace plat::testing {

namespace {

// The test functions of test, as QtTest finds them: its private slots that
// take nothing and return nothing, but the set-up and clean-up ones and
// the data tables.
// The part asked for: {k, n}, or {0, 0} when none.
std::pair<int, int> partAsked()
{
    const QStringList part = QString::fromLatin1(qgetenv("BRONTESA_TEST_PART")).split(QLatin1Char('/'));
    const int k = part.value(0).toInt(), n = part.value(1).toInt();
    return k >= 1 && k <= n ? std::pair{k, n} : std::pair{0, 0};
}

QStringList testFunctions(const QObject* test)
{
    static const QStringList kNotTests = {QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
                                          QStringLiteral("cleanupTestCase"), QStringLiteral("init"),
                                          QStringLiteral("cleanup")};
    QStringList found;
    const QMetaObject* meta = test->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0 ||
            m.returnMetaType() != QMetaType::fromType<void>() || kNotTests.contains(name) ||
            name.endsWith(QLatin1String("_data")))
            continue;
        found << name;
    }
    return found;
}

} // namespace

bool rowInPart(int index)
{
    const auto [k, n] = partAsked();
    return n == 0 || index % n == k - 1;
}

int runPart(QObject* test, int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QStringList functions = testFunctions(test);
    const QStringList part = QString::fromLatin1(qgetenv("BRONTESA_TEST_PART")).split(QLatin1Char('/'));
    bool named = false;
    for (const QString& arg : args.mid(1))
        named = named || functions.contains(arg.section(QLatin1Char(':'), 0, 0));
    const int k = part.value(0).toInt(), n = part.value(1).toInt();
    // A part with no function of its own has nothing to run.
    if (!named && n > 0 && k > functions.size())
        return 0;
    if (!named && n > 0 && k >= 1 && k <= n)
        for (int i = k - 1; i < functions.size(); i += n)
            args << functions[i];
    return QTest::qExec(test, args);
}

} // namespace plat::testing
