#include "platform/work/BusyWait.h"
#include "platform/work/DiskWait.h"
#include "platform/work/DiskThread.h"

#include "platform/work/LongWork.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/ProgramFolder.h"
#include "platform/work/ScreenReady.h"
#include "platform/files/SideFiles.h"
#include "platform/files/DataFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    bool forCopy = false; // waiting for a copy's end
    bool forDisk = false; // its bar is a sync's, which cannot be stopped
    // The wait's own long work, when no other was under way; it goes with
    // the statement that waited, or with the action.
    std::unique_ptr<LongWork> work;
};

// One user action's waits on the window's thread.
struct Action {
    int level = 0;        // the event loop it was delivered in
    qint64 spentMs = 0;   // waited so far, a copy's run not counted
    bool refused = false; // gave up: further waits fail at once
    bool told = false;    // the user was told the database is held
    int inside = 0;       // busy handlers of it running now (they let events through)
    bool onDisk = false;  // waiting for a sync: no connection may start a statement
    qint64 syncedMs = 0;  // the statement's syncs so far
    sqlite3* on = nullptr; // the connection that waits
    QElapsedTimer lastLook; // the wait's previous retry
    bool afterCopy = false; // a copy held the database during the action
    bool committed = false; // a write of it is stored: nothing after tells it refused
    bool metHeld = false;   // a statement of it found the database held
    bool unshown = false;   // a read of its own screen refused after its commit
    QPointer<QObject> to;   // what the toolkit delivered it to
    // The screens' input while it waits, delivered when the wait ends.
    std::unique_ptr<HoldingScreens> held;
    // Screens whose read, reached through its wait, was refused.
    QList<QPointer<QWidget>> unread;
    // The screens' refreshes the user asked for once it ends.
    QList<QPointer<QObject>> refresh;
    // The screen it brings up to date after a stored write (a refresh the
    // user asked for): a read of it refused is told as not done yet.
    QPointer<QWidget> refreshing;
    Wait wait;
};

thread_local std::vector<Action*> t_actions;
qint64 g_waitsBegun = 0;
// For a statement run outside any action (before the event loop, from code
// the toolkit did not deliver): an action of its own.
thread_local Action* t_loose = nullptr;

bool onWindowThread()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

int loopLevel()
{
    return QThread::currentThread() ? QThread::currentThread()->loopLevel() : 0;
}

Action* currentAction()
{
    return t_actions.empty() ? t_loose : t_actions.back();
}

// A wait lets events through while it sleeps: whether one is doing so.
bool anyInside()
{
    for (const Action* a : t_actions)
        if (a->inside > 0)
            return true;
    return t_loose && t_loose->inside > 0;
}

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
    if (t_loose && currentAction() == t_loose && !t_loose->wait.work) {
        delete t_loose;
        t_loose = nullptr;
    }
    return 0;
}

// A loose wait met while a statement was being prepared has no end of its
// own: it ends once the window's events run again outside it.
void endLooseLater(Action* loose)
{
    QTimer::singleShot(0, qApp, [loose] {
        if (t_loose != loose)
            return;
        // Not from within its own wait, nor from the events its bar lets
        // through while the statement that waited goes on.
        if (loose->inside > 0 || (loose->wait.work && loose->wait.work->pumping())) {
            endLooseLater(loose);
            return;
        }
        delete loose;
        t_loose = nullptr;
    });
}

const QString kDiskText = QStringLiteral("Salvataggio dei dati in corso...");
// A sync that lasts longer lets the window's events through.
constexpr int kDiskQuietMs = 100;
const QString kWaitText = QStringLiteral("In attesa che l'altra postazione liberi il database...");
const QString kCopyText = QStringLiteral("Copia di sicurezza del database in corso: al suo termine si prosegue...");

