#pragma once
// The window never waits on the disk. A connection opened through the VFS
// named diskWaitVfs() runs each sync the window's thread asks for (a save's
// commit) on a thread of its own: a short one is simply waited for, a
// longer one is waited for as a wait for another workstation is (the
// window paints, a bar shows without "Annulla", other input waits). A sync
// cannot be given up half done, so the wait lasts until it ends. Off the
// window's thread a sync runs where it is asked for.
#include <functional>

namespace plat {

// Registers the VFS (once, over the system's default) and returns its name.
const char* diskWaitVfs();

// Runs sync (a file's own: the settings, a saved file's last sync and
// rename) as the VFS runs a database's; its result.
int waitForSync(const std::function<int()>& sync);

// Tests: called on the sync's own thread before each sync (a seam held
// closed stands for a slow disk); empty: nothing.
void setDiskSyncSeam(std::function<void()> seam);

namespace detail {
// Runs sync, the window's thread waiting as above; its result.
int waitForDisk(const std::function<int()>& sync);
} // namespace detail

} // namespace plat
