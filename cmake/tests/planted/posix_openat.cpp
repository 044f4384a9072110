// kind: c_open
#include <fcntl.h>
// A relative name starts from dir, an absolute one ignores it; the caller closes the result.
int planted(int dir, const char* name) { return openat(dir, name, O_RDONLY); }
