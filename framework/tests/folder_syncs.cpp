// Linked into a program that records its commits (PowerCut.h), or
// preloaded into one: every sync, unlink and rename of the process, the
// engine's own included, passes here first (an executable's own
// definition stands before the system's), and one in the recorded
// database's folder is noted once it has succeeded.
#include "platform/testing/PowerCut.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string>

namespace {

int syncThrough(const char* name, int fd)
{
    using Fn = int (*)(int);
    const int rc = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name))(fd);
    if (rc == 0)
        plat::testing::CommitRecorder::synced(fd);
    return rc;
}

// A path as the process meant it: one relative to a folder's descriptor
// goes through that descriptor.
std::string pathAt(int dirfd, const char* path)
{
    if (!path || path[0] == '/' || dirfd == AT_FDCWD)
        return path ? path : "";
    return "/proc/self/fd/" + std::to_string(dirfd) + "/" + path;
}

template<class Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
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

extern "C" int unlink(const char* path)
{
    const int rc = next<int (*)(const char*)>("unlink")(path);
    if (rc == 0)
        plat::testing::CommitRecorder::unlinked(path);
    return rc;
}

extern "C" int unlinkat(int dirfd, const char* path, int flags)
{
    const std::string named = pathAt(dirfd, path);
    const int rc = next<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
    if (rc == 0)
        plat::testing::CommitRecorder::unlinked(named.c_str());
    return rc;
}

extern "C" int rename(const char* from, const char* to)
{
    const int rc = next<int (*)(const char*, const char*)>("rename")(from, to);
    if (rc == 0)
        plat::testing::CommitRecorder::renamed(from, to);
    return rc;
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    const std::string a = pathAt(fromDir, from), b = pathAt(toDir, to);
    const int rc = next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
    if (rc == 0)
        plat::testing::CommitRecorder::renamed(a.c_str(), b.c_str());
    return rc;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    const std::string a = pathAt(fromDir, from), b = pathAt(toDir, to);
    const int rc =
        next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
    if (rc == 0)
        plat::testing::CommitRecorder::renamed(a.c_str(), b.c_str());
    return rc;
}
