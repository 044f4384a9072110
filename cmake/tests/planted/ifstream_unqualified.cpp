// kind: streams
#include <fstream>
#include <string>
using namespace std;
// The using directive lets ifstream stand without std::, and the constructor still opens by name.
bool planted(const string& name) { ifstream in(name.c_str()); return in.good(); }
