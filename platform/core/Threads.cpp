#include "platform/core/Threads.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {
std::atomic<bool> g_refused{false};
// Every thread the system refused the toolkit (ours are done without).
std::atomic<int> g_refusedThreads{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
// The toolkit's pool asked for a thread the system refused.
std::atomic<bool> g_poolWaitsForGood{false};
std::atomic<int> g_endingCode{0};
}

std::optional<std::thread> newThread(const std::function<void()>& f)
{
    if (g_refused)
        return std::nullopt;
    try {
        return std::thread(f);
    } catch (...) {
        // std::system_error (EAGAIN) or std::bad_alloc.
        return std::nullopt;
    }
}

namespace {

// A thread the system refuses is told by the toolkit on its message
// output, and only there.
std::atomic<int> g_refusedStarts{0};
QtMessageHandler g_previousHandler = nullptr;

void countRefusedStarts(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QThread::start:"))) {
        ++g_refusedStarts;
        ++g_refusedThreads;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Whether a thread can be had now: one made and ended, and waited for
// until the system no longer counts it (a moment after it is joined).
bool threadToBeHad()
{
    return threadsToBeHadAtOnce(1);
}

} // namespace

bool threadsToBeHadAtOnce(int count)
{
    QMutex mutex;
    QWaitCondition changed;
    bool release = false;
    std::vector<pid_t> ids(size_t(std::max(0, count)), 0);
    std::vector<std::thread> made;
    // Each waits until all are made, so that all are alive together.
    for (int i = 0; i < count; ++i) {
        std::optional<std::thread> t = newThread([&, i] {
            QMutexLocker hold(&mutex);
            ids[size_t(i)] = ::gettid();
            changed.wakeAll();
            while (!release)
                changed.wait(&mutex);
        });
        if (!t)
            break;
        made.push_back(std::move(*t));
    }
    {
        QMutexLocker hold(&mutex);
        release = true;
        changed.wakeAll();
    }
    for (std::thread& t : made)
        t.join();
    for (const pid_t id : ids) {
        if (id == 0)
            continue;
        const QByteArray task = "/proc/self/task/" + QByteArray::number(id);
        while (::access(task.constData(), F_OK) == 0)
            QThread::yieldCurrentThread();
    }
    return int(made.size()) == count;
}

bool keepToolkitThreads()
{
    static const bool kept = [] {
        QThreadPool* pool = QThreadPool::globalInstance();
        // A pool thread never ends for want of work: ended, it would be
        // made again when painting next needs it, and could be refused.
        pool->setExpiryTimeout(-1);
        const int wanted = std::clamp(QThread::idealThreadCount(), 1, 2);
        QMutex mutex;
        QWaitCondition changed;
        int running = 0;
        bool release = false;
        watchRefusedThreads();
        const int before = g_refusedStarts;
        int asked = 0;
        // A thread the pool asks for and is refused stays counted as busy
        // for good, and the application's end waits for it: a thread is
        // first had and given back here, and only then asked of the pool.
        // Each waits until all are made, so each is a thread of its own.
        for (; asked < wanted && g_refusedStarts == before && threadToBeHad(); ++asked)
            pool->start([&] {
                QMutexLocker hold(&mutex);
                ++running;
                changed.wakeAll();
                while (!release)
                    changed.wait(&mutex);
                --running;
                changed.wakeAll();
            });
        const int refused = g_refusedStarts - before;
        const int made = asked - refused;
        // Its count keeps the refused one busy for good: the application's
        // end would wait for it (GuardedApplication ends without).
        g_poolWaitsForGood = refused > 0;
        {
            QMutexLocker hold(&mutex);
            while (running < made)
                changed.wait(&mutex);
            release = true;
            changed.wakeAll();
            while (running > 0)
                changed.wait(&mutex);
        }
        // A refused thread stays in the pool's count as busy for good:
        // the limit counts it, so the pool never asks for one more.
        pool->setMaxThreadCount(std::max(1, asked));
        return made > 0;
    }();
    return kept;
}

QString noThreadsText(const QString& program)
{
    return QStringLiteral("%1 non può partire: il sistema non gli concede i thread che gli servono (raggiunto il "
                          "limite di processi o di thread dell'utente, o memoria esaurita), e senza non può aprire "
                          "né disegnare le sue finestre. Chiudere qualche programma o alzare il limite (ulimit -u), "
                          "poi avviarlo di nuovo.")
        .arg(program);
}

bool reportNoThreads(const QString& program)
{
    if (keepToolkitThreads())
        return false;
    std::fprintf(stderr, "%s\n", noThreadsText(program).toUtf8().constData());
    setEndingCode(1);
    return true;
}

void setEndingCode(int code)
{
    g_endingCode = code;
}

int endingCode()
{
    return g_endingCode.load();
}

void watchRefusedThreads()
{
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(countRefusedStarts);
        return true;
    }();
    Q_UNUSED(installed);
}

int threadsRefused()
{
    return g_refusedThreads.load();
}

bool toolkitPoolWaitsForGood()
{
    return g_poolWaitsForGood.load();
}

bool refuseThreads(bool refuse)
{
    return g_refused.exchange(refuse);
}

} // namespace plat
