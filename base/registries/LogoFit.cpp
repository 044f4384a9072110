/*
 * Scales a picture, up or down, to the largest size that fits a box without distortion.
 */
#include "base/registries/LogoFit.h"

#include <cmath>

namespace BRT2Base {

QRect fitPicture(const QSize& box, const QSize& picture)
{
    if (box.isEmpty() || picture.isEmpty())
        return QRect(QPoint(0, 0), box);
    const float widthShare = 100.0f * picture.width() / box.width();
    const float heightShare = 100.0f * picture.height() / box.height();
    // Box 200x100, picture 400x100: the shares are 200 and 100, so the height becomes 50 and the
    // top 25.
    if (widthShare >= heightShare) {
        const int h = int(std::lround(double(box.width()) * picture.height() / picture.width()));
        return QRect(0, (box.height() - h) / 2, box.width(), h);
    }
    const int w = int(std::lround(double(box.height()) * picture.width() / picture.height()));
    return QRect((box.width() - w) / 2, 0, w, box.height());
}

} // namespace BRT2Base
