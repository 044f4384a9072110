#pragma once
// The runtime error number a step raises (0: none).
#include "platform/core/RuntimeError.h"

#include <functional>

inline int errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const plat::RuntimeError& e) {
        return e.number();
    }
    return 0;
}
