#pragma once
// Appearance settings for screen tests: two 10 x 10 pictures, each with a
// top half and a bottom half of different colours, so a pixel of row 7 of
// a tile shows the bottom colour and the top of a stretched copy the top.
#include <QColor>
#include <QString>

namespace plat::testing {

class TestFolder;

inline const QColor kBackgroundTop = Qt::red, kBackgroundBottom = Qt::blue;
inline const QColor kToolbarTop = Qt::green, kToolbarBottom = Qt::yellow;

// Writes "Sfondo", "ToolBar" and "Mode"; without pictures "Sfondo" names
// a missing file and "ToolBar" is empty. False when a picture cannot be
// written.
bool saveAppearance(const TestFolder& folder, const QString& mode, bool pictures);

} // namespace plat::testing
