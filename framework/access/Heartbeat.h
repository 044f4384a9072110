#pragma once
// The heartbeat's own thread, for tests that must not meet its work.

namespace Datovia {

// Lets the heartbeat's work asked so far (a connection's first beat, a
// row's removal) end before returning.
void settleHeartbeat();
// Whether the work handed to the heartbeat's thread so far has ended,
// without waiting for it.
bool heartbeatSettled();

// While it lives, the program's own writes stay out of a test's short
// waits for another workstation, however slow the disk: the connection's
// first beat is made (a connection left idle for the first screen) and
// landed before the test reads, and no timed beat comes (the timed beat
// is tested on its own).
class QuietHeartbeat {
public:
    QuietHeartbeat();
    ~QuietHeartbeat();
    QuietHeartbeat(const QuietHeartbeat&) = delete;
    QuietHeartbeat& operator=(const QuietHeartbeat&) = delete;

private:
    int m_beatMs;
};

} // namespace Datovia
