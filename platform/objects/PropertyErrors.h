#pragma once
// What a control's property raises when it is given a value it cannot
// take, or written where it is read only: the runtime's own errors.
#include "platform/core/RuntimeError.h"

namespace plat::detail {

[[noreturn]] inline void invalidPropertyValue()
{
    raise(380, QStringLiteral("Valore della proprietà non valido"));
}

[[noreturn]] inline void readOnlyText()
{
    raise(383, QStringLiteral("La proprietà 'Text' è di sola lettura"));
}

} // namespace plat::detail
