// kind: c_open
#include <cstdio>
std::FILE* planted(const char* name) { return std::fopen(name, "r"); }
