// kind: c_change
#include <stdio.h>
int planted(const char* name) { return remove(name); }
