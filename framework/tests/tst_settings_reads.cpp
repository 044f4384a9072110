// A read of the settings never waits on a write of them, this program's
// or another's. Another program of the suite writes the settings file
// through Qt's settings store and stops in its sync, holding the file's
// lock (a slow disk): this program's own write aside waits for that lock,
// and an editor saves the file meanwhile. Then the other program's value lands and this program's write sits in
// its sync, held here at a seam (this program's own fsync and fdatasync,
// which stand before the system's). Through both the window's thread opens
// a connection as a screen does and reads settings of every kind; each
// hold has a bound, so a read that waited for it ends past the bound and
// fails.
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/files/Settings.h"
#include "platform/testing/OtherSettingsWriter.h"
#include "platform/testing/TestFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kBoundSeconds = 15;

// The seam: while closed, the first sync of a settings file asked off the
// window's thread waits until it opens again, or until the bound passes.
struct SyncHold {
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray folder; // the settings folder; empty: nothing is held
    bool closed = false;
    bool holding = false;
    bool pastBound = false;

    void hold(int fd)
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        char path[4096];
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), path,
                                     sizeof path - 1);
        std::unique_lock lock(mutex);
        if (!closed || holding || n <= 0 || !QByteArray(path, int(n)).startsWith(folder))
            return;
        holding = true;
        changed.notify_all();
        if (!changed.wait_for(lock, std::chrono::seconds{kBoundSeconds}, [this] { return !closed; }))
            pastBound = true;
    }
    void close(const QString& settings)
    {
        const std::lock_guard lock(mutex);
        folder = QFile::encodeName(settings);
        closed = true;
        holding = false;
        pastBound = false;
    }
    // Waits until a write is in its sync, the window's events let through
    // meanwhile (the write aside starts at a turn of the event loop).
    bool awaitHeld()
    {
        const QDeadlineTimer deadline(std::chrono::seconds{4 * kBoundSeconds});
        while (!deadline.hasExpired()) {
            {
                std::unique_lock lock(mutex);
                if (changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return holding; }))
                    return true;
            }
            QCoreApplication::processEvents();
        }
        return false;
    }
    // The write still sits in its sync.
    bool stillHeld()
    {
        const std::lock_guard lock(mutex);
        return closed && holding && !pastBound;
    }
    void open()
    {
        const std::lock_guard lock(mutex);
        closed = false;
        changed.notify_all();
    }
};

SyncHold g_hold;

int syncThrough(const char* name, int fd)
{
    g_hold.hold(fd);
    using Fn = int (*)(int);
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name))(fd);
}

} // namespace

