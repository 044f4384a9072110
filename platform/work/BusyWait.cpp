// The waits BusyWait.h declares: a statement's retries while another
// workstation holds the database, and a sync the window waits for
// (DiskWait.h). The action they belong to is UserAction.cpp's; the
// notice of a copy under way, CopyUnderWay.cpp's.
#include "platform/work/BusyWait.h"

#include "platform/work/Actions.h"
#include "platform/work/DiskThread.h"
#include "platform/work/DiskWait.h"
#include "platform/work/LongWork.h"
#include "platform/files/SideFiles.h"
#include "platform/held/HoldingScreens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace plat {

using namespace actions;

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

qint64 g_waitsBegun = 0;

// The bar goes once its wait is over, unless other long work began since
// through the events it let through (that one ends first).
void endBar(Action& action)
{
    if (action.inside == 0)
        action.syncedMs = 0;
    if (action.inside == 0 && !(action.wait.work && action.wait.work->pumping()))
        action.held.reset();
    if (action.inside > 0 || !action.wait.work || action.wait.work->pumping())
        return;
    if (LongWork::current() != action.wait.work.get())
        return;
    action.wait.work.reset();
}

// The statement that waited has ended, however it ended.
int statementEnded(unsigned type, void*, void*, void*)
{
    if (type != SQLITE_TRACE_PROFILE || !onWindowThread() || anyInside())
        return 0;
    try {
        if (Action* action = currentAction())
            endBar(*action);
    } catch (...) {
        // The engine hears nothing of a bar that failed to go.
    }
    // Outside any action each statement waits on its own.
    if (looseAction() && currentAction() == looseAction() && !looseAction()->wait.work) {
        delete looseAction();
        looseAction() = nullptr;
    }
    return 0;
}

// A loose wait met while a statement was being prepared has no end of its
// own: it ends once the window's events run again outside it.
void endLooseLater(Action* loose)
{
    QTimer::singleShot(0, qApp, [loose] {
        if (looseAction() != loose)
            return;
        // Not from within its own wait, nor from the events its bar lets
        // through while the statement that waited goes on.
        if (loose->inside > 0 || (loose->wait.work && loose->wait.work->pumping())) {
            endLooseLater(loose);
            return;
        }
        delete loose;
        looseAction() = nullptr;
    });
}

const QString kDiskText = QStringLiteral("Salvataggio dei dati in corso...");
// A sync that lasts longer lets the window's events through.
constexpr int kDiskQuietMs = 100;
const QString kWaitText = QStringLiteral("In attesa che l'altra postazione liberi il database...");
const QString kCopyText = QStringLiteral("Copia di sicurezza del database in corso: al suo termine si prosegue...");
const QString kCopyStepText =
    QStringLiteral("Copia di sicurezza del database in corso: si prosegue appena la copia libera il database...");

// What holds the database, as a wait sees it.
enum class Holder { Other, Copy, CopyStep };

const QString& waitText(Holder holder)
{
    switch (holder) {
    case Holder::Copy: return kCopyText;
    case Holder::CopyStep: return kCopyStepText;
    case Holder::Other: break;
    }
    return kWaitText;
}

// What a wait last found out about its database, asked at most every
// 250 ms: whether a copy holds it (to its end, or for one step), and
// whether other workstations' commits go on. Each wait starts afresh (a
// connection's address may be a closed one's).
struct Looks {
    QElapsedTimer copyAsked;
    Holder copy = Holder::Other;
    QElapsedTimer commitsAsked;
    qint64 stamp = -1;
    bool commits = false;
};
thread_local QHash<sqlite3*, Looks> t_looks;

Looks& looksOf(sqlite3* db)
{
    if (t_looks.size() > 64 && !t_looks.contains(db))
        t_looks.clear();
    return t_looks[db];
}

void lookAfresh(sqlite3* db)
{
    t_looks.remove(db);
}

// Whether a copy holds db's database now, to its end or for a step.
Holder copyHolds(sqlite3* db)
{
    Looks& a = looksOf(db);
    if (!a.copyAsked.isValid() || a.copyAsked.elapsed() >= 250) {
        const char* file = sqlite3_db_filename(db, "main");
        const QString name = file ? QString::fromUtf8(file) : QString();
        a.copy = name.isEmpty()              ? Holder::Other
                 : copyUnderWay(name)        ? Holder::Copy
                 : copyStepUnderWay(name)    ? Holder::CopyStep
                                             : Holder::Other;
        a.copyAsked.start();
    }
    return a.copy;
}

