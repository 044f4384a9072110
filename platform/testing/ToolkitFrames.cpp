#include "platform/testing/ToolkitFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

// The unwinder's entries where an error starts its way (a throw, a
// rethrow) and the runtime's entry where a handler takes it are taken
// here, ahead of the libraries that define them: each notes the stack,
// then goes on to the real one.

namespace {

using Frames = std::vector<void*>;

_Unwind_Reason_Code collect(_Unwind_Context* context, void* out)
{
    static_cast<Frames*>(out)->push_back(reinterpret_cast<void*>(_Unwind_GetIP(context)));
    return _URC_NO_REASON;
}

Frames stack()
{
    Frames frames;
    frames.reserve(256);
    _Unwind_Backtrace(collect, &frames);
    return frames;
}

thread_local Frames t_raised;
thread_local qsizetype t_thrower = 0; // where in t_raised the error's way begins
thread_local bool t_inside = false; // the watch's own work raises nothing

std::mutex g_mutex;
QStringList g_crossed;

// The frame as its library and function ("libQt6Core.so.6 QMetaObject::activate(...)");
// a function the library does not export goes by its library alone.
QString nameOf(void* ip)
{
    Dl_info info{};
    if (!dladdr(ip, &info))
        return QStringLiteral("?");
    const char* base = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
    const QString library = QString::fromLocal8Bit(base ? base + 1 : info.dli_fname ? info.dli_fname : "?");
    // Without a name, where in its library it is: addr2line finds it.
    if (!info.dli_sname)
        return library + QStringLiteral("+0x") +
               QString::number(quintptr(ip) - quintptr(info.dli_fbase), 16);
    int status = 0;
    char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = QString::fromLocal8Bit(status == 0 && readable ? readable : info.dli_sname);
    std::free(readable);
    return library + QLatin1Char(' ') + name;
}

bool inToolkit(void* ip)
{
    Dl_info info{};
    // The frame's return address may be one past its call: look just before.
    return dladdr(static_cast<char*>(ip) - 1, &info) && info.dli_fname && std::strstr(info.dli_fname, "libQt6");
}

// The index of the frame returning to at in frames (the caller of the
// entry that took the stack), or -1.
qsizetype indexOf(const Frames& frames, void* at)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == at)
            return qsizetype(i);
    return -1;
}

void noteRaised(void* caller)
{
    if (t_inside)
        return;
    t_inside = true;
    t_raised = stack();
    t_thrower = indexOf(t_raised, caller);
    t_inside = false;
}

// The handler taking the error raised last: the frames between are those
// the error crossed.
void noteCaught(void* catcher)
{
    if (t_inside || t_raised.empty())
        return;
    t_inside = true;
    const Frames caught = stack();
    // Both stacks share their outer frames: the catching frame's place in
    // the stack the error was raised from.
    const qsizetype inCaught = indexOf(caught, catcher);
    const qsizetype at = inCaught < 0 ? -1 : qsizetype(t_raised.size()) - qsizetype(caught.size()) + inCaught;
    QStringList crossed;
    // The program's own frames the error left before it met the toolkit's:
    // the handler it escaped and what raised it there.
    QStringList handler;
    // And the program's frame that called into the toolkit there.
    QString caller;
    const qsizetype end = qMin<qsizetype>(at, qsizetype(t_raised.size()));
    for (qsizetype i = qMax<qsizetype>(t_thrower, 0); t_thrower >= 0 && i < end; ++i) {
        void* ip = t_raised[size_t(i)];
        if (inToolkit(ip))
            crossed << nameOf(static_cast<char*>(ip) - 1);
        else if (crossed.isEmpty())
            handler << nameOf(static_cast<char*>(ip) - 1);
        else if (caller.isEmpty())
            caller = nameOf(static_cast<char*>(ip) - 1);
    }
    t_raised.clear();
    if (!crossed.isEmpty()) {
        constexpr qsizetype kShown = 8;
        if (handler.size() > kShown)
            handler = handler.mid(handler.size() - kShown);
        std::lock_guard lock(g_mutex);
        g_crossed << QStringLiteral("raised in ") + handler.join(QStringLiteral(" < ")) +
                         QStringLiteral("\n  through ") + crossed.join(QStringLiteral(" < ")) +
                         (caller.isEmpty() ? QString() : QStringLiteral("\n  called from ") + caller);
    }
    t_inside = false;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

_Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception* e)
{
    static const auto next = real<_Unwind_Reason_Code (*)(_Unwind_Exception*)>("_Unwind_RaiseException");
    noteRaised(__builtin_return_address(0));
    return next(e);
}

_Unwind_Reason_Code _Unwind_Resume_or_Rethrow(_Unwind_Exception* e)
{
    static const auto next = real<_Unwind_Reason_Code (*)(_Unwind_Exception*)>("_Unwind_Resume_or_Rethrow");
    noteRaised(__builtin_return_address(0));
    return next(e);
}

void* __cxa_begin_catch(void* e) noexcept
{
    static const auto next = real<void* (*)(void*)>("__cxa_begin_catch");
    noteCaught(__builtin_return_address(0));
    return next(e);
}

} // extern "C"

namespace plat::testing {

QStringList errorsThroughToolkit()
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_crossed, {});
}

} // namespace plat::testing
