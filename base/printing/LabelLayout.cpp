/*
 * Works out where the labels of a sheet fall and how an address is fitted into one label, by
 * arithmetic and font measuring alone, with no state kept between calls. The column and row
 * pitches of SheetGeometry drive both the placing of labels and the preview's page count. The text
 * fitting stands apart and takes its sizes in centimetres.
 */
#include "base/printing/LabelLayout.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/printing/PrintPage.h"

#include <QFont>

#include <algorithm>
#include <climits>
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
    // A pitch of zero cannot be divided by; the 0 returned makes placeLabels give pages without
    // labels.
    if (pitch <= 0 || pageWidth <= 0)
        return 0;
    // Typed sizes far apart (a pitch of a hair) count no further than an int.
    return int(plat::clampedWhole(std::floor(pageWidth / pitch + slack(pageWidth)), INT_MAX));
}

QList<QList<QPointF>> placeLabels(const SheetGeometry& g, bool singlePage)
{
    // One page exists from the start, so a caller may take the first page even when there are no
    // rows.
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
        // Tests the row to come, not the one just placed: the first row of a page goes in
        // unchecked, so a label taller than the page still gets one row a page.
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
    int perPage = pitch > 0 ? int(plat::clampedWhole(std::floor(g.pageHeight / pitch + slack(g.pageHeight)), INT_MAX))
                            : 0;
    // A row taller than the sheet still makes one row a page.
    if (perPage < 1)
        perPage = 1;
    // With 8 rows a page, 8 rows give 1.4 and so 1 page; 12 rows give 1.9 and so 2.
    return plat::evenInt(double(g.start - 1 + g.lines) / perPage + 0.4);
}

LabelText fitLabelText(const QString& family, double points, const QStringList& texts, double labelWidthCm,
                       double labelHeightCm)
{
    constexpr double twipsPerCm = plat::kTwipsPerInch / 2.54;
    // 0.8 leaves a tenth of the label free on each side, 0.9 a tenth at the top only: a 7 x 3 cm
    // label offers 5.6 x 2.7 cm.
    const double width = labelWidthCm * 0.8 * twipsPerCm;
    const double height = labelHeightCm * 0.9 * twipsPerCm;
    LabelText fitted;
    // Written as negations so that NaN is turned away too; the result then has no lines to draw.
    if (!(points > 0) || !(width > 0) || !(height > 0))
        return fitted;
    QFont font(family);
    font.setPointSizeF(points);
    double size = plat::sharedFitSize(font, texts, width);
    // Lines are broken afresh at each size, since a smaller font may need fewer. The loop ends
    // because the size stops at kLeastPrintSize, which is accepted whatever the height.
    for (;;) {
        font.setPointSizeF(size);
        QStringList lines;
        for (const QString& text : texts)
            lines << (text.isEmpty() ? QStringList{QString()} : plat::breakToWidth(font, text, width, width));
        const double lineHeight = plat::twipsLineHeight(font);
        if (lines.size() * lineHeight <= height || size <= plat::kLeastPrintSize) {
            const int room = std::max(1, int(plat::clampedWhole(std::floor(height / lineHeight), INT_MAX)));
            if (lines.size() > room) {
                lines = lines.mid(0, room);
                QString& last = lines.last();
                while (!last.isEmpty() && plat::twipsTextWidth(font, last + QStringLiteral("…")) > width)
                    last.chop(1);
                last += QStringLiteral("…");
            }
            fitted.points = size;
            // Back to centimetres, so that each surface can apply its own scale.
            fitted.lineHeight = lineHeight / twipsPerCm;
            fitted.lines = lines;
            return fitted;
        }
        size = std::max(plat::kLeastPrintSize, size - 0.25);
    }
}

} // namespace BRT2Base
