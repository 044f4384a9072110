#pragma once
// Scroll bars drawn in plain opaque colours. The stock look fills its
// groove and handle with gradients, and the raster engine hands every
// fill taller than about a hundred lines to worker threads: a wake-up per
// slice that cost more than the rows of a page (most of a page turn).
class QAbstractScrollArea;
class QStyle;

namespace plat {

// One style shared by every flat scroll bar.
QStyle* flatScrollBarStyle();
// Both scroll bars of area drawn flat.
void useFlatScrollBars(QAbstractScrollArea* area);

} // namespace plat
