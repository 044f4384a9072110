// kind: c_change
#include <sys/stat.h>
int planted(const char* name) { return chmod(name, 0666); }
