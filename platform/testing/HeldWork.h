#pragma once
// Work on a thread of its own kept half way until the test lets it go:
// the test acts while the work is under way, however fast or busy the
// machine. The work's seam calls hold(); the first call waits there until
// go() (or the holder's end), later ones go on at once. On the window's
// thread hold() does not wait (nothing would let it go): it is noted, for
// the test to fail on. Work nothing lets go goes on by itself past the
// last guard (Waits.h), and the holder's end fails the test saying so.
#include <condition_variable>
#include <mutex>

namespace plat::testing {

class HeldWork {
public:
    HeldWork() = default;
    ~HeldWork();
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    // Called by the work at its seam.
    void hold();
    // The work waits at the seam now.
    bool waiting() const;
    // The work came to the seam (waiting now, or let go since).
    bool reached() const;
    // hold() was called on the window's thread.
    bool onWindowThread() const;
    // Lets the work go on.
    void go();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_waiting = false;
    bool m_go = false;
    bool m_onWindowThread = false;
    bool m_outlasted = false;
};

} // namespace plat::testing
