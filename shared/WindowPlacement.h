#pragma once
// Window placement of the report programs in the per-user settings:
// application = the program title, a section per window, keys "Left",
// "Top", "Width", "Height" (twips, 15 a pixel) and "State" (0 normal,
// 2 maximised).
#include <QString>

class QWidget;

namespace report {

constexpr int kTwipsPerPixel = 15;

// Defaults: the window's own position, size and state.
void LoadWindowPlacement(QWidget* window, const QString& program, const QString& section);
// Defaults: the screen's work area, up to its right and bottom edges.
void LoadMainWindowPlacement(QWidget* window, const QString& program, const QString& section);
// A minimised window keeps the state stored before; a maximised one
// stores its last normal position and size as the place to restore to.
// Left and Top are the outer position in every state.
void SaveWindowPlacement(QWidget* window, const QString& program, const QString& section);

} // namespace report
