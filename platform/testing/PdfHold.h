#pragma once
// Holds the painting of the next PDF at one of its stages (a page, from
// 0, or -1: the end of the file) until the window's loop has turned a few
// times there; what the test does meanwhile (a stop) runs on the
// window's thread, then the painting goes on. The other stages reach the
// hold made before it, so two holds stop the painting twice.
#include "platform/work/LongWork.h"
#include "platform/printing/Printer.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace plat::testing {

class PdfHold {
public:
    explicit PdfHold(int stage, std::function<void()> whileHeld = {})
        : m_whileHeld(std::move(whileHeld))
    {
        m_old = plat::setPdfPaintingHook([this, stage](int at) {
            if (at != stage || m_released) {
                if (m_old)
                    m_old(at);
                return;
            }
            m_held = true;
            // Never for ever: a window that does not turn fails the test.
            for (int i = 0; i < 60000 && !m_released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_released = true;
        });
        // Due at every turn of the window's loop.
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (!m_held || m_released)
                return;
            if (m_heldAt < 0)
                m_heldAt = plat::longWorkPumps();
            m_turns = plat::longWorkPumps() - m_heldAt;
            if (m_turns < 3)
                return;
            if (m_whileHeld)
                m_whileHeld();
            m_released = true;
        });
        m_watch.start(0);
    }
    ~PdfHold()
    {
        m_released = true;
        plat::setPdfPaintingHook(std::move(m_old));
    }
    PdfHold(const PdfHold&) = delete;
    PdfHold& operator=(const PdfHold&) = delete;

    // The painting came to the stage and was held there.
    bool held() const { return m_held; }
    // How often the window took its events while it was held.
    qint64 turns() const { return m_turns; }

private:
    std::function<void()> m_whileHeld;
    std::function<void(int)> m_old;
    QTimer m_watch;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_released{false};
    qint64 m_heldAt = -1;
    qint64 m_turns = 0;
};

// The rows of a test that saves a PDF held at page (while pages are
// painted) or at its end, saved whole or stopped there: columns heldAt
// (int) and stopped (bool).
inline void pdfHoldRows(int page)
{
    QTest::addColumn<int>("heldAt");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("saved whole, held while painting") << page << false;
    QTest::newRow("saved whole, held while the file is ended") << -1 << false;
    QTest::newRow("\"Annulla\" while pages are painted") << page << true;
    QTest::newRow("\"Annulla\" while the file is ended") << -1 << true;
}

} // namespace plat::testing
