#pragma once
// The heartbeat's own thread, for tests that must not meet its work.

namespace Datovia {

// Lets the heartbeat's work asked so far (a connection's first beat, a
// row's removal) end before returning.
void settleHeartbeat();

} // namespace Datovia
