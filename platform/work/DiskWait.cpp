/*
 * Sends the syncs of databases opened through its VFS and those of plain files down one path,
 * waitForSync, which runs the test seam just before the sync inside waitForDisk.
 */
#include "platform/work/DiskWait.h"

#include "platform/core/WorkUnderWay.h"
#include "platform/files/SyncVfs.h"

#include <mutex>

namespace plat {

namespace {

std::mutex& seamMutex()
{
    static std::mutex m;
    return m;
}
std::function<void()>& seam()
{
    static std::function<void()> s;
    return s;
}

} // namespace

int waitForSync(const std::function<int()>& sync)
{
    return detail::waitForDisk([&sync] {
        std::function<void()> s;
        {
            const std::lock_guard<std::mutex> hold(seamMutex());
            // Copied so that the seam runs with the mutex released: one that blocks would
            // otherwise hold up setDiskSyncSeam and every other sync.
            s = seam();
        }
        if (s)
            s();
        return sync();
    });
}

namespace {
// The files below the waits sync as a database does.
const bool g_answering = (answerSyncAsDisk(waitForSync), true);
} // namespace

const char* diskWaitVfs()
{
    static const char* const name = detail::syncVfs("brontesa-disco", waitForSync);
    return name;
}

void setDiskSyncSeam(std::function<void()> s)
{
    const std::lock_guard<std::mutex> hold(seamMutex());
    seam() = std::move(s);
}

} // namespace plat
