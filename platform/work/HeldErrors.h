#pragma once
// Between the guard and the other places that open a handler scope
// (ignoreErrors): an error raised by an event that code set off through the
// toolkit's own calls (a combo's index set, rows added to a list) waits in
// the innermost handler scope, since it must not cross the toolkit's
// frames; the scope raises it once its step is done.
namespace plat::detail {

// Raises the error waiting in the innermost handler scope, if any.
void raiseHeld();

} // namespace plat::detail
