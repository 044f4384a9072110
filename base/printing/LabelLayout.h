#pragma once
// Where the labels of a sheet go, worked out without a printer: rows of
// identical labels from a start row, N labels a row, page breaks when the
// next row would pass the bottom. All measures in one unit (centimetres on
// paper, pixels in the preview).
#include <QList>
#include <QPointF>
#include <QStringList>

namespace BRT2Base {

struct SheetGeometry {
    int start = 1;        // the sheet's row that takes the first row of labels, from 1
    int lines = 1;        // rows of labels to produce
    double labelWidth = 0;
    double labelHeight = 0;
    double stepH = 0;     // gap below each row
    double stepV = 0;     // gap right of each label
    double topMargin = 0;
    double leftMargin = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    // Added to a row's bottom in the end-of-page test (the barcode's
    // centring offset on the article sheet).
    double bottomOffset = 0;

    double columnPitch() const { return labelWidth + stepV; }
    double rowPitch() const { return labelHeight + stepH; }
    // Labels in a row: the whole part of page width / column pitch; the
    // side margin is not deducted.
    int labelsPerRow() const;
};

// The top left corners of the labels, page by page. With singlePage the
// rows stop at the first page's end (the preview); otherwise the rows go
// on from the top margin of a new page, the skipped rows counting on the
// first page only. No page is started when no row follows.
QList<QList<QPointF>> placeLabels(const SheetGeometry& g, bool singlePage);

// The preview's page count: rows per page R = the whole part of page
// height / row pitch (1 when none fits), count = (start - 1 + lines) / R
// + 0.4 rounded half to even.
int previewPageCount(const SheetGeometry& g);

// An address label's text as paper prints it, starting a label's tenth in
// from its top left corner: one size for every line, made smaller (to the
// least print size) until the widest text fits the label's width less its
// insets and all the lines fit above the label's bottom; a text still too
// long then goes on in more lines. Lines that no size can hold are left
// out, the last one shown ending in "…", rather than printed over the
// next label. The preview draws these same lines at its own scale.
struct LabelText {
    double points = 0;        // the font size, paper points
    double lineHeight = 0;    // cm
    QStringList lines;
};
LabelText fitLabelText(const QString& family, double points, const QStringList& texts, double labelWidthCm,
                       double labelHeightCm);

} // namespace BRT2Base
