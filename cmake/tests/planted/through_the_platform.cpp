// kind: none
#include "platform/files/DataFiles.h"
// Only Ok gives true; every other outcome becomes false, and its reason is lost to the caller.
bool planted(const QString& path) { return plat::removeRegular(path) == plat::Opened::Ok; }
