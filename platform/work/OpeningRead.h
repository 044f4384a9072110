#pragma once
// A read a screen makes while it opens.
#include "platform/work/ScreenLoad.h"

#include <functional>

namespace plat {

// readOrTell (Guard.h), except at a screen's opening (opening true): there
// a read that fails is raised, as it is anywhere in a ScreenLoad.
bool readOrTell(const std::function<void()>& read, bool opening);

} // namespace plat
