/*
 * Rethrows a read's failure at an opening, and otherwise defers to the one-argument readOrTell.
 */
#include "platform/work/OpeningRead.h"

#include "platform/work/Guard.h"
#include "platform/work/HeldErrors.h"

#include <exception>

namespace plat {

bool readOrTell(const std::function<void()>& read, bool opening)
{
    if (!opening)
        return readOrTell(read);
    const std::exception_ptr failure = failureOf([&] {
        read();
        detail::raiseHeld();
    });
    if (failure)
        std::rethrow_exception(failure);
    // An opening never returns false: a failure has already thrown.
    return true;
}

} // namespace plat
