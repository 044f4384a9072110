#pragma once
// A printed document as a list of pages, each a list of drawn items with
// their places in twips from the top left of the printable area. The
// printer object builds it; a backend paints it on a real printer or a
// PDF, the report preview paints it on screen, and tests read it.
#include "platform/drawing/TextFit.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;

namespace plat {

struct PrintItem {
    enum Kind { Text, Line, Box, Point, Picture };
    Kind kind = Text;
    // Text: the box the text is laid out in; Line: from topLeft to
    // bottomRight; Box and Picture: the rectangle; Point: topLeft.
    QRectF rect;
    QString text;
    QFont font;
    int flags = 0;         // Qt alignment and wrap flags of a text
    bool clip = false;     // a text cut at its box
    QColor color;
    bool filled = false;   // a box filled with its colour
    double penWidth = 0;   // twips; 0 draws the thinnest line the device has
    QImage picture;
    // A picture that is also kept as drawing commands (a chart): painted
    // from them, so its texts stay texts on paper and in a PDF.
    QPicture drawing;
    // A text's width on one line in twips, once measured (< 0: not yet):
    // painted on another thread, a page is not measured again there.
    double textWidth = -1;

    QPointF from() const { return rect.topLeft(); }
    QPointF to() const { return rect.bottomRight(); }
};

struct PrintPage {
    QList<PrintItem> items;

    // Measures, on the thread that laid the page out (where the measures
    // are kept), every text that painting will need the width of.
    void measureTexts();

    bool isEmpty() const { return items.isEmpty(); }
    QStringList texts() const;
    // The first text item whose text is exactly this, or null.
    const PrintItem* findText(const QString& text) const;
    QList<PrintItem> itemsOf(PrintItem::Kind kind) const;
};

// The sheet a document is printed on: its size and orientation, the
// margins the device cannot print on (in twips) and the device's dots per
// inch (the printer's pixels).
struct PageSetup {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{360, 360, 360, 360};
    double dpi = 600;

    QSizeF sheetTwips() const;      // the whole sheet, oriented
    QSizeF printableTwips() const;  // the sheet less the margins
    QPageLayout pageLayout() const;
};

// Pages drawn when they are needed (shown, printed, written) instead of
// kept drawn: a long report keeps where its bands go, not what they draw.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // A page, from 0, drawn now.
    virtual PrintPage page(int index) const = 0;
};

// Pages laid out a slice at a time, the first ones shown or printed while
// the others are still being laid out (a long report, a long text).
class PageLayout : public PageSource {
public:
    // Every page is laid out.
    virtual bool laidOut() const = 0;
    // The pages laid out so far may be shown: a report that prints the
    // number of its pages waits for its last one.
    virtual bool showable() const { return pageCount() > 0; }
    // How far the layout has come, in thousandths.
    virtual qint64 thousandths() const = 0;
    // Lays out a slice more: one step of the work that lays them out.
    virtual void layOutMore() = 0;
};

struct PrintDocument {
    QString name;
    PageSetup setup;
    int copies = 1;
    // The pages as drawn; none when a source draws them.
    QList<PrintPage> pages;
    std::shared_ptr<const PageSource> source;

    int pageCount() const { return source ? source->pageCount() : int(pages.size()); }
    // A page, from 0: the one kept, or drawn by the source.
    PrintPage page(int index) const;
    // The same document with every page drawn and kept.
    PrintDocument drawn() const;
    // Its pages that many times over, one copy after the other.
    PrintDocument repeated(int times) const;
};

// Paints one page: twips are turned into the painter's device units with
// the given factors (device units per twip), the origin at the painter's
// current origin. Fonts keep their point size on the device.
void paintPage(QPainter& painter, const PrintPage& page, double unitsPerTwipX, double unitsPerTwipY);

} // namespace plat
