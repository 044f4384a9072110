#include "platform/printing/Printer.h"

#include "platform/core/Threads.h"
#include "platform/work/LongWork.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace plat {

namespace {

// The one thread that talks to the print system. Loading its plugin and
// asking a print server took the window a tenth of a second and more; a
// server that is gone can take much longer. Questions are answered one at
// a time, in the order asked: the print system's calls are not made to run
// side by side.
class PrintSystemThread {
public:
    static PrintSystemThread& instance()
    {
        // Never freed: at the program's end a question may still be waiting
        // for a server that does not answer.
        static auto* thread = new PrintSystemThread;
        return *thread;
    }

    std::shared_future<SystemPrinter> post(std::function<SystemPrinter()> question)
    {
        std::packaged_task<SystemPrinter()> task(std::move(question));
        std::shared_future<SystemPrinter> answer = task.get_future().share();
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            // Without a thread of its own (the system refused one) the
            // question is answered here, the window waiting.
            if (!m_running) {
                if (std::optional<std::thread> thread = newThread([this] { run(); })) {
                    thread->detach();
                    m_running = true;
                }
            }
            if (m_running)
                m_queue.push_back(std::move(task));
        }
        if (task.valid())
            task();
        else
            m_wake.notify_one();
        return answer;
    }

private:
    PrintSystemThread() = default;

    void run()
    {
        for (;;) {
            std::packaged_task<SystemPrinter()> task;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return !m_queue.empty(); });
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<SystemPrinter()>> m_queue;
    bool m_running = false;
};

} // namespace

void startPrintSystem()
{
    PrintSystemThread::instance().post([] {
        QPrinterInfo::availablePrinters();
        QPrinterInfo::defaultPrinter();
        return SystemPrinter{};
    });
}

SystemPrinter askPrintSystem(std::function<SystemPrinter()> question)
{
    std::shared_future<SystemPrinter> answer = PrintSystemThread::instance().post(std::move(question));
    const bool windowThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    // A quick answer needs no bar; a slow one is waited for as long work
    // is, the window painting and answering meanwhile.
    if (!windowThread || answer.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready)
        return answer.get();
    LongWork work(workWindow(), QStringLiteral("Ricerca della stampante..."));
    while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (!work.keepOn())
            return {}; // not waited for: as if no printer answered
    return answer.get();
}

} // namespace plat
