// kind: c_change
#include <unistd.h>
int planted(const char* name) { return truncate(name, 0); }
