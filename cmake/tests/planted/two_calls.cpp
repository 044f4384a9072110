// kind: c_change
#include <unistd.h>
// Both calls run even if one fails: 0 means both removed, -1 one failure, -2 two.
int planted(const char* a, const char* b) { return ::unlink(a) + ::unlink(b); }
