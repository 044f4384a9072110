// Linked into a program that records its commits (PowerCut.h): every
// sync of the process, the engine's own included, passes here first (an
// executable's own definition stands before the system's), and a sync of
// the recorded database's folder is noted once it has succeeded.
#include "platform/testing/PowerCut.h"

#include <dlfcn.h>

namespace {

int syncThrough(const char* name, int fd)
{
    using Fn = int (*)(int);
    const int rc = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name))(fd);
    if (rc == 0)
        plat::testing::CommitRecorder::synced(fd);
    return rc;
}

} // namespace

extern "C" int fsync(int fd)
{
    return syncThrough("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return syncThrough("fdatasync", fd);
}
