#pragma once
#include <QRect>
#include <QSize>

namespace BRT2Base {

// Where a picture goes inside a box: the side whose share of the box is
// larger fills it, the other keeps the picture's proportions and is
// centred. An empty picture or box gives the whole box.
QRect fitPicture(const QSize& box, const QSize& picture);

} // namespace BRT2Base
