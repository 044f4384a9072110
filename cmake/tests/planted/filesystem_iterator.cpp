// kind: filesystem
#include <filesystem>
// Each bool adds 0 or 1: two files and a subfolder give 2, as subfolders are not entered.
int planted(const std::filesystem::path& p) { int n = 0; for (const auto& e : std::filesystem::directory_iterator(p)) n += e.is_regular_file(); return n; }
