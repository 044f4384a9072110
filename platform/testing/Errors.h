#pragma once
// The number of the runtime error a step raises (0: none).
#include "platform/core/RuntimeError.h"

#include <functional>

namespace plat::testing {

inline int errorNumberOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace plat::testing