bool copyGoesOn(sqlite3* db)
{
    return copyHolds(db) != Holder::Other;
}

// The connections of this thread whose last wait gave up while a copy held
// the database: their refusal is the copy's.
thread_local QHash<sqlite3*, bool> t_endedOnCopy;

int gaveUp(sqlite3* db, bool onCopy)
{
    if (t_endedOnCopy.size() > 64)
        t_endedOnCopy.clear();
    t_endedOnCopy.insert(db, onCopy);
    return 0;
}

// Whether another workstation's commit goes on: the database file changed
// since it was last asked, or a commit is being written to it now.
bool commitsGoOn(sqlite3* db)
{
    Looks& s = looksOf(db);
    if (s.commitsAsked.isValid() && s.commitsAsked.elapsed() < 250)
        return s.commits;
    s.commitsAsked.start();
    const char* file = sqlite3_db_filename(db, "main");
    struct stat st {};
    if (!file || !*file || ::stat(file, &st) != 0)
        return s.commits = false;
    const qint64 stamp = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + st.st_size;
    const bool moved = s.stamp >= 0 && stamp != s.stamp;
    s.stamp = stamp;
    // A commit's syncs leave the file still for as long as the disk takes.
    s.commits = moved || commitBeingWritten(QString::fromUtf8(file));
    return s.commits;
}

// Saves queued behind a copy keep their time while the commits queued with
// them go through, however slow the disk: after a copy, time counts only
// while the database stands still and no commit is being written.
bool timeCounts(sqlite3* db, bool copySeen)
{
    return !copySeen || !commitsGoOn(db);
}

