/*
 * Bounds a program's start and end with a one-second system timer whose signal handler counts the
 * seconds. The constructor prepares both messages, installs the handler and enters the starting
 * phase; started() stops the timer, ending() starts it again, and the destructor stops it. The
 * phase and the seconds are lock-free atomics shared with the handler.
 */
#include "platform/system/StartAndEnd.h"

#include "platform/core/Threads.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <sys/time.h>
#include <unistd.h>

namespace plat {

namespace {

enum Phase : int { None, Starting, Ending };

// What the signal's handler reads: nothing there allocates or locks.
std::atomic<int> g_phase{None};
std::atomic<int> g_seconds{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
QByteArray g_startText, g_endText;

void tick(int)
{
    const int phase = g_phase.load();
    // Only a phase under which a thread was refused is bounded.
    if (phase == None || threadsRefused() == 0)
        return;
    // Only ticks after a refusal count: with a bound of 15, the fifteenth finds 14 already
    // counted, makes 15 and goes on to end the program.
    if (g_seconds.fetch_add(1) + 1 < kStartAndEndSeconds)
        return;
    const QByteArray& text = phase == Starting ? g_startText : g_endText;
    // write() and _exit() may be called from a signal handler; _exit() also skips the destructors
    // and exit handlers that could wait again.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
    ::_exit(1);
}

void everySecond(bool on)
{
    // A zeroed timer disarms the alarm, so turning it off needs no other call.
    itimerval timer{};
    if (on)
        timer.it_interval.tv_sec = timer.it_value.tv_sec = 1;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void enter(Phase phase)
{
    // The count restarts with each phase, so seconds spent starting are not taken from the end.
    g_seconds = 0;
    g_phase = phase;
    everySecond(phase != None);
}

QByteArray said(const QString& text)
{
    return text.toUtf8() + '\n';
}

} // namespace

StartAndEnd::StartAndEnd(const QString& program)
{
    g_startText = said(QStringLiteral("%1 non è riuscito ad avviarsi: il sistema gli ha rifiutato un thread che gli "
                                      "serviva (raggiunto il limite di processi o di thread dell'utente, o memoria "
                                      "esaurita) e l'avvio non è finito entro %2 secondi. Chiudere qualche programma "
                                      "o alzare il limite (ulimit -u), poi avviarlo di nuovo.")
                           .arg(program)
                           .arg(kStartAndEndSeconds));
    g_endText = said(QStringLiteral("%1 si è chiuso senza attendere oltre: il sistema gli ha rifiutato un thread che "
                                    "gli serviva (raggiunto il limite di processi o di thread dell'utente, o memoria "
                                    "esaurita) e la chiusura non è finita entro %2 secondi. Se si ripete, chiudere "
                                    "qualche programma o alzare il limite (ulimit -u).")
                         .arg(program)
                         .arg(kStartAndEndSeconds));
    // Every thread the toolkit is refused from here on is counted.
    watchRefusedThreads();
    struct sigaction action {};
    action.sa_handler = tick;
    // System calls that can be restarted go on after a tick instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    enter(Starting);
}

StartAndEnd::~StartAndEnd()
{
    enter(None);
}

void StartAndEnd::started()
{
    enter(None);
}

int StartAndEnd::ending(int code)
{
    setEndingCode(code);
    enter(Ending);
    return code;
}

} // namespace plat
