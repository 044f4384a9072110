#pragma once
// What is held, with the aim taken when it was given, until it is
// delivered or dropped: the held input's own store, shared by the files
// of this room (taking the aim, checking it, the sign, the gate).
#include <QAction>
#include <QEvent>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace plat::held {

// The input of one wait, delivered together.
struct Batch {
    bool looked = false;   // the screens' records compared once, at the first delivery
    bool dropping = false; // one was dropped: what follows was given on what it would have done
    bool signPosted = false;
    QStringList names;     // what was dropped, for the sign
    int typedAt = -1;      // the entry of names the keys dropped last go to
    QPointer<QWidget> typedTo;
    QString typed;
    int keysTyped = 0;
    QPointer<QWidget> window; // where the first dropped input was given
    bool byClose = false;     // dropped because the user closed the program
};

// How a press went, for its release and double click: -1 not yet, 0
// dropped, 1 delivered; and how far its row had moved.
struct Press {
    int gone = -1;
    QPoint shift;
};

// What held input was aimed at when it was given, kept then: nothing of
// it is looked for again when it is delivered.
struct Aim {
    QPointer<QWidget> control;
    QPointer<QWidget> screen;
    // The screen's own lists and the key of each one's chosen row.
    std::vector<std::pair<QPointer<QWidget>, QVariant>> shown;
    bool on = false;
    bool editable = false;
    bool stale = false; // its screen shows another record now
    bool never = false; // a click on the menu bar: its menu never opened
    // A click on a list: the key of the row under the pointer (null: no
    // row), and where on the control it was given.
    bool onList = false;
    QVariant row;
    QPoint at;
    // A click on a list's column header: its column, wherever a read moves
    // it (HeaderColumns.h).
    bool onHeader = false;
    int section = -1;
    QString caption;
    int within = 0;
    // Keys typed ahead (and the clicks that move them from box to box)
    // while a read the typing in a box of the same screen started waits:
    // the box, the text it showed, and how the first input to it went.
    bool typedAhead = false;
    QPointer<QWidget> box;
    QString text;
    std::shared_ptr<int> keysGone;
    QString name;     // a few words naming it, for the sign
    bool key = false; // name is a key's text
    std::shared_ptr<Batch> batch;
    std::shared_ptr<Press> press;
    bool isPress = false;
    // A release, or a modifier's press: its drop is never told on its own
    // (its press, or the key it went with, is).
    bool quiet = false;
    // A shortcut of the menu bar: the menu it opens.
    QPointer<QAction> menu;
    bool fresh = false; // given after the wait: only kept in its place in the order
    QPointer<QObject> postedTo; // where it was posted to be delivered again
};

// Input meant for the screens, in the order given.
struct HeldInput {
    QPointer<QObject> to;
    std::unique_ptr<QEvent> event;
    Aim aim;
};

// Held while the screens are held.
std::vector<HeldInput>& heldInput();

// The held input delivered again, until it reaches the gate, with what it
// was aimed at.
QHash<const QEvent*, Aim>& redelivered();
// Posts input to be delivered again where it was given, with its aim.
void deliverAgain(HeldInput& input);
// Whether held input posted so has yet to arrive (input given now comes
// after it). A post whose receiver went is dropped with it.
bool deliveryPending();

// Held input that came while work went on after its wait, in order.
std::vector<HeldInput>& deferred();
void defer(QObject* to, QEvent* event, Aim aim);

} // namespace plat::held
