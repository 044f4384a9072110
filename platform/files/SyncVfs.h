#pragma once
// A VFS that passes every call through to the default one (the default
// when each file is opened), except a sync, which it runs through a
// function of its own: the window waiting for the disk, a test's slow disk.
#include <functional>

namespace plat::detail {

// Runs sync (the file's own) its way; sync's result, or an error code.
using SyncAround = int (*)(const std::function<int()>& sync);

// Registers a VFS so named (once; not the default) and returns its name.
const char* syncVfs(const char* name, SyncAround around);

} // namespace plat::detail
