// kind: c_change
#include <unistd.h>
int planted(const char* name) { return chown(name, 0, 0); }
