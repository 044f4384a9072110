/* A disk whose syncs are slow, as on a network share, for a whole process
 * and the programs it starts: preloaded (LD_PRELOAD), it makes every
 * fsync, fdatasync, syncfs and sync_file_range wait BRONTESA_SLOW_SYNC_MS
 * milliseconds before doing its work. Unset or 0: no wait. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long delayMs(void)
{
    static long ms = -1;
    if (ms < 0) {
        const char* text = getenv("BRONTESA_SLOW_SYNC_MS");
        ms = text ? strtol(text, NULL, 10) : 0;
        if (ms < 0)
            ms = 0;
    }
    return ms;
}

static void slowDown(void)
{
    const long ms = delayMs();
    if (ms == 0)
        return;
    const int saved = errno;
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved;
}

#define NEXT(name) ((name##_fn)dlsym(RTLD_NEXT, #name))

typedef int (*fsync_fn)(int);
typedef int (*fdatasync_fn)(int);
typedef int (*syncfs_fn)(int);
typedef int (*sync_file_range_fn)(int, off64_t, off64_t, unsigned int);

int fsync(int fd)
{
    slowDown();
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    slowDown();
    return NEXT(fdatasync)(fd);
}

int syncfs(int fd)
{
    slowDown();
    return NEXT(syncfs)(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t nbytes, unsigned int flags)
{
    slowDown();
    return NEXT(sync_file_range)(fd, offset, nbytes, flags);
}
