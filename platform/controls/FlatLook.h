#pragma once
// The flat controls' look, drawn by one shared style: the shade of the
// control's light laid over what lies behind it, a one-pixel border in the
// palette's mid colour (a pressed or checked button: two pixels sunk in
// its dark colour), a text box white inside the same border. Drawn rather
// than set by style sheets: a sheet sends the control and everything it
// holds through the sheet engine, which matched rules again on every
// polish, size and paint (a third of the time a screen took to open).
#include <QColor>

class QStyle;

namespace plat {

// The style every flat control draws with.
QStyle* flatLookStyle();

// The style of flat column headers: no bevel or border.
QStyle* flatHeaderStyle();

// The layer a light lays over the ground: translucent white (lighter) or
// black (darker), 0 transparent.
QColor shadeOf(int light);

} // namespace plat
