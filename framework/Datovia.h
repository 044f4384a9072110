#pragma once
// The framework library: the one door of every screen to its databases,
// the module list and help settings, screen scaling and shading, and
// amounts in words.
namespace Datovia {
inline constexpr const char* kTitle = "Datovia";
}
