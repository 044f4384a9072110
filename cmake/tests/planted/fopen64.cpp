// kind: c_open
#include <cstdio>
FILE* planted(const char* name) { return fopen64(name, "r"); }