int waitRetry(void* context, int count)
{
    auto* db = static_cast<sqlite3*>(context);
    if (count == 0)
        t_endedOnCopy.remove(db);
    int timeoutMs = 0;
    {
        const std::lock_guard<std::mutex> hold(timeoutsMutex());
        timeoutMs = timeouts().value(db);
    }
    if (timeoutMs <= 0) {
        if (onWindowThread())
            if (Action* action = currentAction())
                action->metHeld = true;
        return 0;
    }
    if (!onWindowThread()) {
        // The retry at which a copy was last seen: the wait's own time
        // counts from there.
        thread_local QHash<sqlite3*, int> copySeen;
        thread_local QHash<sqlite3*, int> counted;
        if (copySeen.size() > 64)
            copySeen.clear();
        if (counted.size() > 64)
            counted.clear();
        if (count == 0) {
            copySeen.remove(db);
            counted.remove(db);
            lookAfresh(db);
        }
        if (copyGoesOn(db))
            copySeen.insert(db, count);
        else if (timeCounts(db, copySeen.contains(db)) &&
                 qint64(++counted[db]) * kSliceMs >= timeoutMs)
            return gaveUp(db, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        return 1;
    }
    // A statement reached through the events another one's wait lets
    // through (a posted call) may be kept out by that one's own lock, or by
    // the same workstation: it fails at once rather than stop the wait it
    // is nested in (mayTellBusy says how it is told).
    if (anyInside()) {
        if (Action* nested = currentAction())
            nested->metHeld = true;
        return 0;
    }
    Action* action = currentAction();
    if (!action) {
        action = looseAction() = new Action;
        action->level = loopLevel();
        endLooseLater(action);
    }
    action->metHeld = true;
    if (action->refused)
        return gaveUp(db, action->wait.forCopy);
    if (count == 0 || !action->lastLook.isValid()) {
        ++g_waitsBegun;
        action->lastLook.start();
        lookAfresh(db);
    } else {
        const qint64 since = action->lastLook.restart();
        if (!action->wait.forCopy && timeCounts(db, action->afterCopy))
            action->spentMs += since;
    }
    // A copy that holds the database is waited for to its end, and the bar
    // says so from the start. Its time is not the action's: once the copy
    // ends, the commits queued behind it come first.
    Wait& wait = action->wait;
    // The bar names what holds the database: a copy, to its end or for
    // one of its steps, or another workstation.
    const auto inTime = [&] {
        const Holder holder = copyHolds(db);
        const bool copy = holder != Holder::Other, step = holder == Holder::CopyStep;
        if ((copy != wait.forCopy || step != wait.forStep) && wait.work)
            wait.work->setText(waitText(holder));
        action->afterCopy = action->afterCopy || copy;
        wait.forCopy = copy;
        wait.forStep = step;
        return copy || action->spentMs < timeoutMs;
    };
    if (!inTime()) {
        action->refused = true;
        return gaveUp(db, wait.forCopy);
    }
    // Inside from here: the bar's first paint lets events through too.
    action->on = db;
    bool goOn = false;
    {
        const Inside inside(*action);
        if (!action->held)
            action->held = std::make_unique<HoldingScreens>(action->to.data());
        if (wait.work && wait.forDisk && LongWork::current() == wait.work.get())
        wait.work.reset();
        wait.forDisk = false;
        if (!wait.work && !LongWork::current())
            wait.work = std::make_unique<LongWork>(
                workWindow(), waitText(!wait.forCopy ? Holder::Other : wait.forStep ? Holder::CopyStep : Holder::Copy));
        if (wait.work)
            wait.work->setBetweenWaits(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        goOn = LongWork::keepGoing();
        if (wait.work)
            wait.work->setBetweenWaits(true);
    }
    if (!goOn || !inTime()) {
        action->refused = true;
        return gaveUp(db, wait.forCopy);
    }
    return 1;
}

// The engine's busy handler: nothing may leave it but its answer. Whatever
// fails in the wait (no memory for its bar) ends it, the statement failing
// as busy, nothing written.
int busy(void* context, int count)
{
    try {
        return waitRetry(context, count);
    } catch (...) {
        if (onWindowThread())
            if (Action* action = currentAction())
                action->refused = true;
        return 0;
    }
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

bool waitingForCopy()
{
    if (!onWindowThread())
        return false;
    for (const Action* a : actionsUnderWay())
        if (a->inside > 0 && a->wait.forCopy)
            return true;
    return looseAction() && looseAction()->inside > 0 && looseAction()->wait.forCopy;
}

bool waitEndedOnCopy(sqlite3* db)
{
    return t_endedOnCopy.value(db, false);
}

qint64 busyWaitsBegun()
{
    return g_waitsBegun;
}

bool waitingWhenBusy(sqlite3* db)
{
    if (!onWindowThread())
        return false;
    for (const Action* a : actionsUnderWay())
        if (a->inside > 0 && (a->on == db || a->onDisk))
            return true;
    return looseAction() && looseAction()->inside > 0 && (looseAction()->on == db || looseAction()->onDisk);
}

namespace detail {

int waitForDisk(const std::function<int()>& sync)
{
    // Off the window's thread, inside a wait that already lets events
    // through, and while the program ends (no window to keep alive), the
    // sync runs where it is; so it does when the system refuses a thread.
    if (!onWindowThread() || anyInside() || QCoreApplication::closingDown())
        return sync();
    Action* action = currentAction();
    if (!action) {
        action = looseAction() = new Action;
        action->level = loopLevel();
        endLooseLater(action);
    }
    // Once handed over, nothing here may leave before the sync has ended.
    const std::unique_ptr<SyncRun> run = syncApart(sync);
    if (!run)
        return sync();
    // A statement's syncs (a commit makes several) are simply waited for
    // as long as most are short; past that their one bar runs on.
    QElapsedTimer quiet;
    quiet.start();
    const bool ended = run->waitFor(int(std::max<qint64>(0, kDiskQuietMs - action->syncedMs)));
    action->syncedMs += quiet.elapsed();
    if (!ended) {
        // Inside from here: events are let through, and a statement they
        // start on any connection fails at once.
        action->onDisk = true;
        try {
            const Inside inside(*action);
            // The screens' input is kept till the statement's syncs are all
            // through, as in a wait for another workstation.
            if (!action->held)
                action->held = std::make_unique<HoldingScreens>(action->to.data());
            Wait& wait = action->wait;
            if (!wait.work && !LongWork::current()) {
                wait.work = std::make_unique<LongWork>(workWindow(), kDiskText, LongWork::Stop::Never);
                wait.forDisk = true;
            }
            if (wait.work)
                wait.work->setBetweenWaits(false);
            while (!run->waitFor(kSliceMs))
                LongWork::keepGoing();
            if (wait.work)
                wait.work->setBetweenWaits(true);
        } catch (...) {
            // The bar could not be had: the sync is waited for all the same.
            while (!run->waitFor(kSliceMs)) {
            }
        }
        action->onDisk = false;
    }
    return run->result();
}

} // namespace detail

} // namespace plat
