#include "platform/testing/ToolkitFrames.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The unwinder's entries where an error starts its way (a throw, a
// rethrow) and the runtime's entry where a handler takes it are taken
// here, ahead of the libraries that define them: each notes the stack,
// then goes on to the real one.

namespace {

// A frame: where it returns to, and its place on the stack (the caller's
// stack pointer at the call), which only that frame has while it runs.
struct Frame {
    void* ip;
    uintptr_t cfa;
    bool operator==(void* at) const { return ip == at; }
};
using Frames = std::vector<Frame>;

_Unwind_Reason_Code collect(_Unwind_Context* context, void* out)
{
    static_cast<Frames*>(out)->push_back({reinterpret_cast<void*>(_Unwind_GetIP(context)), _Unwind_GetCFA(context)});
    return _URC_NO_REASON;
}

Frames stack()
{
    Frames frames;
    frames.reserve(256);
    _Unwind_Backtrace(collect, &frames);
    return frames;
}

// The toolkit's entry through which every event is delivered, as a range of
// addresses: a frame in it is one event's delivery.
struct Range {
    uintptr_t from = 0, to = 0;
    bool contains(const void* ip) const
    {
        const auto at = reinterpret_cast<uintptr_t>(ip) - 1;
        return at >= from && at < to;
    }
};
const Range& deliveryEntry()
{
    static const Range range = [] {
        Range r;
        void* entry = dlsym(RTLD_DEFAULT, "_ZN16QCoreApplication15notifyInternal2EP7QObjectP6QEvent");
        Dl_info info{};
        ElfW(Sym)* symbol = nullptr;
        if (entry && dladdr1(entry, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) && symbol) {
            r.from = reinterpret_cast<uintptr_t>(entry);
            r.to = r.from + symbol->st_size;
        }
        return r;
    }();
    return range;
}

// An event being delivered: to what, which event, and the delivery's
// frame. Said when it begins, since the receiver may be gone once an error
// has crossed it.
struct Delivery {
    uintptr_t cfa;
    QString what;
};
// This thread's deliveries, outermost first; one whose frame a newer one
// reuses or lies above has ended.
thread_local std::vector<Delivery> t_deliveries;

// The delivery's frame, a few frames above the toolkit's call to us.
struct Search {
    uintptr_t cfa = 0;
    int frames = 0;
};
_Unwind_Reason_Code findDelivery(_Unwind_Context* context, void* out)
{
    auto* search = static_cast<Search*>(out);
    if (deliveryEntry().contains(reinterpret_cast<void*>(_Unwind_GetIP(context)))) {
        search->cfa = _Unwind_GetCFA(context);
        return _URC_END_OF_STACK;
    }
    return ++search->frames > 6 ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// The receiver as a user finds it: its class and name, or the nearest
// named widget or object it lies in.
QString receiverName(const QObject* receiver)
{
    QString what = QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty())
        return what + QStringLiteral(" \"") + receiver->objectName() + QLatin1Char('"');
    for (const QObject* p = receiver->parent(); p; p = p->parent())
        if (!p->objectName().isEmpty())
            return what + QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className()) +
                   QStringLiteral(" \"") + p->objectName() + QLatin1Char('"');
    return what;
}

// Called by the toolkit as each event begins its delivery.
bool deliveryBegins(void** data)
{
    thread_local bool inside = false;
    if (inside || deliveryEntry().from == 0)
        return false;
    inside = true;
    Search found;
    _Unwind_Backtrace(findDelivery, &found);
    if (found.cfa != 0) {
        while (!t_deliveries.empty() && t_deliveries.back().cfa <= found.cfa)
            t_deliveries.pop_back();
        const auto* receiver = static_cast<const QObject*>(data[0]);
        const auto* event = static_cast<const QEvent*>(data[1]);
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        t_deliveries.push_back({found.cfa, (type ? QString::fromLatin1(type) : QString::number(event->type())) +
                                              QStringLiteral(" to ") + receiverName(receiver)});
    }
    inside = false;
    return false;
}

[[maybe_unused]] const bool g_watching = QInternal::registerCallback(QInternal::EventNotifyCallback, deliveryBegins);

// The deliveries whose frames an error crossed, innermost first.
QString deliveriesCrossed(const QList<uintptr_t>& frames)
{
    QStringList said;
    for (const uintptr_t cfa : frames)
        for (const Delivery& d : t_deliveries)
            if (d.cfa == cfa)
                said << d.what;
    return said.join(QStringLiteral(" < "));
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
        if (frames[i].ip == at)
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
    // The events whose delivery it crossed.
    QList<uintptr_t> deliveries;
    // The program's own frames the error left before it met the toolkit's:
    // the handler it escaped and what raised it there.
    QStringList handler;
    // And the program's frame that called into the toolkit there.
    QString caller;
    const qsizetype end = qMin<qsizetype>(at, qsizetype(t_raised.size()));
    for (qsizetype i = qMax<qsizetype>(t_thrower, 0); t_thrower >= 0 && i < end; ++i) {
        void* ip = t_raised[size_t(i)].ip;
        if (deliveryEntry().contains(ip))
            deliveries << t_raised[size_t(i)].cfa;
        if (inToolkit(ip))
            crossed << nameOf(static_cast<char*>(ip) - 1);
        else if (crossed.isEmpty())
            handler << nameOf(static_cast<char*>(ip) - 1);
        else if (caller.isEmpty())
            caller = nameOf(static_cast<char*>(ip) - 1);
    }
    // Caught inside the event's delivery (the application's own net): the
    // event being delivered there.
    for (qsizetype i = qMax<qsizetype>(end, 0); deliveries.isEmpty() && i < qsizetype(t_raised.size()); ++i)
        if (deliveryEntry().contains(t_raised[size_t(i)].ip))
            deliveries << t_raised[size_t(i)].cfa;
    t_raised.clear();
    if (!crossed.isEmpty()) {
        constexpr qsizetype kShown = 8;
        if (handler.size() > kShown)
            handler = handler.mid(handler.size() - kShown);
        const QString events = deliveriesCrossed(deliveries);
        std::lock_guard lock(g_mutex);
        g_crossed << QStringLiteral("raised in ") + handler.join(QStringLiteral(" < ")) +
                         (events.isEmpty() ? QString() : QStringLiteral("\n  delivering ") + events) +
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

namespace plat::testing {

CrossingOnPurpose::CrossingOnPurpose()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

CrossingOnPurpose::~CrossingOnPurpose()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

} // namespace plat::testing
