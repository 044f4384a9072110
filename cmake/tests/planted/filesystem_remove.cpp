// kind: filesystem
#include <filesystem>
// False means nothing was there; other failures, such as a folder that is not empty, throw.
bool planted(const std::filesystem::path& p) { return std::filesystem::remove(p); }
