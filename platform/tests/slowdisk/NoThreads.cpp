// A system that refuses threads, for a whole process: preloaded
// (LD_PRELOAD), it makes pthread_create fail with EAGAIN as a user's or a
// container's limit on threads does. BRONTESA_THREADS says which:
//   none        every thread is refused;
//   limit:N     at most N threads live at once, the main thread counted;
//   name:NAME   a toolkit thread whose object name is NAME is refused;
//   refuse:N    the Nth thread asked for (counted from 1) is refused, as
//               when another program takes the last threads for a moment;
//   from:N      the Nth thread asked for and every later one are refused.
// Unset or anything else: nothing is refused. With BRONTESA_THREADS_COUNT
// naming a file, the number of threads asked for is written there as
// each is asked for.
#include <QByteArray>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

struct Rule {
    enum Kind { Nothing, All, Limit, Name, One, From } kind = Nothing;
    long limit = 0;
    QByteArray name;
};

const Rule& rule()
{
    static const Rule r = [] {
        Rule r;
        const char* text = std::getenv("BRONTESA_THREADS");
        if (!text)
            return r;
        if (std::strcmp(text, "none") == 0)
            r.kind = Rule::All;
        else if (std::strncmp(text, "limit:", 6) == 0) {
            r.kind = Rule::Limit;
            r.limit = std::strtol(text + 6, nullptr, 10);
        } else if (std::strncmp(text, "refuse:", 7) == 0) {
            r.kind = Rule::One;
            r.limit = std::strtol(text + 7, nullptr, 10);
        } else if (std::strncmp(text, "from:", 5) == 0) {
            r.kind = Rule::From;
            r.limit = std::strtol(text + 5, nullptr, 10);
        } else if (std::strncmp(text, "name:", 5) == 0) {
            r.kind = Rule::Name;
            r.name = QByteArray(text + 5);
        }
        return r;
    }();
    return r;
}

std::atomic<long> g_live{1}; // the main thread
std::atomic<long> g_asked{0};

// The count written where BRONTESA_THREADS_COUNT says, over what was there.
void tellAsked(long asked)
{
    static const char* const file = std::getenv("BRONTESA_THREADS_COUNT");
    if (!file)
        return;
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld\n", asked);
    [[maybe_unused]] const ssize_t written = ::write(fd, text, size_t(n));
    ::close(fd);
}

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct Started {
    void* (*routine)(void*);
    void* arg;
};

// Counts the thread out however it ends (a return, pthread_exit's unwinding).
struct Living {
    ~Living() { --g_live; }
};

void* counted(void* p)
{
    const Started s = *static_cast<Started*>(p);
    delete static_cast<Started*>(p);
    const Living living;
    return s.routine(s.arg);
}

bool isToolkitThread(void* (*routine)(void*))
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(routine), &info) && info.dli_sname
        && std::strstr(info.dli_sname, "QThreadPrivate5start");
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const Rule& r = rule();
    const long asked = ++g_asked;
    tellAsked(asked);
    switch (r.kind) {
    case Rule::One:
        if (asked == r.limit)
            return EAGAIN;
        return next(thread, attr, routine, arg);
    case Rule::From:
        if (asked >= r.limit)
            return EAGAIN;
        return next(thread, attr, routine, arg);
    case Rule::Nothing:
        return next(thread, attr, routine, arg);
    case Rule::All:
        return EAGAIN;
    case Rule::Name:
        if (isToolkitThread(routine) && static_cast<QThread*>(arg)->objectName().toUtf8() == r.name)
            return EAGAIN;
        return next(thread, attr, routine, arg);
    case Rule::Limit:
        break;
    }
    if (++g_live > r.limit) {
        --g_live;
        return EAGAIN;
    }
    auto* started = new Started{routine, arg};
    const int rc = next(thread, attr, counted, started);
    if (rc != 0) {
        delete started;
        --g_live;
    }
    return rc;
}
