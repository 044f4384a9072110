// kind: c_change
#include <sys/stat.h>
int planted(const char* name) { return mkdir(name, 0777); }
