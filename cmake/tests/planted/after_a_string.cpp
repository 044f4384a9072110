// kind: c_change
#include <unistd.h>
// The slashes sit inside a string literal, so the unlink after them is live code.
const char* planted(const char* name) { const char* s = "//"; ::unlink(name); return s; }
