#include "platform/BusyWait.h"

#include "platform/LongWork.h"
#include "platform/ProgramFolder.h"
#include "platform/SideFiles.h"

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
        // The retry at which a copy was last seen: the wait's own time
        // counts from there.
        thread_local QHash<sqlite3*, int> copySeen;
        if (copySeen.size() > 64)
            copySeen.clear();
        if (count == 0)
            copySeen.remove(db);
        if (copyGoesOn(db))
            copySeen.insert(db, count);
        else if (qint64(count - copySeen.value(db, 0)) * kSliceMs >= timeoutMs)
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
    // bar says so from the start. Its time is not the statement's: once
    // the copy ends, the statement has its whole time again (another
    // workstation's commit queued behind the copy comes first).
    const auto inTime = [&] {
        const bool copy = copyGoesOn(db);
        if (copy != mine->forCopy && mine->work)
            mine->work->setText(copy ? kCopyText : kWaitText);
        mine->forCopy = copy;
        if (copy)
            mine->clock.restart();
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
    // Named as the side file is, as programs of earlier builds look for it.
    return realPath(database) + QStringLiteral(".copia-in-corso");
}

CopyUnderWay::CopyUnderWay(const QString& database)
    : m_path(copyUnderWayFile(database))
{
    // Said on the database file itself, which every name of it meets...
    lockDatabase(database, DatabaseByte::Copy, false, m_byte);
    // ...and through the notice, never through a link put in its place.
    const SideFile notice = openSideFile(m_path, true);
    m_fd = notice.fd;
    if (m_fd < 0)
        return;
    if (notice.made)
        shareLike(m_fd, realPath(database));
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
    unlockDatabase(m_byte);
}

bool copyUnderWay(const QString& database)
{
    if (databaseLocked(database, DatabaseByte::Copy))
        return true;
    // A copy by an earlier build says so through the notice only.
    const SideFile notice = openSideFile(copyUnderWayFile(database), false);
    if (notice.fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(notice.fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(notice.fd);
    return held;
}

} // namespace plat
