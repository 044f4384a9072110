#pragma once
// A printed document as a list of pages, each a list of drawn items with
// their places in twips from the top left of the printable area. The
// printer object builds it; a backend paints it on a real printer or a
// PDF, the report preview paints it on screen, and tests read it.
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

constexpr double kTwipsPerInch = 1440.0;
// The least size a printed text shrinks to before it breaks into lines.
constexpr double kLeastPrintSize = 6.0;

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

// A printed text's lines: CR LF (or a lone LF) ends a line.
QStringList splitPrintLines(const QString& text);

// Font metrics in twips, the same whatever the device.
double twipsTextWidth(const QFont& font, const QString& text);
double twipsLineHeight(const QFont& font);

// The text without the blanks at its end (they print nothing).
QString withoutTrailingBlanks(const QString& text);

// A text's pieces when it may only run so wide (twips): the first piece
// fits firstWidth, each other width; breaks at the last blank that fits,
// inside a word only when no blank does. The first piece is empty when
// not even a word's start fits there but would on a fresh line.
QStringList breakToWidth(const QFont& font, const QString& text, double firstWidth, double width);
// The same counted in characters, for fixed-pitch columns; with
// wholeWords a word longer than width stays whole on its line.
QStringList breakToColumns(const QString& text, int width, bool wholeWords = false);

// A text in a box width twips wide: the font made smaller (down to the
// least print size) until the text fits on one line, or on the lines that
// maxHeight holds; at that size, the lines it is broken into.
struct FittedText {
    QFont font;
    QStringList lines;
};
FittedText fitText(const QFont& font, const QString& text, double width, double maxHeight = 0);
// The same for several texts that share one size (an address block).
double sharedFitSize(const QFont& font, const QStringList& texts, double width);

// The names the suite's texts ask for ("Arial", "Lucida Console", ...)
// mapped to fonts a Linux desktop has, with the same metrics where possible.
void installFontSubstitutes();

} // namespace plat
