#pragma once
// Waiting for another workstation. A connection that meets the database
// locked by another workstation retries for up to its timeout; on the
// window's thread the wait is long work: the window goes on painting, a
// bar with "Annulla" shows once the wait lasts, and "Annulla", Esc or
// closing the window end it at once, the statement then failing as busy
// (nothing written; the user tries again). Other input to the window waits
// with it, so nothing can start a second statement on the connection.
// Off the window's thread the connection just sleeps between retries.
struct sqlite3;

namespace plat {

// Makes db wait so, for up to timeoutMs in all (0: fails at once).
void waitWhenBusy(sqlite3* db, int timeoutMs);

// Whether db is inside such a wait now: a handler reached through the
// events the wait lets through must not use it.
bool waitingWhenBusy(sqlite3* db);

} // namespace plat
