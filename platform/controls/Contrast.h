#pragma once
// How readable text is against what lies behind it.
#include <QColor>

class QWidget;

namespace plat {

// Contrast ratio of two colours (1 to 21), as readability guides define it.
double contrastRatio(const QColor& a, const QColor& b);

// The colour behind a control's text: the nearest ground above it with
// the shade of every flat control between laid over it (its own too).
QColor groundBehind(const QWidget* w);

// The ink of a disabled caption on ground: dimmer than an enabled one,
// still 3:1 against it.
QColor dimCaption(const QColor& ground);

} // namespace plat
