#pragma once
// A workstation whose syncs are slow (a database on a network share): a
// VFS over the system's whose every sync first calls the hook set (a
// pause, or a seam the test holds closed). Connections opened with the
// VFS named slowSyncsVfs() use it; others never meet the hook.
#include <functional>

namespace plat::testing {

// Registers the VFS (once) and returns its name.
const char* slowSyncsVfs();
// What every sync through it does first; empty: nothing.
void setSyncHook(std::function<void()> hook);

} // namespace plat::testing
