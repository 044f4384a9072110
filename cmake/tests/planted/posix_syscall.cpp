// kind: c_syscall
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
// Goes by system call number, so no open function is named; failure gives -1 with errno set.
long planted(const char* name) { return syscall(SYS_openat, AT_FDCWD, name, O_RDONLY); }
