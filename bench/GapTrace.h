#pragma once
// What a gap without events is made of: with BENCH_GAP_TRACE=<ms> set, a
// watchdog thread samples the GUI thread's stack every 20 ms once its
// event loop has gone longer than that without a note (EventGaps' 2 ms
// timer), and at the end of each watched action prints every gap over it
// with its most frequent stacks, symbolised by addr2line. Sampling happens
// only inside gaps, so the figures of the action move little.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <execinfo.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace bench::gaptrace {

inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Sample {
    qint64 gapFrom = 0; // the last note before the gap
    std::vector<void*> frames;
};

struct State {
    int thresholdMs = 0;
    pthread_t gui{};
    std::atomic<qint64> lastTick{0};
    std::atomic<bool> armed{false};
    std::atomic<bool> sampled{false};
    void* frames[64] = {};
    int depth = 0;
    std::mutex lock;
    std::vector<Sample> samples;
    std::vector<std::pair<qint64, qint64>> gaps; // from, to (ns)
};

inline State& state()
{
    static State s;
    return s;
}

inline void onSignal(int)
{
    State& s = state();
    s.depth = backtrace(s.frames, 64);
    s.sampled.store(true, std::memory_order_release);
}

inline int signalNumber() { return SIGRTMIN + 5; }

// Starts the watchdog once, from the GUI thread, when the variable is set.
inline bool enabled()
{
    static const int threshold = [] {
        const int ms = qEnvironmentVariableIntValue("BENCH_GAP_TRACE");
        if (ms <= 0)
            return 0;
        State& s = state();
        s.thresholdMs = ms;
        s.gui = pthread_self();
        void* warm[4];
        backtrace(warm, 4); // loads the unwinder outside the handler
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(signalNumber(), &sa, nullptr);
        std::thread([] {
            State& s = state();
            qint64 lastSample = 0;
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!s.armed.load())
                    continue;
                const qint64 now = steadyNs(), last = s.lastTick.load();
                if (now - last < qint64(s.thresholdMs) * 1000000 || now - lastSample < 20000000)
                    continue;
                lastSample = now;
                s.sampled.store(false);
                pthread_kill(s.gui, signalNumber());
                for (int i = 0; i < 200 && !s.sampled.load(std::memory_order_acquire); ++i)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                if (!s.sampled.load(std::memory_order_acquire))
                    continue;
                std::lock_guard<std::mutex> g(s.lock);
                // The handler's own frames and the signal trampoline left out.
                s.samples.push_back({last, std::vector<void*>(s.frames + std::min(2, s.depth), s.frames + s.depth)});
            }
        }).detach();
        return ms;
    }();
    return threshold > 0;
}

inline void begin()
{
    if (!enabled())
        return;
    State& s = state();
    s.lastTick = steadyNs();
    std::lock_guard<std::mutex> g(s.lock);
    s.samples.clear();
    s.gaps.clear();
    s.armed = true;
}

inline void tick()
{
    if (!enabled())
        return;
    State& s = state();
    const qint64 now = steadyNs(), last = s.lastTick.exchange(now);
    if (now - last >= qint64(s.thresholdMs) * 1000000) {
        std::lock_guard<std::mutex> g(s.lock);
        s.gaps.push_back({last, now});
    }
}

// Function names of the addresses, by addr2line per object file.
inline QHash<void*, QByteArray> symbolise(const std::vector<void*>& addresses)
{
    QHash<void*, QByteArray> names;
    QMap<QString, std::vector<std::pair<void*, quintptr>>> byFile;
    for (void* a : addresses) {
        Dl_info info{};
        // A return address points after its call: look one byte back.
        if (!dladdr(static_cast<char*>(a) - 1, &info) || !info.dli_fname) {
            names.insert(a, QByteArray::number(quintptr(a), 16));
            continue;
        }
        byFile[QString::fromLocal8Bit(info.dli_fname)].push_back(
            {a, quintptr(a) - 1 - quintptr(info.dli_fbase)});
    }
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        QStringList args{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"), it.key()};
        for (const auto& [a, offset] : it.value())
            args << QStringLiteral("0x") + QString::number(offset, 16);
        QProcess p;
        p.start(QStringLiteral("addr2line"), args);
        p.waitForFinished(60000);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        const QByteArray lib = it.key().section(QLatin1Char('/'), -1).toLocal8Bit();
        for (size_t i = 0; i < it.value().size(); ++i) {
            QByteArray name = lines.value(qsizetype(2 * i));
            if (name.isEmpty() || name == "??")
                name = lib + "+0x" + QByteArray::number(qulonglong(it.value()[i].second), 16);
            names.insert(it.value()[i].first, name.left(160));
        }
    }
    return names;
}

// Prints the gaps over the threshold since begin() and what the GUI thread
// was doing in them.
inline void report(const char* what)
{
    if (!enabled())
        return;
    State& s = state();
    s.armed = false;
    tick(); // a gap still open at the end counts too
    std::vector<Sample> samples;
    std::vector<std::pair<qint64, qint64>> gaps;
    {
        std::lock_guard<std::mutex> g(s.lock);
        samples.swap(s.samples);
        gaps.swap(s.gaps);
    }
    std::vector<void*> all;
    for (const Sample& sample : samples)
        all.insert(all.end(), sample.frames.begin(), sample.frames.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const QHash<void*, QByteArray> names = symbolise(all);
    std::printf("    gaps over %d ms in %s: %zu\n", s.thresholdMs, what, gaps.size());
    for (const auto& [from, to] : gaps) {
        QMap<std::vector<void*>, int> stacks;
        int count = 0;
        for (const Sample& sample : samples)
            if (sample.gapFrom == from) {
                ++stacks[sample.frames];
                ++count;
            }
        std::printf("    gap of %.0f ms, %d samples\n", (to - from) / 1e6, count);
        std::vector<std::pair<int, std::vector<void*>>> order;
        for (auto it = stacks.cbegin(); it != stacks.cend(); ++it)
            order.push_back({it.value(), it.key()});
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < std::min<size_t>(order.size(), 3); ++k) {
            std::printf("      x%d\n", order[k].first);
            int shown = 0;
            for (void* frame : order[k].second) {
                const QByteArray name = names.value(frame);
                // The event loop's own frames below the work say nothing.
                if (name.startsWith("QCoreApplication::exec") || name.startsWith("main"))
                    break;
                std::printf("        %s\n", name.constData());
                if (++shown == 28)
                    break;
            }
        }
    }
    std::fflush(stdout);
}

} // namespace bench::gaptrace
