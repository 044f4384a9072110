#pragma once
// A read a screen makes while it opens.
#include <functional>

namespace plat {

// readOrTell (Guard.h), except at a screen's opening (opening true): there
// a read that fails is raised, so the opening fails whole and the host
// says the screen was not opened, rather than one shown half-read whose
// next pick would bring the same unread screen back.
bool readOrTell(const std::function<void()>& read, bool opening);

} // namespace plat
