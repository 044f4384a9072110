// The program's end never waits for good on its settings write: another
// program holding the settings file's lock, or a pipe (or a link to one)
// in the lock file's place, and a close still ends the program within
// seconds. The setting it could not write is said on the error output,
// kept beside the file and written at the next start. Each program runs
// in a process of its own (the end is a process's).
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/testing/ChildRun.h"
#include "platform/testing/OtherSettingsWriter.h"
#include "platform/testing/TestFolder.h"
#include "platform/work/Guard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

using namespace plat;

namespace {

const QString kSection = QStringLiteral("Guida");
const QString kKey = QStringLiteral("Clienti");
const QString kValue = QStringLiteral("clienti.htm");

// The program in the child process: a setting kept for later as a screen
// keeps its help page, then the window closed at once ("end"); or a plain
// start that reads it and ends after a few turns of its loop ("start").
int runProgram(int argc, char** argv, const QString& mode)
{
    GuardedApplication app(argc, argv);
    if (mode == QLatin1String("save")) {
        // A setting the caller waits for: told when it cannot be written.
        try {
            SaveSetting(kAppName, kSection, kKey, kValue);
            std::printf("saved\n");
        } catch (const RuntimeError& e) {
            std::printf("told %s\n", qPrintable(e.description()));
        }
        return 0;
    }
    if (mode == QLatin1String("end"))
        SaveSettingLater(kAppName, kSection, kKey, kValue);
    else
        std::printf("read %s\n", qPrintable(GetSetting(kAppName, kSection, kKey)));
    std::fflush(stdout);
    QTimer::singleShot(mode == QLatin1String("end") ? 0 : 500, &app, &QCoreApplication::quit);
    return app.exec();
}

int scale()
{
    return std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE"));
}

// Bound: far past the seconds an end takes on a loaded machine, far short
// of the store's own wait for a lock it finds held (its 30 s, then again).
testing::ChildRun run(const QString& mode, int boundMs = 25000 * scale())
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program"), mode});
    return testing::finishChild(child, boundMs);
}

// The value at key in the settings file at path, as the store reads it
// (a copy read, so that no store touches the file's lock).
QString storedIn(const QString& path)
{
    const QString copy = path + QStringLiteral(".letto");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return {};
    const QSettings s(copy, QSettings::IniFormat);
    return s.value(kSection + QLatin1Char('/') + kKey).toString();
}

void blockers()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("the lock held by another program") << "held";
    QTest::newRow("a pipe as the lock file") << "pipe";
    QTest::newRow("a link to a pipe as the lock file") << "link";
}

// What stands in the lock file's place: another program's lock, held far
// longer than this test; a pipe; a link to one.
void block(const QString& blocker, const testing::TestFolder& folder, const QString& file,
           std::optional<testing::OtherSettingsWriter>& other)
{
    const QString lock = file + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(folder.settingsFolder()));
    if (blocker == QLatin1String("held")) {
        other.emplace(file, QStringLiteral("Altro/Valore"), QStringLiteral("dell'altro"), 600 * scale());
        QVERIFY(other->holding());
        return;
    }
    const QString pipe = blocker == QLatin1String("pipe") ? lock : folder.file(QStringLiteral("tubo"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    if (pipe != lock)
        QVERIFY(QFile::link(pipe, lock));
}

} // namespace

class TstSettingsEnd : public QObject {
    Q_OBJECT

private slots:
    void endsWithinSecondsKeepingTheSetting_data() { blockers(); }
    void endsWithinSecondsKeepingTheSetting()
    {
        QFETCH(QString, blocker);
        testing::TestFolder folder;
        const QString file = QDir(folder.settingsFolder()).filePath(kAppName + QStringLiteral(".ini"));
        const QString lock = file + QStringLiteral(".lock");
        std::optional<testing::OtherSettingsWriter> other;
        block(blocker, folder, file, other);
        if (QTest::currentTestFailed())
            return;

        const testing::ChildRun ended = run(QStringLiteral("end"));
        QVERIFY2(ended.ended, qPrintable(QStringLiteral("the program did not end within %1 s of its close\n%2")
                                             .arg(25 * scale())
                                             .arg(ended.err.right(4000))));
        qInfo("ended in %lld ms", ended.ms);
        QCOMPARE(ended.code, 0);
        if (other)
            QVERIFY2(other->holding(), "the other program let go before the end");
        // Told, and kept for the next start.
        QVERIFY2(ended.err.contains(QStringLiteral("Impostazioni non salvate")) &&
                     ended.err.contains(QStringLiteral("prossimo avvio")),
                 qPrintable(ended.err.right(4000)));
        QVERIFY2(storedIn(file).isEmpty(), "written through the blocker");
        QCOMPARE(storedIn(file + QStringLiteral(".pending")), kValue);

        // The blocker gone, the next start finds the setting and writes it.
        if (other)
            QVERIFY(other->letGo());
        else
            QVERIFY(QFile::remove(lock));
        const testing::ChildRun next = run(QStringLiteral("start"));
        QVERIFY2(next.ended && next.code == 0, qPrintable(next.err.right(4000)));
        QVERIFY2(next.out.contains(QStringLiteral("read ") + kValue), qPrintable(next.out));
        QCOMPARE(storedIn(file), kValue);
        QVERIFY(!QFile::exists(file + QStringLiteral(".pending")));
        if (other) {
            const QSettings s(file + QStringLiteral(".letto"), QSettings::IniFormat);
            QCOMPARE(s.value(QStringLiteral("Altro/Valore")).toString(), QStringLiteral("dell'altro"));
        }
    }

    void aWaitedSettingIsToldWithinSeconds_data() { blockers(); }
    // A setting its caller waits for (a screen's "Salva" of its options)
    // is told as not written within seconds, naming what holds the file.
    void aWaitedSettingIsToldWithinSeconds()
    {
        QFETCH(QString, blocker);
        testing::TestFolder folder;
        const QString file = QDir(folder.settingsFolder()).filePath(kAppName + QStringLiteral(".ini"));
        std::optional<testing::OtherSettingsWriter> other;
        block(blocker, folder, file, other);
        if (QTest::currentTestFailed())
            return;
        const testing::ChildRun saved = run(QStringLiteral("save"));
        QVERIFY2(saved.ended, qPrintable(QStringLiteral("the save was not told within %1 s\n%2")
                                             .arg(25 * scale())
                                             .arg(saved.err.right(4000))));
        QVERIFY2(saved.out.contains(QStringLiteral("told Impossibile salvare le impostazioni")) &&
                     saved.out.contains(QStringLiteral(".lock")),
                 qPrintable(saved.out + saved.err.right(2000)));
        QVERIFY2(storedIn(file).isEmpty(), "written through the blocker");
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    TstSettingsEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_end.moc"
