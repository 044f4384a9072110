// kind: c_list
#include <dirent.h>
// A null d ends the test before closedir, so a failed opendir gives false.
bool planted(const char* name) { DIR* d = opendir(name); return d && closedir(d) == 0; }
