// A read of the settings never waits on a write of them. The help page a
// screen keeps is written aside, on a thread of its own, and on a slow
// disk that write sits in its sync for seconds: held here at a seam (this
// program's own fsync and fdatasync, which stand before the system's) in
// the sync of the settings folder's files, while the window's thread
// opens a connection as a screen does and reads settings of every kind.
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/files/Settings.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Waits.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The seam: while closed, the first sync of a settings file asked off the
// window's thread waits until it opens again.
struct SyncHold {
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray folder; // the settings folder; empty: nothing is held
    bool closed = false;
    bool holding = false;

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
        changed.wait(lock, [this] { return !closed; });
    }
    void close(const QString& settings)
    {
        const std::lock_guard lock(mutex);
        folder = QFile::encodeName(settings);
        closed = true;
        holding = false;
    }
    // Waits until a write is in its sync, the window's events let through
    // meanwhile (the write aside starts at a turn of the event loop);
    // false when none came to it within the last guard.
    bool awaitHeld()
    {
        return plat::testing::waitUntil([this] {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return holding; });
        });
    }
    void open()
    {
        const std::lock_guard lock(mutex);
        closed = false;
        changed.notify_all();
    }
};

SyncHold g_hold;

// A read on the window's thread, bounded: should it wait on the write
// held in its sync, the hold is opened once the bound is past, so the
// read comes back and the test fails on its own word, never by hanging.
// The bound is far beyond what any read takes, and leaves every row its
// turn within the test's time.
class BoundedRead {
public:
    BoundedRead()
        : m_watch([this] {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, std::chrono::milliseconds(plat::testing::lastGuardMs() / 5),
                                   [this] { return m_back; }))
                return;
            m_waited = true;
            lock.unlock();
            g_hold.open();
        })
    {
    }
    ~BoundedRead() { back(); }
    BoundedRead(const BoundedRead&) = delete;
    BoundedRead& operator=(const BoundedRead&) = delete;

    // The read is back: whether it came back on its own, the write still
    // held in its sync.
    bool back()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_back = true;
        }
        m_changed.notify_all();
        if (m_watch.joinable())
            m_watch.join();
        return !m_waited;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_back = false;
    bool m_waited = false;
    std::thread m_watch;
};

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
private slots:
    void readsWhileAWriteSyncs_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a screen's connection") << "connection" << "connected";
        QTest::newRow("a setting stored before") << "stored" << "Rossi";
        QTest::newRow("the page being written") << "written" << "clienti.htm";
        QTest::newRow("a setting never stored") << "absent" << "(nessuno)";
        QTest::newRow("whether a setting is there") << "has" << "sì";
    }
    void readsWhileAWriteSyncs()
    {
        QFETCH(QString, read);
        QFETCH(QString, expected);
        plat::testing::TestFolder folder;
        const Datovia::QuietHeartbeat quiet;
        const QString app = plat::kAppName;
        plat::SaveSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome"), QStringLiteral("Rossi"));

        g_hold.close(folder.settingsFolder());
        plat::SaveSettingLater(app, QStringLiteral("Guida"), QStringLiteral("Clienti"), QStringLiteral("clienti.htm"));
        QVERIFY2(g_hold.awaitHeld(), "the write kept for later never came to its sync off the window's thread");

        // The write sits in its sync: the window's thread reads on.
        QString got;
        BoundedRead bound;
        if (read == QLatin1String("connection")) {
            Datovia::DataAccess data;
            data.Connect();
            got = data.ReadValue(QStringLiteral("select 'connected'")).toString();
        } else if (read == QLatin1String("stored"))
            got = plat::GetSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome"));
        else if (read == QLatin1String("written"))
            got = plat::GetSetting(app, QStringLiteral("Guida"), QStringLiteral("Clienti"));
        else if (read == QLatin1String("absent"))
            got = plat::GetSetting(app, QStringLiteral("Operatore"), QStringLiteral("Cognome"),
                                   QStringLiteral("(nessuno)"));
        else
            got = plat::HasSetting(app, QStringLiteral("Operatore"), QStringLiteral("Nome")) ? QStringLiteral("sì")
                                                                                            : QStringLiteral("no");
        const bool readAlone = bound.back();
        g_hold.open();
        QVERIFY2(readAlone, "the read waited for the write of the settings held in its sync");
        QCOMPARE(got, expected);

        // The write ends whole, and is what the file holds.
        plat::writeLaterSettings();
        const QSettings file(QDir(folder.settingsFolder()).filePath(app + QStringLiteral(".ini")),
                             QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Guida/Clienti")).toString(), QStringLiteral("clienti.htm"));
        QCOMPARE(file.value(QStringLiteral("Operatore/Nome")).toString(), QStringLiteral("Rossi"));
        QCOMPARE(plat::GetSetting(app, QStringLiteral("Guida"), QStringLiteral("Clienti")),
                 QStringLiteral("clienti.htm"));
    }
};

QTEST_MAIN(TstSettingsReads)
#include "tst_settings_reads.moc"
