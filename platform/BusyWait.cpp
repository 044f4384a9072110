#include "platform/BusyWait.h"

#include "platform/LongWork.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

// The retries' spacing: short enough that the window paints between them.
constexpr int kSliceMs = 10;

// Each connection's timeout; connections of other threads read it too.
std::mutex& timeoutsMutex()
{
    static std::mutex m;
    return m;
}
QHash<sqlite3*, int>& timeouts()
{
    static QHash<sqlite3*, int> all;
    return all;
}

struct Wait {
    QElapsedTimer clock;
    bool forCopy = false; // waiting for a copy's end
    bool inside = false; // the handler runs, and may be letting events through
    // The wait's own long work, when no other was under way; it ends with
    // the statement that waited.
    std::unique_ptr<LongWork> work;
};

// Waits under way on the window's thread, by connection.
QHash<sqlite3*, Wait*>& waits()
{
    static QHash<sqlite3*, Wait*> all;
    return all;
}

bool onWindowThread()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

void endWait(sqlite3* db)
{
    Wait* wait = waits().value(db);
    if (!wait || wait->inside)
        return;
    // Long work ends in the order it began: a work begun since, through
    // the events this one let through, ends first.
    if (wait->work && LongWork::current() != wait->work.get())
        return;
    waits().remove(db);
    delete wait;
}

// The statement that waited has ended, however it ended.
int statementEnded(unsigned type, void* context, void*, void*)
{
    if (type == SQLITE_TRACE_PROFILE && onWindowThread() && !waits().isEmpty())
        endWait(static_cast<sqlite3*>(context));
    return 0;
}

// A wait met while a statement was being prepared has no end of its own:
// it ends once the window's events run again outside it.
void endLater(sqlite3* db, Wait* wait)
{
    QTimer::singleShot(50, qApp, [db, wait] {
        if (waits().value(db) != wait)
            return;
        endWait(db);
        if (waits().value(db) == wait)
            endLater(db, wait);
    });
}

const QString kWaitText = QStringLiteral("In attesa che l'altra postazione liberi il database...");
const QString kCopyText = QStringLiteral("Copia di sicurezza del database in corso: al suo termine si prosegue...");

// Whether a copy holds db's database now; asked at most every 250 ms.
bool copyGoesOn(sqlite3* db)
{
    struct Asked {
        QElapsedTimer clock;
        bool answer = false;
    };
    thread_local QHash<sqlite3*, Asked> asked;
    if (asked.size() > 64 && !asked.contains(db))
        asked.clear();
    Asked& a = asked[db];
    if (!a.clock.isValid() || a.clock.elapsed() >= 250) {
        const char* file = sqlite3_db_filename(db, "main");
        a.answer = file && *file && copyUnderWay(QString::fromUtf8(file));
        a.clock.start();
    }
    return a.answer;
}

bool nestedInOtherWait(sqlite3* db)
{
    const char* mine = sqlite3_db_filename(db, "main");
    for (auto it = waits().cbegin(); it != waits().cend(); ++it) {
        if (it.key() == db || !it.value()->inside)
            continue;
        const char* theirs = sqlite3_db_filename(it.key(), "main");
        if (mine && theirs && qstrcmp(mine, theirs) == 0)
            return true;
    }
    return false;
}

int busy(void* context, int count)
{
    auto* db = static_cast<sqlite3*>(context);
    int timeoutMs = 0;
    {
        const std::lock_guard<std::mutex> hold(timeoutsMutex());
        timeoutMs = timeouts().value(db);
    }
    if (timeoutMs <= 0)
        return 0;
    if (!onWindowThread()) {
        if (qint64(count) * kSliceMs >= timeoutMs && !copyGoesOn(db))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        return 1;
    }
    // A statement reached through the events another one's wait lets
    // through (a timer's) may be kept out by that one's own lock: it
    // fails at once, rather than stop the wait it is nested in.
    if (nestedInOtherWait(db))
        return 0;
    Wait*& wait = waits()[db];
    if (!wait) {
        wait = new Wait;
        wait->clock.start();
        endLater(db, wait);
    } else if (count == 0) {
        // Another lock of the same statement: its own timeout.
        wait->clock.restart();
    }
    Wait* const mine = wait;
    // A copy that holds the database is waited for to its end, and the
    // bar says so from the start.
    const auto inTime = [&] {
        const bool copy = copyGoesOn(db);
        if (copy && !mine->forCopy && mine->work)
            mine->work->setText(kCopyText);
        mine->forCopy = copy;
        return copy || mine->clock.elapsed() < timeoutMs;
    };
    if (!inTime())
        return 0;
    if (!mine->work && !LongWork::current())
        mine->work = std::make_unique<LongWork>(workWindow(), mine->forCopy ? kCopyText : kWaitText);
    mine->inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    const bool goOn = LongWork::keepGoing();
    mine->inside = false;
    return goOn && inTime() ? 1 : 0;
}

} // namespace

void waitWhenBusy(sqlite3* db, int timeoutMs)
{
    if (!db)
        return;
    {
        const std::lock_guard<std::mutex> hold(timeoutsMutex());
        timeouts().insert(db, std::max(0, timeoutMs));
    }
    sqlite3_busy_handler(db, busy, db);
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, statementEnded, db);
}

bool waitingWhenBusy(sqlite3* db)
{
    const Wait* wait = onWindowThread() ? waits().value(db) : nullptr;
    return wait && wait->inside;
}

QString copyUnderWayFile(const QString& database)
{
    // Named as the side file is: one database reached by two names has one.
    return realPath(database) + QStringLiteral(".copia-in-corso");
}

CopyUnderWay::CopyUnderWay(const QString& database)
    : m_path(copyUnderWayFile(database))
{
    const QByteArray name = QFile::encodeName(m_path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    if (m_fd < 0)
        return;
    // Shared: two copies at once (a scheduled one and the user's) both say so.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_SETLK, &lock) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CopyUnderWay::~CopyUnderWay()
{
    // The file stays, unlocked: removing it could hide another copy's lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool copyUnderWay(const QString& database)
{
    const QByteArray name = QFile::encodeName(copyUnderWayFile(database));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace plat
