// kind: streams
#include <fstream>
#include <string>
// The constructor opens the file; nothing is read, so an empty file still gives true.
bool planted(const std::string& name) { std::ifstream in(name); return in.good(); }
