// A wait for what never comes ends the test by its own assertion before
// the test's limit, however many rows wait in turn.
#include "platform/testing/Waits.h"

#include <QProcess>
#include <QtTest>

namespace {

// The whole test's limit given to the program that waits, as the build
// gives a test's (its functions' bound is the same).
constexpr int kLimitMs = 45000;
const char* const kChild = "BRONTESA_WAITS_CHILD";

} // namespace

class TestWaits : public QObject {
    Q_OBJECT
private slots:
    // Run by rowsThatNeverComeEndBeforeTheTestsLimit only: four rows,
    // each waiting for what never comes, which waited out a third of the
    // limit each would end past it.
    void neverComing_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 1; row <= 4; ++row)
            QTest::newRow(qPrintable(QStringLiteral("row %1").arg(row))) << row;
    }
    void neverComing()
    {
        if (!qEnvironmentVariableIsSet(kChild))
            QSKIP("run by rowsThatNeverComeEndBeforeTheTestsLimit");
        BRONTESA_WAIT_UNTIL(false, "what never comes");
    }

    void rowsThatNeverComeEndBeforeTheTestsLimit()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
        env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QString::number(kLimitMs));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("neverComing")});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // What the test's runner does at the limit: the program is ended.
        const bool ended = child.waitForFinished(kLimitMs);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QString out = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(ended, qPrintable(QStringLiteral("the rows waited past the test's limit:\n") + out));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(out.count(QStringLiteral("what never comes")), 4);
        QVERIFY2(!out.contains(QStringLiteral("timed out")), qPrintable(out));
    }
};

QTEST_MAIN(TestWaits)
#include "tst_waits.moc"
