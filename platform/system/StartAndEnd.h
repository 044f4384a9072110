#pragma once
// A program's start and end bounded when the system refuses it a thread.
// The toolkit asks for threads of its own at moments nobody chooses (the
// display's reader, the session bus's, its pool's) and waits for each for
// good when it is refused, even when a check just before found threads to
// be had: another program may take them in between. So a start or an end
// under way when a thread was refused gets seconds to finish; past them
// the program says in Italian on its error output why it stops, and ends
// (exit 1). The bound needs no thread: it is the system's timer and its
// signal. Without a refused thread nothing is bounded: a slow disk or a
// loaded machine only makes a start slow.
#include <QString>

namespace plat {

class StartAndEnd {
public:
    // Before anything of the toolkit: the start is under way.
    explicit StartAndEnd(const QString& program);
    ~StartAndEnd();
    StartAndEnd(const StartAndEnd&) = delete;
    StartAndEnd& operator=(const StartAndEnd&) = delete;

    // The program's first window is shown: the start is over.
    void started();
    // The program's loop ended with code: the end is under way until this
    // object goes. Returns code (the program ends with it, setEndingCode).
    int ending(int code);
};

// The seconds a start or an end gets once a thread was refused.
constexpr int kStartAndEndSeconds = 15;

} // namespace plat
