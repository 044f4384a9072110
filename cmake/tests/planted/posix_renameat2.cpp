// kind: c_change
#include <fcntl.h>
#include <stdio.h>
// With RENAME_NOREPLACE an existing b makes the call fail with EEXIST instead of being replaced.
int planted(const char* a, const char* b) { return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE); }
