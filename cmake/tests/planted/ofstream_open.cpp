// kind: streams
#include <fstream>
#include <string>
// The default mode creates a missing file and empties an existing one.
bool planted(const std::string& name) { std::ofstream out; out.open(name); return out.good(); }
