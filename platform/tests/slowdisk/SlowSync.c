/* A disk whose syncs are slow, as on a network share, for a whole process
 * and the programs it starts: preloaded (LD_PRELOAD), it makes every
 * fsync, fdatasync, syncfs and sync_file_range wait BRONTESA_SLOW_SYNC_MS
 * milliseconds before doing its work. Unset or 0: no wait.
 * With BRONTESA_SYNC_PAUSA=<folder> as well, the process's n-th sync (from
 * 1) first makes <folder>/sync-<n> and waits until <folder>/via-<n>
 * exists: a test stops a program at any of its syncs, whatever the
 * machine's speed, and kills it there or lets it go on.
 * With BRONTESA_DISK_TALLY=<folder> and BRONTESA_TEST_NAME=<test> (each
 * test's own, from CMake), every program started and every sync adds a
 * byte to <folder>/<test>.starts and <folder>/<test>.syncs: the work a
 * test does on the disk, counted (scripts/test-slow-disk.sh count). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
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

static void slowDelay(void)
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

static void pauseAtSync(void)
{
    static long count = 0;
    const char* folder = getenv("BRONTESA_SYNC_PAUSA");
    if (!folder || !*folder)
        return;
    const int saved = errno;
    const long n = __atomic_add_fetch(&count, 1, __ATOMIC_SEQ_CST);
    char path[4096];
    snprintf(path, sizeof path, "%s/sync-%ld", folder, n);
    const int made = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0)
        close(made);
    snprintf(path, sizeof path, "%s/via-%ld", folder, n);
    const struct timespec poll = {0, 10 * 1000000L};
    while (access(path, F_OK) != 0)
        nanosleep(&poll, NULL);
    errno = saved;
}

/* One byte more in the tally file of the test this process belongs to. */
static void tally(const char* what)
{
    const char* folder = getenv("BRONTESA_DISK_TALLY");
    const char* test = getenv("BRONTESA_TEST_NAME");
    if (!folder || !*folder || !test || !*test)
        return;
    const int saved = errno;
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.%s", folder, test, what);
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const ssize_t written = write(fd, "x", 1);
        (void)written;
        close(fd);
    }
    errno = saved;
}

__attribute__((constructor)) static void started(void)
{
    tally("starts");
}

static void slowDown(void)
{
    tally("syncs");
    pauseAtSync();
    slowDelay();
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
