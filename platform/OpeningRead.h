#pragma once
// A read a screen's opening cannot do without.
#include "platform/Guard.h"
#include "platform/LongWork.h"

#include <exception>
#include <functional>

namespace plat {

// readOrTell for a read that may belong to a screen's opening (opening
// set): one that failed is the opening's error and goes on, so no screen
// opens half-read and the host says it was not opened; one the user
// stopped is quietly false. Otherwise as readOrTell.
inline bool readOrTell(const std::function<void()>& read, bool opening)
{
    if (!opening)
        return readOrTell(read);
    const std::exception_ptr failure = failureOf(read);
    if (!failure)
        return true;
    if (const LongWork* work = LongWork::current(); work && work->stopped())
        return false;
    std::rethrow_exception(failure);
}

} // namespace plat
