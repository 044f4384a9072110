#pragma once
// Watches every error the program raises on its way to the handler that
// catches it: an error that unwinds through a frame of the toolkit's own
// libraries (a signal's emission, an event's delivery) is noted, with the
// frames it crossed. The toolkit's frames are not written for errors.
#include <QStringList>

namespace plat::testing {

// The errors noted since the last call, each as the program's frames it
// left before it met the toolkit's (the handler it escaped last, with what
// raised it there), the events whose delivery it crossed (their type and
// receiver: class and name, or the named object it lies in), and the
// toolkit's frames it crossed; the notes are
// cleared.
QStringList errorsThroughToolkit();

// While one lives, what this thread allocates is not counted by the leak
// checker: an error sent across the toolkit's frames on purpose (to see
// the watch name it) leaves behind what those frames held, which they
// never free. Make it before the objects the error will cross are made.
class CrossingOnPurpose {
public:
    CrossingOnPurpose();
    ~CrossingOnPurpose();
    CrossingOnPurpose(const CrossingOnPurpose&) = delete;
    CrossingOnPurpose& operator=(const CrossingOnPurpose&) = delete;
};

} // namespace plat::testing