// What a wait last found out about its database, asked at most every
// 250 ms: whether a copy holds it, and whether other workstations' commits
// go on. Each wait starts afresh (a connection's address may be a closed
// one's).
struct Looks {
    QElapsedTimer copyAsked;
    bool copy = false;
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

// Whether a copy holds db's database now.
bool copyGoesOn(sqlite3* db)
{
    Looks& a = looksOf(db);
    if (!a.copyAsked.isValid() || a.copyAsked.elapsed() >= 250) {
        const char* file = sqlite3_db_filename(db, "main");
        a.copy = file && *file && copyUnderWay(QString::fromUtf8(file));
        a.copyAsked.start();
    }
    return a.copy;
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

// A wait that lets events through, for as long as it lives, however it
// ends.
struct Inside {
    explicit Inside(Action& a)
        : action(a)
    {
        ++action.inside;
    }
    ~Inside() { --action.inside; }
    Action& action;
};

int waitRetry(void* context, int count)
{
    auto* db = static_cast<sqlite3*>(context);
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
            return 0;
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
        action = t_loose = new Action;
        action->level = loopLevel();
        endLooseLater(action);
    }
    action->metHeld = true;
    if (action->refused)
        return 0;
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
    const auto inTime = [&] {
        const bool copy = copyGoesOn(db);
        if (copy != wait.forCopy && wait.work)
            wait.work->setText(copy ? kCopyText : kWaitText);
        action->afterCopy = action->afterCopy || copy;
        wait.forCopy = copy;
        return copy || action->spentMs < timeoutMs;
    };
    if (!inTime()) {
        action->refused = true;
        return 0;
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
            wait.work = std::make_unique<LongWork>(workWindow(), wait.forCopy ? kCopyText : kWaitText);
        if (wait.work)
            wait.work->setBetweenWaits(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        goOn = LongWork::keepGoing();
        if (wait.work)
            wait.work->setBetweenWaits(true);
    }
    if (!goOn || !inTime()) {
        action->refused = true;
        return 0;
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

UserAction::UserAction(QObject* to)
{
    if (!onWindowThread())
        return;
    const int level = loopLevel();
    if (!t_actions.empty() && t_actions.back()->level >= level)
        return;
    auto* action = new Action;
    action->level = level;
    action->to = to;
    t_actions.push_back(action);
    m_own = true;
}

void actionReaches(QObject* receiver, int eventType)
{
    if (!onWindowThread() || t_actions.empty() || !receiver || !receiver->isWidgetType() || !isUserInput(eventType))
        return;
    // The window system gives input to the top-level window, which passes
    // it on to the control under the pointer or with the focus: that
    // control's screen is the action's.
    Action* action = t_actions.back();
    if (action->level == loopLevel() && !(action->to && action->to->isWidgetType()))
        action->to = receiver;
}

namespace {

// The screen an object lies in: the nearest widget with a title.
QWidget* screenOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->windowTitle().isEmpty())
            return static_cast<QWidget*>(o);
    return nullptr;
}

const char* const kRefreshOffer = "brontesaRefreshOffer";

class RefreshOffer : public QObject {
public:
    RefreshOffer(QWidget* screen, std::function<void()> refresh)
        : QObject(screen)
        , refresh(std::move(refresh))
    {
        setObjectName(QLatin1String(kRefreshOffer));
    }
    std::function<void()> refresh;
};

RefreshOffer* offerFor(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* offer = o->findChild<RefreshOffer*>(QLatin1String(kRefreshOffer), Qt::FindDirectChildrenOnly))
            return offer;
    return nullptr;
}

const char* const kReadAgain = "brontesaReadAgain";
// How often a screen whose list was refused looks whether it can read it.
constexpr int kReadAgainMs = 500;

// A screen's refresh tried now and then, till a try meets no hold, or
// till what was refused (its lists, or the screen) has been read by any
// other means.
class ReadAgain : public QObject {
public:
    explicit ReadAgain(RefreshOffer* offer)
        : QObject(offer)
        , m_offer(offer)
    {
        setObjectName(QLatin1String(kReadAgain));
        // The screen's own timer: held with the screen's while a wait runs.
        m_timer = new QTimer(this);
        m_timer->setInterval(kReadAgainMs);
        connect(m_timer, &QTimer::timeout, this, [this] { tryAgain(); });
        m_timer->start();
    }

    void waitFor(QObject* unread)
    {
        if (!m_unread.contains(unread))
            m_unread.append(unread);
    }

    // list read: the look ends once nothing it waits for is left unread.
    void read(QObject* list)
    {
        m_unread.removeIf([list](const QPointer<QObject>& unread) {
            for (QObject* o = list; o; o = o->parent())
                if (o == unread.data())
                    return true;
            return !unread;
        });
        if (m_unread.isEmpty())
            end();
    }

private:
    void end()
    {
        m_timer->stop();
        // A list refused from here on asks for a look of its own.
        setObjectName(QString());
        deleteLater();
    }

    void tryAgain()
    {
        // Never inside other work, nor under a dialog the screen may wait
        // on: its handler would find its list changed under it.
        if (anyInside() || holdingScreens() || lettingEventsThrough() || LongWork::current() ||
            QApplication::activeModalWidget())
            return;
        const UserAction quiet(m_timer);
        Action* action = currentAction();
        if (!action || action->to != m_timer || !m_offer->refresh)
            return;
        // Its statements fail at once if the database is still held, and
        // nothing more is told of it.
        action->refused = true;
        action->told = true;
        action->metHeld = false;
        m_offer->refresh();
        if (!action->metHeld)
            end();
    }

    RefreshOffer* m_offer;
    QTimer* m_timer;
    QList<QPointer<QObject>> m_unread;
};

ReadAgain* readAgainIn(QObject* inScreen)
{
    RefreshOffer* offer = offerFor(inScreen);
    return offer ? offer->findChild<ReadAgain*>(QLatin1String(kReadAgain), Qt::FindDirectChildrenOnly) : nullptr;
}

// The action's write is stored; reads after it were refused, the screens'
// named (none: the window the user works in). Told once, never as a
// refusal: the user who retried would store it again.
void tellStoredNotShown(Action& action, const QList<QWidget*>& screens)
{
    QStringList names;
    QList<QPointer<QObject>> offers;
    for (QWidget* screen : screens) {
        names << QStringLiteral("\"%1\"").arg(screen->windowTitle());
        if (RefreshOffer* offer = offerFor(screen))
            offers << offer;
    }
    const bool many = names.size() > 1;
    QString text = QStringLiteral("Le modifiche sono state salvate, ma ");
    if (names.isEmpty())
        text += QStringLiteral("la finestra non è stata aggiornata");
    else if (many)
        text += QStringLiteral("le finestre %1 non sono state aggiornate").arg(names.join(QStringLiteral(", ")));
    else
        text += QStringLiteral("la finestra %1 non è stata aggiornata").arg(names.first());
    text += QStringLiteral(" perché il database è in uso da un'altra postazione.");
    if (offers.isEmpty()) {
        MsgBox(text + (many ? QStringLiteral("\nPer vederle aggiornate, chiuderle e riaprirle tra qualche istante.")
                            : QStringLiteral("\nPer vederla aggiornata, chiuderla e riaprirla tra qualche istante.")),
               vbExclamation, messageTitle());
        return;
    }
    if (MsgBox(text + (many ? QStringLiteral("\nAggiornarle adesso?") : QStringLiteral("\nAggiornarla adesso?")),
               vbYesNo | vbExclamation, messageTitle()) == vbYes)
        action.refresh = offers;
}

// A refresh asked for runs as an action of its own, once the one that
// stored the write has ended (its screen back out of its edit).
void refreshLater(const QList<QPointer<QObject>>& offers)
{
    for (const QPointer<QObject>& offer : offers)
        if (offer)
            QMetaObject::invokeMethod(
                offer.data(),
                [offer] {
                    auto* asked = static_cast<RefreshOffer*>(offer.data());
                    if (!asked || !asked->refresh)
                        return;
                    // Reached through another action's wait, it is that one's
                    // to tell.
                    if (Action* action = currentAction(); action && !anyInside())
                        action->refreshing = qobject_cast<QWidget*>(asked->parent());
                    asked->refresh();
                },
                Qt::QueuedConnection);
}

// A refresh of stored changes that another workstation's hold refused:
// the changes are stored and the screen is brought up to date by itself
// once the database is free, as a refused list is.
void tellNotRefreshedYet(QWidget* screen)
{
    if (RefreshOffer* offer = offerFor(screen)) {
        ReadAgain* look = readAgainIn(screen);
        if (!look)
            look = new ReadAgain(offer);
        look->waitFor(screen);
    }
    MsgBox(QStringLiteral("Le modifiche sono state salvate, ma la finestra \"%1\" non è stata ancora aggiornata "
                          "perché il database è in uso da un'altra postazione: sarà aggiornata appena il database "
                          "sarà libero.")
               .arg(screen->windowTitle()),
           vbExclamation, messageTitle());
}

// The action whose wait lets through the events that reached action.
Action* waitingAround(const Action* action)
{
    for (Action* a : t_actions)
        if (a != action && a->inside > 0)
            return a;
    return t_loose && t_loose != action && t_loose->inside > 0 ? t_loose : nullptr;
}

// Reads of screens refused inside action's wait, or its own after its
// commit: told once it has ended. Once a write of it is stored, as stored
// (its screen first); otherwise naming each screen its own warning did
// not cover.
void tellUnread(Action& action)
{
    // The program is closing: nothing to bring up to date or retry.
    if (LongWork::quitAsked())
        return;
    QWidget* own = screenOf(action.to);
    const bool refreshRefused = action.refreshing && action.unshown;
    if (refreshRefused) {
        tellNotRefreshedYet(action.refreshing);
        own = action.refreshing;
    }
    QList<QWidget*> screens;
    if (action.committed && action.unshown && own)
        screens.append(own);
    for (const QPointer<QWidget>& screen : std::as_const(action.unread))
        if (screen && !screens.contains(screen.data()) && !((action.told || refreshRefused) && screen.data() == own))
            screens.append(screen.data());
    if (action.committed) {
        if (action.unshown || !screens.isEmpty())
            tellStoredNotShown(action, screens);
        return;
    }
    for (QWidget* screen : std::as_const(screens))
        MsgBox(QStringLiteral("Il database è in uso da un'altra postazione: la finestra \"%1\" non è stata "
                              "aggiornata. Riprovare tra qualche istante.")
                   .arg(screen->windowTitle()),
               vbExclamation, messageTitle());
}

} // namespace

UserAction::~UserAction()
{
    if (!m_own)
        return;
    Action* action = t_actions.back();
    t_actions.pop_back();
    const std::unique_ptr<Action> gone(action);
    // Its bar and its hold end with it, wherever it stands among the works
    // under way.
    action->held.reset();
    action->wait.work.reset();
    if (!action->unread.isEmpty() || action->unshown)
        tellUnread(*action);
    refreshLater(action->refresh);
}

void offerRefresh(QWidget* screen, std::function<void()> refresh)
{
    if (!screen)
        return;
    delete screen->findChild<QObject*>(QLatin1String(kRefreshOffer), Qt::FindDirectChildrenOnly);
    new RefreshOffer(screen, std::move(refresh));
}

void readAgainOnceFree(QObject* inScreen)
{
    const Action* action = onWindowThread() ? currentAction() : nullptr;
    if (!action || !action->metHeld)
        return;
    RefreshOffer* offer = offerFor(inScreen);
    if (!offer)
        return;
    ReadAgain* look = readAgainIn(inScreen);
    if (!look)
        look = new ReadAgain(offer);
    look->waitFor(inScreen);
}

void listRead(QObject* list)
{
    if (!list || !onWindowThread())
        return;
    if (ReadAgain* look = readAgainIn(list))
        look->read(list);
}

namespace {
std::function<void()>& commitSeam()
{
    static std::function<void()> seam;
    return seam;
}
} // namespace

void writeCommitted()
{
    if (!onWindowThread())
        return;
    if (Action* action = currentAction())
        action->committed = true;
    if (const std::function<void()> seam = commitSeam())
        seam();
}

bool actionCommitted()
{
    const Action* action = onWindowThread() ? currentAction() : nullptr;
    return action && action->committed;
}

void setCommitSeam(std::function<void()> seam)
{
    commitSeam() = std::move(seam);
}

qint64 busyWaitsBegun()
{
    return g_waitsBegun;
}

bool mayTellBusy(bool ofAWrite)
{
    Action* action = onWindowThread() ? currentAction() : nullptr;
    if (!action)
        return true;
    // Refused inside another action's wait: that one tells it once it
    // ends, naming the screen, rather than a box inside its wait.
    if (Action* waiting = waitingAround(action)) {
        action->told = true;
        // Kept out by this program's own commit syncing on a slow disk:
        // no other workstation to name (a list left unread reads again
        // by itself once the commit is through).
        if (QWidget* screen = screenOf(action->to); screen && !waiting->onDisk)
            waiting->unread.append(screen);
        return false;
    }
    // Refused inside the action's own wait, by a call its events let
    // through with no action of its own (a program whose toolkit makes
    // none): the database is held by this very statement, not by another
    // workstation, and the statement that waits goes on.
    if (action->inside > 0)
        return false;
    // A refresh of stored changes refused: said once it has ended, as not
    // done yet.
    if (action->refreshing && !action->committed && !ofAWrite) {
        action->unshown = true;
        return false;
    }
    // A write of the action is stored whatever its reads met afterwards:
    // said once the action has ended, with the screens its wait left
    // unread.
    if (action->committed && !ofAWrite) {
        // An action of its own for one statement has no end to tell it at.
        if (action == t_loose && !std::exchange(action->told, true)) {
            QList<QWidget*> own;
            if (QWidget* screen = screenOf(action->to))
                own.append(screen);
            tellStoredNotShown(*action, own);
        } else {
            action->unshown = true;
        }
        return false;
    }
    // Closing the program stopped the wait: the user asked for the end,
    // there is nothing to retry.
    if (LongWork::quitAsked())
        return false;
    return !std::exchange(action->told, true);
}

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
    if (!onWindowThread())
        return false;
    for (const Action* a : t_actions)
        if (a->inside > 0 && (a->on == db || a->onDisk))
            return true;
    return t_loose && t_loose->inside > 0 && (t_loose->on == db || t_loose->onDisk);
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
        action = t_loose = new Action;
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

QString copyUnderWayFile(const QString& database)
{
    // Named as the side file is: from the checked folder and name.
    return besideName(database, QStringLiteral(".copia-in-corso"));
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
        shareLike(m_fd, fileNamed(database));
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
