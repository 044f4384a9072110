#pragma once
// One user action's waits on the window's thread, shared by the wait
// itself (BusyWait.cpp) and the action that owns it (UserAction.cpp).
#include "platform/held/HoldingScreens.h"
#include "platform/work/LongWork.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

struct sqlite3;

namespace plat::actions {

struct Wait {
    bool forCopy = false; // waiting for a copy's end
    bool forStep = false; // for one step of a copy, of those it reads in
    bool forDisk = false; // its bar is a sync's, which cannot be stopped
    // The wait's own long work, when no other was under way; it goes with
    // the statement that waited, or with the action.
    std::unique_ptr<LongWork> work;
};

// One user action's waits on the window's thread.
struct Action {
    int level = 0;        // the event loop it was delivered in
    qint64 spentMs = 0;   // waited so far, a copy's run not counted
    bool refused = false; // gave up: further waits fail at once
    bool told = false;    // the user was told the database is held
    int inside = 0;       // busy handlers of it running now (they let events through)
    bool onDisk = false;  // waiting for a sync: no connection may start a statement
    qint64 syncedMs = 0;  // the statement's syncs so far
    sqlite3* on = nullptr; // the connection that waits
    QElapsedTimer lastLook; // the wait's previous retry
    bool afterCopy = false; // a copy held the database during the action
    bool committed = false; // a write of it is stored: nothing after tells it refused
    bool metHeld = false;   // a statement of it found the database held
    bool unshown = false;   // a read of its own screen refused after its commit
    QPointer<QObject> to;   // what the toolkit delivered it to
    // The screens' input while it waits, delivered when the wait ends.
    std::unique_ptr<HoldingScreens> held;
    // Screens whose read, reached through its wait, was refused.
    QList<QPointer<QWidget>> unread;
    // The screens' refreshes the user asked for once it ends.
    QList<QPointer<QObject>> refresh;
    // The screen it brings up to date after a stored write (a refresh the
    // user asked for): a read of it refused is told as not done yet.
    QPointer<QWidget> refreshing;
    Wait wait;
};

// A wait that lets events through, for as long as it lives, however it
// ends.
struct Inside {
    explicit Inside(Action& a)
        : action(a)
    {
        ++action.inside;
    }
    ~Inside() { --action.inside; }
    Action& action;
};

// The actions under way on this thread, innermost last.
std::vector<Action*>& actionsUnderWay();
// For a statement run outside any action (before the event loop, from code
// the toolkit did not deliver): an action of its own.
Action*& looseAction();

bool onWindowThread();
int loopLevel();
Action* currentAction();
// A wait lets events through while it sleeps: whether one is doing so.
bool anyInside();

} // namespace plat::actions
