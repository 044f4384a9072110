#include "base/printing/LabelLayout.h"

#include "platform/Italian.h"

#include <algorithm>
#include <cmath>

namespace BRT2Base {

namespace {

// Measures converted to pixels carry rounding noise: a row that fits
// exactly must still fit.
double slack(double page)
{
    return 1e-9 * std::max(1.0, std::fabs(page));
}

} // namespace

int SheetGeometry::labelsPerRow() const
{
    const double pitch = columnPitch();
    if (pitch <= 0 || pageWidth <= 0)
        return 0;
    return int(std::floor(pageWidth / pitch + slack(pageWidth)));
}

QList<QList<QPointF>> placeLabels(const SheetGeometry& g, bool singlePage)
{
    QList<QList<QPointF>> pages(1);
    const int perRow = g.labelsPerRow();
    double y = g.topMargin + (g.start - 1) * g.rowPitch();
    for (int row = 0; row < g.lines; ++row) {
        double x = g.leftMargin;
        for (int i = 0; i < perRow; ++i) {
            pages.last().append(QPointF(x, y));
            x += g.columnPitch();
        }
        y += g.rowPitch();
        if (y + g.labelHeight + g.bottomOffset > g.pageHeight + slack(g.pageHeight)) {
            if (singlePage)
                break;
            if (row + 1 < g.lines)
                pages.append(QList<QPointF>());
            y = g.topMargin;
        }
    }
    return pages;
}

int previewPageCount(const SheetGeometry& g)
{
    const double pitch = g.rowPitch();
    int perPage = pitch > 0 ? int(std::floor(g.pageHeight / pitch + slack(g.pageHeight))) : 0;
    // A row taller than the sheet still makes one row a page.
    if (perPage < 1)
        perPage = 1;
    return int(plat::roundHalfEven(double(g.start - 1 + g.lines) / perPage + 0.4));
}

} // namespace BRT2Base
