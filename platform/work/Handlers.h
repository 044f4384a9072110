#pragma once
// Connects a screen's handler to an event of a control. The handler runs
// inside handleEvent, within the slot the signal calls: an error it raises
// is caught before the toolkit's emission of the signal, which it must
// never cross, and is shown or passed on to the code that raised the event
// as raiseEvent does. The handler is a function object, or a member of
// context; it may take the event's arguments or none.
#include "platform/work/Guard.h"

#include <QObject>

#include <functional>
#include <type_traits>

namespace plat {

template <typename Sender, typename Owner, typename... Args, typename Context, typename Handler>
QMetaObject::Connection on(Sender* sender, void (Owner::*signal)(Args...), Context* context, Handler handler)
{
    static_assert(std::is_base_of_v<Owner, Sender>, "the event is not the sender's");
    return QObject::connect(sender, signal, context, [context, handler](Args... args) mutable {
        handleEvent([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Context*, Args&...>)
                    std::invoke(handler, context, args...);
                else
                    std::invoke(handler, context);
            } else if constexpr (std::is_invocable_v<Handler&, Args&...>) {
                std::invoke(handler, args...);
            } else {
                std::invoke(handler);
            }
        });
    });
}

} // namespace plat
