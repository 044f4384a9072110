#pragma once
// One guard around every user action (click, change, key, menu): a
// run-time error raised by a handler is shown to the user and ends that
// action only, never the program. A guard inside another one (a handler
// raising an event from code, or a step run with errors ignored) lets the
// error reach the outer one, so handlers keep seeing their own errors; a
// modal window's event loop starts a new level. Where the toolkit called
// the handler (an event it delivers, a signal it emits) the error is shown
// there: no error crosses the toolkit's frames, which run no destructors.
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace plat {

// Runs action; returns false when it raised an error (shown, or passed on
// to an enclosing guard).
bool guard(const std::function<void()>& action);

// Raises an event of a control (Click, Change, LostFocus, ...) to its
// handlers inside the guard, unless the control or a widget it sits in is
// being destroyed: a screen's handlers never run on a dying screen, though
// the toolkit still moves the focus and empties lists on the way out.
// Nor do they run when reached through events that work under way let
// through while the screen is not ready (ScreenReady.h).
// The control and its window stay whole until the handlers return, as
// KeepAlive says. Returns false when it raised an error.
bool raiseEvent(const QWidget* control, const std::function<void()>& action);
// Whether w or a widget it sits in is being destroyed.
bool isBeingDestroyed(const QWidget* w);

// Runs one handler of an event: its error is shown here, or passed to the
// code that raised the event, never thrown to the caller. A handler that a
// signal calls runs in it (on), so that no error crosses the signal's
// frames, which belong to the toolkit.
bool handleEvent(const std::function<void()>& handler);

// A control's property written by its name (QObject::setProperty, late
// binding) runs its setter under the toolkit's frames, the meta-object's
// write. Its WRITE goes through writeByName, which hands the setter's
// error (a refused value, a change whose handler failed) to the write's
// own scope where one is open (WrittenByName.h), else to the code that
// wrote it as an event's error goes; never through those frames.
void writeByName(const std::function<void()>& write);
#define BRONTESA_WRITTEN_BY_NAME(setter, Type)                                                                        \
    void setter##ByName(Type value)                                                                                   \
    {                                                                                                                 \
        plat::writeByName([&] { setter(value); });                                                                    \
    }

// Keeps object and everything it holds whole while the handler that made
// the hold runs: closed from inside an event loop the handler opens (a
// modal window, a message box, a long work's events), a window is deleted
// only once the handler has returned, however the handler was entered
// (a click, an action triggered from code, a shortcut, a timer). Works
// under GuardedApplication, which holds the same way around every event.
class KeepAlive {
public:
    explicit KeepAlive(const QObject* object);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
};

// Runs handler whenever action is triggered (its menu entry, tool button,
// shortcut, or trigger() from code) inside the guard, with window kept
// whole until it returns.
void onTriggered(QAction* action, QWidget* window, std::function<void()> handler);

// Runs a step of a handler whose error must be shown even inside a
// guard (the handler goes on to keep its state right); returns false when
// it failed.
bool reported(const std::function<void()>& step);

// Runs a read whose failure must not pass for an empty result (a report,
// a printed list, a total): one the user stopped is quietly false; one
// that failed otherwise is shown as the guard shows errors (another
// workstation holding the database: "Il database è in uso..."), and false.
bool readOrTell(const std::function<void()>& read);
// The same for the list of screen (its title): refused because another
// workstation holds the database, the warning says which list was not read.
bool readListOrTell(const QString& screen, const std::function<void()>& read);
// The same read told later: its error, or null when it succeeded;
// tellFailure then shows it as readOrTell would (false when there was one).
std::exception_ptr failureOf(const std::function<void()>& read);
bool tellFailure(const std::exception_ptr& failure);

// The icon an error of that number is shown with: a warning for a
// database another workstation holds (it passes), critical otherwise.
int errorIcon(int number);

// Raises ErrRefused: a typed value refused, message naming the field.
// Once the guard has shown it, back runs (while box lives) to put the
// focus where the value is corrected; a refusal no one shows moves no
// focus.
[[noreturn]] void refuseValue(const QWidget* box, const QString& message, std::function<void()> back);

// The text a user reads for an error.
QString errorText(const std::exception& e);

// Shows an error as the guard does.
void showError(const std::exception& e);

namespace detail {
// Marks a scope whose caller handles errors itself (ignoreErrors).
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
    // Whether an enclosing scope handles errors at this event-loop level,
    // with no event delivery of the toolkit between it and here.
    static bool handledAbove();
    // Whether any guard or handler scope is on the stack to take an error.
    static bool anyAbove();
};

// Marks the toolkit delivering an event: a guard inside shows its error
// rather than passing it to code outside, across the toolkit's frames.
class ToolkitCall {
public:
    ToolkitCall();
    ~ToolkitCall();
    ToolkitCall(const ToolkitCall&) = delete;
    ToolkitCall& operator=(const ToolkitCall&) = delete;
};

// A change made from code that the toolkit reports back through its own
// code (a text set raising Change): an error of that handler is held while
// the toolkit's frames unwind normally, which an exception must never cross
// (they leak and leave the control half updated), and raised by done().
class FromCode {
public:
    FromCode();
    ~FromCode();
    FromCode(const FromCode&) = delete;
    FromCode& operator=(const FromCode&) = delete;
    // Raises the error held since the scope began, if any.
    void done();
    // Holds error when such a scope is the innermost one of this
    // event-loop level; false otherwise.
    static bool hold(std::exception_ptr error);
};
} // namespace detail

} // namespace plat

#include <QApplication>

namespace plat {

// The last net of a program: an error that escapes an event handler
// outside every guard is shown instead of ending the program.
// It also keeps every window alive while one of its own handlers runs: a
// handler that opens an event loop of its own (a menu, a calendar popup, a
// modal window, a message box) may see its window closed from inside that
// loop, and the toolkit would run the window's deferred delete right there,
// under the handler's feet. Such a delete waits until every handler has
// returned to the outermost event loop.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Deletes object once the handlers working inside it have returned, and
// marks it as going: a screen kept once per process that is going is
// never offered again, a new one is made.
void deleteWhenDone(QObject* object);
bool isGoing(const QObject* object);

} // namespace plat
