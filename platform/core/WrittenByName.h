#pragma once
// A control's property written by its name runs its setter under the
// toolkit's own frames (the meta-object's write), which no error may
// cross. Code that writes one by name and takes its error at once (late
// binding) opens this scope around the write: the setter's error waits
// here, and done() raises it once the write has returned.
#include <exception>

namespace plat {

class WrittenByName {
public:
    WrittenByName();
    ~WrittenByName();
    WrittenByName(const WrittenByName&) = delete;
    WrittenByName& operator=(const WrittenByName&) = delete;
    // Raises the error the write left, if any.
    void done();
    // For the setters: keeps error in the scope opened last on this
    // thread's current event loop; false when there is none.
    static bool hold(std::exception_ptr error);

private:
    int m_level;
    std::exception_ptr m_error;
};

} // namespace plat
