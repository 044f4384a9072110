#pragma once
// What a long action is judged by besides its time: how long its window
// went without processing events, how soon "Annulla" (or Esc) is answered,
// and the memory it needed at its peak. Also the machine's load beside
// each figure (the machine is shared) and each action run in a process of
// its own, so that its first run meets what a user's first run meets: a
// new connection, a new screen, the program's own caches empty.
#include "bench/GapTrace.h"
#include "bench/LargeDatabase.h"
#include "platform/work/LongWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

namespace bench {

inline qint64 nowNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

// The GUI thread's event loop watched: a precise timer every 2 ms notes
// each time it runs. A timer is serviced only when the loop processes
// events, as a click, a key or a paint is, so the longest interval
// between two notes during an action is the longest the window could
// answer nothing.
class EventGaps : public QObject {
public:
    void begin()
    {
        m_ticks.clear();
        m_from = nowNs();
        m_timer = startTimer(2, Qt::PreciseTimer);
        gaptrace::begin();
    }
    // The longest interval, ms, from begin() to now (both ends counted).
    double end(const char* what = "the action")
    {
        const qint64 to = nowNs();
        gaptrace::report(what);
        killTimer(m_timer);
        m_timer = 0;
        qint64 last = m_from, longest = 0;
        for (qint64 t : m_ticks) {
            longest = std::max(longest, t - last);
            last = t;
        }
        longest = std::max(longest, to - last);
        return longest / 1e6;
    }
    int ticks() const { return int(m_ticks.size()); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        m_ticks.push_back(nowNs());
        gaptrace::tick();
    }

private:
    std::vector<qint64> m_ticks;
    qint64 m_from = 0;
    int m_timer = 0;
};

// "Annulla" pressed at a moment of an action, as a user presses it: the
// press waits until the window processes events, then clicks the bar's
// "Annulla" where it is drawn or, with no bar shown yet, presses Esc in
// the active window (the window asked from, when none is). Its answer
// counts from the moment pressed to the action returning control, the
// waiting included.
class CancelPress : public QObject {
public:
    enum How { NotPressed, Annulla, Esc };

    CancelPress(QWidget* window, double atMs)
        : m_window(window)
        , m_at(nowNs() + qint64(atMs * 1e6))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { press(); });
        m_timer.start(std::max(0, int(atMs)));
    }
    // The action has returned control, or shown its result: ms from the
    // moment pressed, kept from the first call (a press still waiting is
    // dropped: the action ran to its end).
    double answered()
    {
        m_timer.stop();
        if (m_answered < 0)
            m_answered = (nowNs() - m_at) / 1e6;
        return m_answered;
    }
    How how() const { return m_how; }

private:
    void press()
    {
        plat::LongWork* work = plat::LongWork::current();
        QWidget* panel = work ? work->panel() : nullptr;
        auto* button = panel && panel->isVisible() ? panel->findChild<QAbstractButton*>(QStringLiteral("LongWorkAnnulla"))
                                                   : nullptr;
        // Esc goes where a user's key goes: the active window (a preview
        // filling in above the window the print was asked from).
        QWidget* active = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        QWidget* target = active ? active : m_window;
        if (button) {
            m_how = Annulla;
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (target) {
            m_how = Esc;
            QTest::keyClick(target, Qt::Key_Escape);
        }
    }

    QWidget* m_window;
    qint64 m_at;
    QTimer m_timer;
    How m_how = NotPressed;
    double m_answered = -1;
};

// The press armed for the run under way, if any.
inline CancelPress*& armedPress()
{
    static CancelPress* press = nullptr;
    return press;
}

// Control is back with the user (the action's click has returned, or its
// result is up): the answer to a press is counted to here, and a press
// not yet taken is dropped.
inline void controlBack()
{
    if (armedPress())
        armedPress()->answered();
}

