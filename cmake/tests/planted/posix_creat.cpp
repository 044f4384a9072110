// kind: c_open
#include <fcntl.h>
int planted(const char* name) { return creat(name, 0666); }
