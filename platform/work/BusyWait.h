#pragma once
// Waiting for another workstation. A connection that meets the database
// locked by another workstation retries for up to its timeout; on the
// window's thread the wait is long work: the window goes on painting, a
// bar with "Annulla" shows once the wait lasts, and "Annulla", Esc or
// closing the window end it at once, the statement then failing as busy
// (nothing written; the user tries again). Other input to the window waits
// with it, so nothing can start a second statement on the connection.
// Off the window's thread the connection just sleeps between retries.
#include <QString>
#include <functional>

class QObject;
class QWidget;
struct sqlite3;

namespace plat {

// Makes db wait so, for up to timeoutMs in all (0: fails at once).
void waitWhenBusy(sqlite3* db, int timeoutMs);

// Whether db is inside such a wait now: a handler reached through the
// events the wait lets through must not use it.
bool waitingWhenBusy(sqlite3* db);

// One action of the user's as the toolkit delivers it (a click, a key, a
// menu pick, a screen's opening, a timer's turn). The waits of all its
// statements share one bar and one budget (the connection's timeout; a
// copy's run does not count): once the budget is spent or the user stopped
// the wait, every further statement of the action that meets the database
// held fails at once, so the action ends with one warning rather than a
// wait for each statement. The application makes one around each event it
// delivers outside another of the same event loop; a modal window's loop
// starts new ones.
class UserAction {
public:
    // to: what the toolkit delivers the action to (its screen is the one
    // a refresh is offered for, and the one named when its read is refused).
    explicit UserAction(QObject* to = nullptr);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    bool m_own = false;
};

// The toolkit passes input of the current action on (from the top-level
// window the window system gave it to) to receiver: the action is aimed
// at receiver's screen from here.
void actionReaches(QObject* receiver, int eventType);

// Whether a database another workstation holds may be told to the user
// now: once per action, the first time it is asked (the action's other
// statements failed for the same reason, and one warning says it all).
// Never as a refusal once a write of the action has committed: the user
// reads instead, once the action has ended, that the changes are saved
// and the screen was not brought up to date, and is offered to refresh it
// (offerRefresh); false then. Nor once the program is closing.
// Nor inside another action's wait (a posted call it let through): that
// action, once it ends, names the screen whose read was refused. A write
// refused (ofAWrite) is told as itself, whatever was stored before it.
bool mayTellBusy(bool ofAWrite = false);

// A write of the current action has committed (the data layer says so).
void writeCommitted();
// Whether one has: the steps that follow in the action bring the screen
// up to date, and one refused ends none of them.
bool actionCommitted();
// Tests: called on the window's thread right after each such commit (a
// seam where another workstation takes the database); empty: nothing.
void setCommitSeam(std::function<void()> seam);

// How screen is brought up to date when a read after a stored write was
// refused: offered to the user then, run as an action of its own. That
// refresh refused in turn is told once it ends as not done yet (the
// changes stored) and runs again by itself once the database is free.
void offerRefresh(QWidget* screen, std::function<void()> refresh);

// A list in the screen of inScreen could not be read because the database
// was held: that screen's refresh (offerRefresh) runs by itself once the
// database is free, tried quietly now and then until a try meets no hold
// (a hold still there fails it at once and is not told again). Nothing
// when the read failed for another reason, or the screen has no refresh.
void readAgainOnceFree(QObject* inScreen);

// list was read whole, by whatever means (the user's own page turn or
// refresh): a look readAgainOnceFree began for it, or for its screen, ends.
void listRead(QObject* list);

// How many statements on the window's thread have begun to wait for
// another workstation so far (tests and benchmarks).
qint64 busyWaitsBegun();

// A copy of the database that holds it until it ends (a backup of a
// database that kept changing under it) says so by a lock on the database
// file itself (SideFiles.h: every name of the file meets it) and through a
// file beside it, "<database>.copia-in-corso" (as earlier builds look for
// it), locked while the copy runs: whoever waits for that database waits
// for the copy's end rather than give up, and then waits its usual time
// again. The file stays when the copy ends or is killed, unlocked, which
// says nothing; a link in its place is neither followed nor changed.
class CopyUnderWay {
public:
    explicit CopyUnderWay(const QString& database);
    ~CopyUnderWay();
    CopyUnderWay(const CopyUnderWay&) = delete;
    CopyUnderWay& operator=(const CopyUnderWay&) = delete;
    // Whether the others can see it (the file could be made and locked).
    bool said() const { return m_fd >= 0 || m_byte >= 0; }

private:
    QString m_path;
    int m_fd = -1;
    int m_byte = -1;
};
bool copyUnderWay(const QString& database);
QString copyUnderWayFile(const QString& database);

// One step of a copy (a few pages read in one go) holds the database for
// reading until it ends: said by a lock on the database file itself, for
// as long as the step lasts, so that a save kept out meanwhile is told
// that the copy holds the database, not another workstation.
class CopyStep {
public:
    // Nothing is said for an empty name (a copy of a file no one saves to).
    explicit CopyStep(const QString& database);
    ~CopyStep();
    CopyStep(const CopyStep&) = delete;
    CopyStep& operator=(const CopyStep&) = delete;

private:
    int m_byte = -1;
};
bool copyStepUnderWay(const QString& database);

// Whether a wait under way on the window's thread waits for a copy.
bool waitingForCopy();

// Whether the last wait of this thread on db gave up while a copy held
// the database (a whole copy or one of its steps).
bool waitEndedOnCopy(sqlite3* db);

} // namespace plat
