#pragma once
// The framework library: the one door of every screen to its databases,
// the module list and help settings, screen scaling and shading, and
// amounts in words.
namespace Datovia {
inline constexpr const char* kTitle = "Datovia";
// A save or delete that found its record gone.
inline constexpr const char* kRecordGone = "Il record non esiste più: è stato eliminato da un'altra postazione.";
}
