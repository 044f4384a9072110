#pragma once
// A thread of its own for work, or none when the system refuses one (a
// user's or a container's limit on threads, no memory): the caller then
// does the work where it is. Never throws.
#include <functional>
#include <optional>
#include <thread>

namespace plat {

// f started on a new thread; empty when none could be had (f not run).
std::optional<std::thread> newThread(const std::function<void()>& f);

// Tests: while set, no thread can be had, as when the system refuses one.
// Returns the previous setting.
bool refuseThreads(bool refuse);

} // namespace plat
