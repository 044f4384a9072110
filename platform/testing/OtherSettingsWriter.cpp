/*
 * Runs a second process that writes a setting and is halted at its first sync by files in a
 * temporary gate folder. The constructor waits for that halt, then starts an inotify watch on the
 * settings folder and a thread that enforces the bound. Test, bound thread and destructor all free
 * the process through release(), which acts once.
 */
#include "platform/testing/OtherSettingsWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace plat::testing {

OtherSettingsWriter::OtherSettingsWriter(const QString& file, const QString& key, const QString& value,
                                         int boundSeconds)
    : m_lockName(QFileInfo(file).fileName() + QStringLiteral(".lock"))
    , m_boundSeconds(boundSeconds)
{
    // Its syncs stop at the gate (the slow disk's shim): the n-th makes
    // sync-n there and waits for via-n.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An existing preload is kept behind the shim, joined by a colon: "a.so" becomes "shim:a.so".
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"),
               QStringLiteral(SLOWSYNC_SHIM) + (preload.isEmpty() ? QString() : QLatin1Char(':') + preload));
    env.insert(QStringLiteral("BRONTESA_SYNC_PAUSA"), m_gate.path());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(SETTINGS_WRITER), {file, key, value});
    m_process.waitForStarted();
    const QString stopped = m_gate.filePath(QStringLiteral("sync-1"));
    const QDeadlineTimer start(std::chrono::seconds{boundSeconds});
    // Ends also when the process dies or the time runs out, so callers should check holding().
    while (!QFile::exists(stopped) && m_process.state() != QProcess::NotRunning && !start.hasExpired())
        QTest::qWait(10);
    // From here on an open of the lock file is another program's.
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0)
        ::inotify_add_watch(m_watch, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), IN_OPEN);
    // Started last, so the bound counts from the halt. release() runs with m_mutex held and must
    // therefore not lock it.
    m_bound = std::thread([this] {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds{m_boundSeconds}, [this] { return m_ending; }))
            release();
    });
}

OtherSettingsWriter::~OtherSettingsWriter()
{
    {
        // Set under the mutex, or the bound thread could miss the wake-up between its check and
        // its sleep.
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_bound.join();
    // Without this a process still halted would sit out the whole wait below.
    release();
    if (!m_process.waitForFinished(60000))
        m_process.kill();
    m_process.waitForFinished();
    if (m_watch >= 0)
        ::close(m_watch);
}

void OtherSettingsWriter::release()
{
    if (m_released.exchange(true))
        return;
    // Through this sync and every later one.
    for (int n = 1; n <= 64; ++n) {
        // Made ahead of need: the second sync finds via-2 already there and does not stop, and so
        // on up to the 64th.
        QFile through(m_gate.filePath(QStringLiteral("via-%1").arg(n)));
        through.open(QIODevice::WriteOnly);
    }
}

bool OtherSettingsWriter::holding() const
{
    return !m_released && m_process.state() != QProcess::NotRunning;
}

bool OtherSettingsWriter::awaitLockTried()
{
    alignas(inotify_event) char buffer[4096];
    while (m_watch >= 0 && holding()) {
        // The descriptor does not block: read gives -1 once the queue is empty. One read may bring
        // several events of differing length; with a len of 16, p moves on by 32 bytes.
        for (ssize_t n; (n = ::read(m_watch, buffer, sizeof buffer)) > 0;)
            for (const char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event on the folder itself has len 0 and carries no name.
                if (event->len && QFile::decodeName(event->name) == m_lockName)
                    return true;
                p += sizeof(inotify_event) + event->len;
            }
        QTest::qWait(10);
    }
    return false;
}

bool OtherSettingsWriter::letGo()
{
    release();
    return m_process.waitForFinished(120000) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

bool addLinesAsAnEditor(const QString& file, const QByteArray& lines)
{
    QFile old(file);
    // The newline keeps the added lines from joining an unfinished last line.
    const QByteArray text = old.open(QIODevice::ReadOnly) ? old.readAll() + '\n' : QByteArray();
    const QString edited = file + QStringLiteral(".modificato");
    QFile f(edited);
    // Flushed before the rename, so whoever opens the name finds the whole text.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text + lines) >= 0 &&
           f.flush() && ::rename(QFile::encodeName(edited).constData(), QFile::encodeName(file).constData()) == 0;
}

} // namespace plat::testing
