#pragma once
// The one replaceable handler behind each seam: production leaves it
// empty, a test installs its own and gets the previous one back.
#include <utility>

namespace plat::detail {

template <typename Handler>
Handler& seam()
{
    static Handler h;
    return h;
}

template <typename Handler>
Handler replaceSeam(Handler h)
{
    Handler old = std::move(seam<Handler>());
    seam<Handler>() = std::move(h);
    return old;
}

} // namespace plat::detail
