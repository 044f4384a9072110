// The files the suite writes from the window's thread (the settings, a
// saved file) are synced off it, as a database's commit is: on a slow
// disk the window goes on turning until the sync is through, and the
// file is then whole on disk.
#include "platform/files/SafeFile.h"
#include "platform/files/Settings.h"
#include "platform/work/DiskWait.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/TestFolder.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace plat;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each row writes, and the file it lands in.
struct Write {
    std::function<void(testing::TestFolder&)> write;
    std::function<QString(testing::TestFolder&)> file;
    QByteArray expected;
};

Write writeOf(const QString& what)
{
    if (what == QLatin1String("settings"))
        return {[](testing::TestFolder&) {
                    SaveSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Prova"), QStringLiteral("lenta"));
                },
                [](testing::TestFolder& f) { return f.settingsFolder() + QStringLiteral("/Tessaro.ini"); },
                "Prova=lenta"};
    return {[](testing::TestFolder& f) {
                QCOMPARE(writeFile(f.file(QStringLiteral("modello.txt")), QByteArray("riga salvata")), QString());
            },
            [](testing::TestFolder& f) { return f.file(QStringLiteral("modello.txt")); }, "riga salvata"};
}

} // namespace

class TstDiskSyncs : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        setDiskSyncSeam({});
    }

    void syncedOffTheWindowsThread_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a setting") << QStringLiteral("settings");
        QTest::newRow("a saved file") << QStringLiteral("file");
    }
    void syncedOffTheWindowsThread()
    {
        QFETCH(QString, what);
        testing::TestFolder folder;
        const Write w = writeOf(what);
        testing::HeldWork sync;
        setDiskSyncSeam([&sync] { sync.hold(); });
        int turnsHeld = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] {
            if (sync.waiting() && ++turnsHeld >= 5)
                sync.go();
        });
        ticking.start(10);
        w.write(folder);
        ticking.stop();
        setDiskSyncSeam({});
        QVERIFY(sync.reached());
        QVERIFY(!sync.onWindowThread());
        QVERIFY2(turnsHeld >= 5, qPrintable(QString::number(turnsHeld)));
        QVERIFY2(contents(w.file(folder)).contains(w.expected), contents(w.file(folder)).constData());
    }
};

QTEST_MAIN(TstDiskSyncs)
#include "tst_disk_syncs.moc"
