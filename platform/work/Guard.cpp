#include "platform/work/Guard.h"

#include "platform/core/Threads.h"
#include "platform/work/BusyWait.h"
#include "platform/work/HeldErrors.h"
#include "platform/work/LongWork.h"

#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/work/ScreenLoad.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/WrittenByName.h"
#include "platform/held/Going.h"
#include "platform/held/ScreenReady.h"

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <new>
#include <unistd.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

// The toolkit's own: runs (once) the routines its end runs first.
Q_CORE_EXPORT void qt_call_post_routines();

namespace plat {

namespace {
int loopLevel()
{
    return QThread::currentThread() ? QThread::currentThread()->loopLevel() : 0;
}

// What lies between the code running now and the event loop, innermost
// last: a handler's code, which takes the errors of what it runs; a change
// made from code that the toolkit reports back, holding an error while the
// toolkit's frames unwind; the toolkit delivering an event, whose frames no
// error may cross.
enum class Caller { Code, FromCode, Toolkit };
struct Scope {
    int level;
    Caller caller;
    std::exception_ptr held;
};
thread_local std::vector<Scope> t_scopes;

// The innermost scope of this event-loop level that is not a change from
// code; a modal window's loop starts a new level.
Scope* nearestCaller()
{
    const int level = loopLevel();
    for (auto it = t_scopes.rbegin(); it != t_scopes.rend() && it->level == level; ++it)
        if (it->caller != Caller::FromCode)
            return &*it;
    return nullptr;
}

const QString kUnexpectedAction = QStringLiteral(
    "l'operazione non è stata completata.\nRiprovare; se l'errore si ripete, chiudere e riaprire il programma.");
} // namespace

namespace detail {
HandlerScope::HandlerScope() { t_scopes.push_back({loopLevel(), Caller::Code, nullptr}); }
HandlerScope::~HandlerScope() { t_scopes.pop_back(); }
bool HandlerScope::anyAbove()
{
    return !t_scopes.empty();
}
bool HandlerScope::handledAbove()
{
    const Scope* caller = nearestCaller();
    return caller && caller->caller == Caller::Code;
}

ToolkitCall::ToolkitCall() { t_scopes.push_back({loopLevel(), Caller::Toolkit, nullptr}); }
ToolkitCall::~ToolkitCall() { t_scopes.pop_back(); }

FromCode::FromCode() { t_scopes.push_back({loopLevel(), Caller::FromCode, nullptr}); }
FromCode::~FromCode() { t_scopes.pop_back(); }

void FromCode::done()
{
    if (std::exception_ptr error = std::exchange(t_scopes.back().held, nullptr))
        std::rethrow_exception(error);
}

void raiseHeld()
{
    if (!t_scopes.empty() && t_scopes.back().caller == Caller::Code && t_scopes.back().held)
        std::rethrow_exception(std::exchange(t_scopes.back().held, nullptr));
}

bool FromCode::hold(std::exception_ptr error)
{
    if (t_scopes.empty() || t_scopes.back().level != loopLevel() || t_scopes.back().caller != Caller::FromCode)
        return false;
    if (!t_scopes.back().held)
        t_scopes.back().held = std::move(error); // the first one is the one raised
    return true;
}
} // namespace detail

QString errorText(const std::exception& e)
{
    if (const auto* r = dynamic_cast<const RuntimeError*>(&e)) {
        // Database errors and refusals already say what happened and what to do.
        if (r->number() >= ErrDatabase || r->number() == ErrRefused)
            return r->description();
        return QStringLiteral("Errore %1: %2").arg(r->number()).arg(r->description());
    }
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Memoria insufficiente per completare l'operazione: chiudere qualche finestra e riprovare.");
    return QStringLiteral("Errore imprevisto (%1): ").arg(QString::fromLocal8Bit(e.what())) + kUnexpectedAction;
}

namespace {
// The refusal last raised, and where its value is corrected.
struct Refusal {
    QPointer<const QWidget> box;
    std::function<void()> back;
};
thread_local Refusal t_refusal;
} // namespace

void refuseValue(const QWidget* box, const QString& message, std::function<void()> back)
{
    t_refusal = Refusal{box, std::move(back)};
    raise(ErrRefused, message);
}

// Under the title of the screen the user works in; a database another
// workstation holds passes, as a refused value does: a warning.
void showError(const std::exception& e)
{
    if (const auto* r = dynamic_cast<const RuntimeError*>(&e); r && r->number() == ErrRefused) {
        if (!r->description().isEmpty())
            MsgBox(r->description(), vbExclamation, messageTitle());
        const Refusal refusal = std::exchange(t_refusal, {});
        if (refusal.box && refusal.back)
            refusal.back();
        return;
    }
    const auto* r = dynamic_cast<const RuntimeError*>(&e);
    // One warning for an action that met the database held, however many
    // of its steps failed for it.
    if (r && isBusyError(r->number()) && !mayTellBusy())
        return;
    MsgBox(errorText(e), errorIcon(r ? r->number() : 0), messageTitle());
}

int errorIcon(int number)
{
    return isBusyError(number) ? vbExclamation : vbCritical;
}

bool readOrTell(const std::function<void()>& read)
{
    try {
        detail::HandlerScope scope;
        read();
        detail::raiseHeld();
        return true;
    } catch (const std::exception& e) {
        // A screen being loaded does not open half-read: its opening fails.
        if (loadingScreen())
            throw;
        if (const LongWork* work = LongWork::current(); !work || !work->stopped())
            showError(e);
    }
    return false;
}

bool readListOrTell(const QString& screen, const std::function<void()>& read)
{
    return readOrTell([&] {
        try {
            read();
            detail::raiseHeld();
        } catch (const RuntimeError& e) {
            if (!isBusyError(e.number()))
                throw;
            raise(e.number(),
                  e.description() + QStringLiteral("\nL'elenco di \"%1\" non è stato letto.").arg(screen));
        }
    });
}

std::exception_ptr failureOf(const std::function<void()>& read)
{
    try {
        detail::HandlerScope scope;
        read();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

bool tellFailure(const std::exception_ptr& failure)
{
    return !failure || readOrTell([&] { std::rethrow_exception(failure); });
}

namespace {
// Shows the error being handled, as the guard does.
void showCaught()
{
    try {
        throw;
    } catch (const std::exception& e) {
        showError(e);
    } catch (...) {
        MsgBox(QStringLiteral("Errore imprevisto: ") + kUnexpectedAction, vbCritical, messageTitle());
    }
}
} // namespace

bool reported(const std::function<void()>& step)
{
    try {
        detail::HandlerScope scope;
        step();
        detail::raiseHeld();
        return true;
    } catch (...) {
        showCaught();
    }
    return false;
}

bool guard(const std::function<void()>& action)
{
    // Code that runs this action takes its error, held while the toolkit's
    // frames of a change made from code unwind; where the toolkit called,
    // the error is shown here and goes no further.
    if (detail::HandlerScope::handledAbove()) {
        try {
            action();
        } catch (...) {
            if (!detail::FromCode::hold(std::current_exception()))
                throw;
            return false;
        }
        return true;
    }
    return reported(action);
}

// Runs the handlers of an event, which the toolkit's frames may lie under:
// an error goes to code only where it cannot cross them. Code that set the
// event off marking it (FromCode) gets it back when the toolkit returns;
// code that called the toolkit itself gets it once its handler scope's step
// is done; under the toolkit's own delivery it is shown here.
bool handleEvent(const std::function<void()>& action)
{
    const Scope* caller = nearestCaller();
    if (!caller || caller->caller == Caller::Toolkit)
        return reported(action);
    try {
        action();
        return true;
    } catch (...) {
        if (!detail::FromCode::hold(std::current_exception())) {
            Scope* code = nearestCaller(); // the action may have grown the scopes
            if (!code->held)
                code->held = std::current_exception(); // the first one is the one raised
        }
    }
    return false;
}

void writeByName(const std::function<void()>& write)
{
    try {
        write();
    } catch (...) {
        if (WrittenByName::hold(std::current_exception()))
            return;
        handleEvent([error = std::current_exception()] { std::rethrow_exception(error); });
    }
}

bool raiseEvent(const QWidget* control, const std::function<void()>& action)
{
    if (isBeingDestroyed(control) || !mayHandle(control))
        return true;
    KeepAlive hold(control);
    return handleEvent(action);
}

void onTriggered(QAction* action, QWidget* window, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, window, [window, handler = std::move(handler)] {
        if (isBeingDestroyed(window) || !mayHandle(window))
            return;
        KeepAlive hold(window);
        handleEvent(handler);
    });
}

} // namespace plat

namespace plat {

namespace {
// The objects whose events are being handled, and those held by a
// KeepAlive, outermost first. They are compared, never used: one may be
// gone before its handler returns.
thread_local std::vector<const QObject*> t_handling;

// Deletes held back until no event is being handled any more: the stack
// has unwound to the outermost event loop.
thread_local std::vector<QPointer<QObject>> t_postponed;

// Whether a handler working on object or on something inside it is on
// the stack.
bool anyWithin(const QObject* object)
{
    if (t_handling.empty())
        return false;
    QSet<const QObject*> inside{object};
    for (const QObject* child : object->findChildren<QObject*>())
        inside.insert(child);
    for (const QObject* receiver : t_handling)
        if (inside.contains(receiver))
            return true;
    return false;
}

void deleteWhenUnwound(const QPointer<QObject>& object);

// The deletes queued by deleteWhenUnwound and not yet run.
thread_local std::vector<QPointer<QObject>> t_queued;

// Deletes object from the event queue when it is reached from the
// outermost event loop; held back again when it is reached inside another.
void deleteWhenUnwound(const QPointer<QObject>& object)
{
    t_queued.push_back(object);
    QMetaObject::invokeMethod(
        qApp,
        [object] {
            std::erase(t_queued, object);
            if (!object)
                return;
            // Only this call is being handled.
            if (t_handling.size() > 1 || anyWithin(object))
                t_postponed.push_back(object);
            else
                delete object.data();
        },
        Qt::QueuedConnection);
}
} // namespace

KeepAlive::KeepAlive(const QObject* object) { t_handling.push_back(object); }

namespace {
// The program's loop is ending: a call queued now would never run.
thread_local bool t_quitting = false;
} // namespace

KeepAlive::~KeepAlive()
{
    t_handling.pop_back();
    if (!t_handling.empty())
        return;
    // The program quit from inside a handler's loop (the host closed in a
    // menu's, a calendar's or a dialog's loop), and the toolkit ended every
    // loop: what waited for the handler goes as a deferred delete, which
    // the program's loop still runs on its way out, once this event's
    // handling has returned.
    if (t_quitting) {
        std::vector<QPointer<QObject>> waiting = std::exchange(t_postponed, {});
        for (QPointer<QObject>& object : std::exchange(t_queued, {}))
            waiting.push_back(std::move(object));
        for (const QPointer<QObject>& object : waiting)
            if (object)
                object->deleteLater();
        return;
    }
    if (!t_postponed.empty()) {
        for (const QPointer<QObject>& object : std::exchange(t_postponed, {}))
            if (object)
                deleteWhenUnwound(object);
    }
}

void deleteWhenDone(QObject* object)
{
    if (!object)
        return;
    markGoing(object);
    object->deleteLater();
}

namespace {
// The program's loop has ended: what still waits to be deleted goes
// now, while the toolkit is whole. Nothing is being handled any more.
void deleteWaiting()
{
    if (!t_handling.empty())
        return;
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QPointer<QObject>> waiting = std::exchange(t_postponed, {});
        for (QPointer<QObject>& object : std::exchange(t_queued, {}))
            waiting.push_back(std::move(object));
        if (waiting.empty())
            return;
        for (const QPointer<QObject>& object : waiting)
            delete object.data();
    }
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Before the first window paints: the toolkit's painting must never
    // wait for a thread it could not make.
    keepToolkitThreads();
    // The platform's own threads come before any of the program's (the
    // print system's, the heartbeat's, which do without when refused): on
    // a desktop its accessibility bridge waits for good for the session
    // bus's thread, asked for here, when the start has just found threads
    // to be had (NoThreads.h).
    QAccessible::isActive();
    // No window outlives the program: one closed while a handler's loop
    // was up waits for that handler, and the program may quit meanwhile
    // (its last window closed), even from inside that loop, which the
    // toolkit then ends with every other; its delete would never run.
    connect(this, &QCoreApplication::aboutToQuit, this, [] {
        t_quitting = true;
        deleteWaiting();
    });
}

GuardedApplication::~GuardedApplication()
{
    // The last net: whatever still waits goes while the toolkit is whole.
    deleteWaiting();
    t_quitting = false;
    // The toolkit's end waits for its pool, whose count keeps a thread the
    // system refused busy for good: what the end must do is done here, and
    // the program ends without that wait.
    if (toolkitPoolWaitsForGood()) {
        // The routines the toolkit's end runs first (the settings kept
        // for later, the heartbeat's end), then nothing more.
        ::qt_call_post_routines();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(endingCode());
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // The toolkit runs a deferred delete in the first event loop that
    // returns to where it was asked for, a nested one too.
    if (event->type() == QEvent::DeferredDelete && anyWithin(receiver)) {
        t_postponed.push_back(receiver);
        return true;
    }
    KeepAlive handling(receiver);
    // The statements this event sets off wait for another workstation once.
    UserAction action(receiver);
    actionReaches(receiver, event->type());
    // A handler the toolkit calls while delivering this event shows its
    // own error; one that escapes an event handler outside every guard is
    // shown here, the last net.
    detail::ToolkitCall delivering;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCaught();
    }
    return false;
}

} // namespace plat