// A line of /proc/self/status in MB ("VmHWM", "VmRSS"); 0 when unknown.
inline double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak resident size starts again from the present one (Linux's
// clear_refs); false where the system does not allow it.
inline bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The program's own memory (resident, less what is shared with files: the
// database file a long work maps is the system's cache, not the
// program's), MB, sampled every 2 ms by a thread of its own between
// start() and stop(), so that a peak inside a gap without events counts.
class OwnMemory {
public:
    static double now()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> f = statm.readAll().split(' ');
        static const double pageMb = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
        return (f.value(1).toDouble() - f.value(2).toDouble()) * pageMb;
    }
    void start()
    {
        m_peak = now();
        m_on = true;
        m_thread = std::thread([this] {
            while (m_on.load()) {
                const double v = now();
                double p = m_peak.load();
                while (v > p && !m_peak.compare_exchange_weak(p, v)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    double stop()
    {
        m_on = false;
        if (m_thread.joinable())
            m_thread.join();
        return std::max(m_peak.load(), now());
    }
    ~OwnMemory() { stop(); }

private:
    std::atomic<bool> m_on{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

// The peak of a step: resident size before it and at its peak, MB, and the
// program's own memory (OwnMemory) before it and at its peak.
struct Memory {
    double before = 0, peak = 0;
    double ownBefore = 0, ownPeak = 0;
    bool reset = false; // false: the peak is the process's whole life's
    std::shared_ptr<OwnMemory> own = std::make_shared<OwnMemory>();
    void start()
    {
        reset = resetPeakMemory();
        before = statusMb("VmRSS");
        ownBefore = OwnMemory::now();
        own->start();
    }
    void stop()
    {
        peak = statusMb("VmHWM");
        ownPeak = own->stop();
    }
};

inline void memoryOf(Memory& m, const std::function<void()>& step)
{
    m.start();
    step();
    m.stop();
}

// The machine's load averages, as uptime prints them.
inline QByteArray load()
{
    QFile avg(QStringLiteral("/proc/loadavg"));
    if (!avg.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> parts = avg.readAll().split(' ');
    return parts.value(0) + ' ' + parts.value(1) + ' ' + parts.value(2);
}

// Figures as the tables print them: "1,234.5".
inline QByteArray ms(double v)
{
    QByteArray s = QByteArray::number(v, 'f', 1);
    for (qsizetype i = s.indexOf('.') - 3; i > (s.startsWith('-') ? 1 : 0); i -= 3)
        s.insert(i, ',');
    return s;
}

// The press moments of the answers to "Annulla", of the uninterrupted time.
inline const double kCancelMoments[] = {0.1, 0.5, 0.9};

// The answers to "Annulla" at 10 %, 50 % and 90 % of total (ms), each by
// run(press): the action run once with that press armed (its click
// followed by controlBack()), true when it stopped (false: its result
// came anyway); prepare, before the press is armed, sets the screen back. A moment later than budget
// (ms) into the action is left out, said so.
struct Answer {
    bool measured = false;
    double ms = 0; // <= 0: the result came before the press
    bool stopped = false;
    CancelPress::How how = CancelPress::NotPressed;
};

inline std::vector<Answer> answers(QWidget* window, double total, double budget,
                                   const std::function<bool(CancelPress&)>& run,
                                   const std::function<void()>& prepare = {})
{
    std::vector<Answer> out;
    for (double moment : kCancelMoments) {
        Answer a;
        if (moment * total <= budget) {
            // Setting the screen back is not part of the run: the press
            // is timed from after it.
            if (prepare)
                prepare();
            CancelPress press(window, moment * total);
            armedPress() = &press;
            EventGaps gaps; // what the press waited for, when traced
            if (gaptrace::enabled())
                gaps.begin();
            a.stopped = run(press);
            if (gaptrace::enabled())
                gaps.end(QByteArray("the run with \"Annulla\" at " + QByteArray::number(int(moment * 100)) + " %")
                             .constData());
            armedPress() = nullptr;
            a.measured = true;
            a.ms = press.answered();
            a.how = press.how();
        }
        out.push_back(a);
    }
    return out;
}

// "at 10% 1,234.5 ms, ..." with how it was pressed and whether the work
// stopped; the goal met when each measured answer came within goalMs.
inline bool printAnswers(const std::vector<Answer>& list, double goalMs)
{
    bool met = true;
    bool any = false;
    std::printf("  \"Annulla\" answered:");
    for (size_t i = 0; i < list.size(); ++i) {
        const Answer& a = list[i];
        std::printf("%s at %d%% ", i ? "," : "", int(kCancelMoments[i] * 100));
        if (!a.measured) {
            std::printf("not measured (too long a wait)");
            continue;
        }
        any = true;
        if (a.ms <= 0) {
            std::printf("none needed (done before the press)");
            continue;
        }
        met = met && a.ms <= goalMs;
        const char* how = a.how == CancelPress::NotPressed ? " (taken only after its end)"
                          : !a.stopped                     ? " (ran to its end)"
                          : a.how == CancelPress::Esc      ? " (Esc, no bar yet)"
                                                           : "";
        std::printf("%s ms%s", ms(a.ms).constData(), how);
    }
    std::printf("   goal <= %.0f ms: %s\n", goalMs, !any ? "-" : met ? "met" : "NOT MET");
    return met || !any;
}

// The peak memory line of a first run.
inline void printPeak(const char* what, const Memory& m)
{
    std::printf("  peak memory of %s (VmHWM%s): %.0f MB, %.0f MB before it; its own (less the mapped database "
                "file): %.0f MB, %.0f MB before it   load %s\n",
                what, m.reset ? ", reset before it" : " of the whole process", m.peak, m.before, m.ownPeak,
                m.ownBefore, load().constData());
}

// The action and scale a process of its own was started for (--one
// <action> <scale>); false in the program the user started.
inline bool oneAction(int argc, char** argv, QString* action, int* scale)
{
    if (argc != 4 || QByteArray(argv[1]) != "--one")
        return false;
    *action = QString::fromLocal8Bit(argv[2]);
    *scale = std::max(1, QString::fromLocal8Bit(argv[3]).toInt());
    return true;
}

// Each action BENCH_ONLY keeps in a process of its own, this program again
// told which (oneAction), at each scale asked in the arguments (default 1
// and 10) whose database is there or can be made (made before any is
// timed); beforeScale prints its heading. Returns the exit code: 1 when an
// action failed.
inline int runEachApart(int argc, char** argv, const QStringList& actions,
                        const std::function<void(int scale)>& beforeScale = {})
{
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::max(1, QString::fromLocal8Bit(argv[i]).toInt()));
    if (scales.empty())
        scales = {1, 10};
    int failed = 0;
    for (int scale : scales) {
        if (largeDatabase(scale).isEmpty())
            continue;
        if (beforeScale)
            beforeScale(scale);
        for (const QString& action : actions) {
            if (qEnvironmentVariableIsSet("BENCH_ONLY") && !action.contains(qEnvironmentVariable("BENCH_ONLY")))
                continue;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            std::fflush(stdout);
            child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one"), action, QString::number(scale)});
            child.waitForFinished(-1);
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::printf("  %s (%dx): FAILED (exit %d)\n", qPrintable(action), scale, child.exitCode());
                ++failed;
            }
        }
    }
    return failed ? 1 : 0;
}

} // namespace bench