extern "C" int fsync(int fd)
{
    return syncThrough("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return syncThrough("fdatasync", fd);
}

class TstSettingsReads : public QObject {
    Q_OBJECT

    // What the window's thread reads of kind read.
    static QString readOf(const QString& read)
    {
        const QString app = plat::kAppName;
        if (read == QLatin1String("connection")) {
            Datovia::DataAccess data;
            data.Connect();
            return data.ReadValue(QStringLiteral("select 'connected'")).toString();
        }
        if (read == QLatin1String("stored"))
            return plat::GetSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome"));
        if (read == QLatin1String("written"))
            return plat::GetSetting(app, QStringLiteral("Guida"), QStringLiteral("Clienti"));
        if (read == QLatin1String("other's"))
            return plat::GetSetting(app, QStringLiteral("Altro"), QStringLiteral("Valore"), QStringLiteral("(nessuno)"));
        if (read == QLatin1String("editor's"))
            return plat::GetSetting(app, QStringLiteral("Editor"), QStringLiteral("Nota"), QStringLiteral("(nessuno)"));
        if (read == QLatin1String("absent"))
            return plat::GetSetting(app, QStringLiteral("Operatore"), QStringLiteral("Cognome"),
                                    QStringLiteral("(nessuno)"));
        if (read == QLatin1String("stored again")) {
            const int syncs = plat::settingsSyncs();
            plat::SaveSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome"), QStringLiteral("Rossi"));
            return plat::settingsSyncs() == syncs ? QStringLiteral("nessuna scrittura") : QStringLiteral("scritto");
        }
        if (read == QLatin1String("kept again")) {
            plat::SaveSettingLater(app, QStringLiteral("Guida"), QStringLiteral("Fornitori"),
                                   QStringLiteral("fornitori.htm"));
            return plat::GetSetting(app, QStringLiteral("Guida"), QStringLiteral("Fornitori"));
        }
        return plat::HasSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome")) ? QStringLiteral("sì")
                                                                                         : QStringLiteral("no");
    }

private slots:
    void readsWhileWritesWait_data()
    {
        QTest::addColumn<QString>("read");
        // While the other program holds the lock, and once its value landed.
        QTest::addColumn<QString>("whileHeld");
        QTest::addColumn<QString>("whileSyncing");
        QTest::newRow("a screen's connection") << "connection" << "connected" << "connected";
        QTest::newRow("a setting stored before") << "stored" << "Rossi" << "Rossi";
        QTest::newRow("the page being written") << "written" << "clienti.htm" << "clienti.htm";
        QTest::newRow("the other program's value") << "other's" << "(nessuno)" << "scritto dall'altro programma";
        QTest::newRow("a value an editor saved") << "editor's" << "salvata a mano" << "salvata a mano";
        QTest::newRow("a setting never stored") << "absent" << "(nessuno)" << "(nessuno)";
        QTest::newRow("whether a setting is there") << "has" << "sì" << "sì";
        QTest::newRow("a value stored again unchanged") << "stored again" << "nessuna scrittura"
                                                        << "nessuna scrittura";
        QTest::newRow("another page kept") << "kept again" << "fornitori.htm" << "fornitori.htm";
    }
    void readsWhileWritesWait()
    {
        QFETCH(QString, read);
        QFETCH(QString, whileHeld);
        QFETCH(QString, whileSyncing);
        plat::testing::TestFolder folder;
        const Datovia::QuietHeartbeat quiet;
        const QString app = plat::kAppName;
        const QString file = QDir(folder.settingsFolder()).filePath(app + QStringLiteral(".ini"));
        plat::SaveSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome"), QStringLiteral("Rossi"));

        plat::testing::OtherSettingsWriter other(file, QStringLiteral("Altro/Valore"),
                                                 QStringLiteral("scritto dall'altro programma"), kBoundSeconds);
        QVERIFY(other.holding());
        plat::SaveSettingLater(app, QStringLiteral("Guida"), QStringLiteral("Clienti"), QStringLiteral("clienti.htm"));
        QVERIFY(other.awaitLockTried());
        // This program's write waits for the other's lock, and the file
        // is no longer the one read: the window's thread reads on.
        QVERIFY(plat::testing::addLinesAsAnEditor(file, "[Editor]\nNota=salvata a mano\n"));
        QString got = readOf(read);
        QVERIFY2(other.holding(), "the read waited for the other program's lock");
        QCOMPARE(got, whileHeld);

        g_hold.close(folder.settingsFolder());
        QVERIFY(other.letGo());
        QVERIFY(g_hold.awaitHeld());
        // The other's value is in the file, this program's write sits in
        // its sync.
        got = readOf(read);
        QVERIFY2(g_hold.stillHeld(), "the read waited for this program's write");
        g_hold.open();
        QCOMPARE(got, whileSyncing);

        // Every write ends whole, and the file holds each value.
        plat::writeLaterSettings();
        QFile::copy(file, file + QStringLiteral(".letto"));
        const QSettings written(file + QStringLiteral(".letto"), QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("Guida/Clienti")).toString(), QStringLiteral("clienti.htm"));
        QCOMPARE(written.value(QStringLiteral("Operatore/Nome")).toString(), QStringLiteral("Rossi"));
        QCOMPARE(written.value(QStringLiteral("Altro/Valore")).toString(),
                 QStringLiteral("scritto dall'altro programma"));
        QCOMPARE(written.value(QStringLiteral("Editor/Nota")).toString(), QStringLiteral("salvata a mano"));
        QCOMPARE(plat::GetSetting(app, QStringLiteral("Guida"), QStringLiteral("Clienti")),
                 QStringLiteral("clienti.htm"));
        QCOMPARE(plat::GetSetting(app, QStringLiteral("Altro"), QStringLiteral("Valore")),
                 QStringLiteral("scritto dall'altro programma"));
    }
};

QTEST_MAIN(TstSettingsReads)
#include "tst_settings_reads.moc"
