// The steps run with their errors taken (ignoreErrors, catchErrors) and the
// last error they took. They stand here, above the error model, because a
// step is a handler's scope and raises the errors held back during it.
#include "platform/core/RuntimeError.h"

#include "platform/work/BusyWait.h"
#include "platform/work/EndingErrors.h"
#include "platform/work/Guard.h"
#include "platform/work/HeldErrors.h"

#include <exception>

namespace plat {

namespace {
thread_local int t_lastNumber = 0;
thread_local QString t_lastText;
// Inside endingErrors: its steps' own steps neither throw nor tell.
thread_local int t_ending = 0;
}

namespace {

void keepLast(int number, const QString& text)
{
    t_lastNumber = number;
    t_lastText = text;
}

bool runStep(const std::function<void()>& step, bool passBusyOn)
{
    // Inside an object's end (endingErrors), or while an error unwinds
    // through one, a held database is never thrown again: it would leave a
    // destructor and end the program. The error going up is the one told.
    if (std::uncaught_exceptions() > 0 || t_ending > 0)
        passBusyOn = false;
    try {
        detail::HandlerScope scope;
        step();
        detail::raiseHeld();
        return true;
    } catch (const RuntimeError& e) {
        if (passBusyOn && isBusyError(e.number()) && detail::HandlerScope::anyAbove()) {
            // Once the action's write is stored, the steps after it (the
            // edit closed, its lock let go, the screen read again) all run:
            // the refusal is told, as the stored write's, and they go on.
            // A handler scope of this event loop takes it, unless the
            // toolkit lies between (a posted call, a timer's turn): an
            // error must not cross its frames, so it is told here.
            if (!actionCommitted() && detail::HandlerScope::handledAbove())
                throw;
            showError(e);
        }
        keepLast(e.number(), e.description());
    } catch (const std::exception& e) {
        keepLast(ErrInvalidCall, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
} // namespace

bool endingErrors(const std::function<void()>& step) noexcept
{
    ++t_ending;
    bool done = false;
    try {
        detail::HandlerScope scope;
        step();
        detail::raiseHeld();
        done = true;
    } catch (const RuntimeError& e) {
        keepLast(e.number(), e.description());
    } catch (const std::exception& e) {
        keepLast(ErrInvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        keepLast(ErrInvalidCall, {});
    }
    --t_ending;
    return done;
}

bool ignoreErrors(const std::function<void()>& step)
{
    return runStep(step, true);
}

bool catchErrors(const std::function<void()>& step)
{
    return runStep(step, false);
}

int lastErrorNumber() { return t_lastNumber; }
QString lastErrorText() { return t_lastText; }
void clearLastError()
{
    t_lastNumber = 0;
    t_lastText.clear();
}

} // namespace plat
