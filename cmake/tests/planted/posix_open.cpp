// kind: c_open
#include <fcntl.h>
int planted(const char* name) { return ::open(name, O_RDONLY); }
