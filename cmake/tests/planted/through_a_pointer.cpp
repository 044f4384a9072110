// kind: c_change
#include <unistd.h>
int (*planted())(const char*) { return &::unlink; }
