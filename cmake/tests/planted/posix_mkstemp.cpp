// kind: c_change
#include <stdlib.h>
int planted(char* pattern) { return mkstemp(pattern); }
