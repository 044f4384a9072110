/*
 * Measures and paints printed pages. Sizes and positions are kept in twips, and text is measured
 * on a shared in-memory image of that resolution, so line breaks do not depend on the device
 * painted on later. breakToWidth() and breakToColumns() share one loop and differ in the measure
 * they hand it; fitText() repeats the breaking at smaller sizes until the text fits. paintPage()
 * comes last: it breaks nothing anew and brings the placed items to the device with two scale
 * factors.
 */
#include "platform/PrintPage.h"

#include <QFontMetricsF>
#include <algorithm>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

namespace plat {

QStringList PrintPage::texts() const
{
    QStringList out;
    for (const PrintItem& item : items)
        if (item.kind == PrintItem::Text)
            out << item.text;
    return out;
}

// The first text item equal to text, or null. The pointer leads into items itself, so it lasts
// only until that list changes.
const PrintItem* PrintPage::findText(const QString& text) const
{
    for (const PrintItem& item : items)
        if (item.kind == PrintItem::Text && item.text == text)
            return &item;
    return nullptr;
}

QList<PrintItem> PrintPage::itemsOf(PrintItem::Kind kind) const
{
    QList<PrintItem> out;
    for (const PrintItem& item : items)
        if (item.kind == kind)
            out << item;
    return out;
}

QSizeF PageSetup::sheetTwips() const
{
    // Whole twips, as the runtime gave them (A4: 11906 x 16838).
    const QSizeF mm = pageSize.size(QPageSize::Millimeter);
    // 210 mm x 1440 / 25.4 is 11905.5, rounded to 11906. Rounding comes before the turn, so
    // landscape A4 has the same two numbers swapped.
    const QSizeF twips(qRound(mm.width() * kTwipsPerInch / 25.4), qRound(mm.height() * kTwipsPerInch / 25.4));
    return orientation == QPageLayout::Landscape ? twips.transposed() : twips;
}

// The margins belong to the sheet as turned. Upright A4 with 1440 left and right leaves 11906 -
// 2880 = 9026; margins wider than the sheet leave 0.
QSizeF PageSetup::printableTwips() const
{
    const QSizeF sheet = sheetTwips();
    return {qMax(0.0, sheet.width() - margins.left() - margins.right()),
            qMax(0.0, sheet.height() - margins.top() - margins.bottom())};
}

QPageLayout PageSetup::pageLayout() const
{
    const QMarginsF points(margins.left() / 20.0, margins.top() / 20.0, margins.right() / 20.0,
                           margins.bottom() / 20.0);
    return QPageLayout(pageSize, orientation, points, QPageLayout::Point);
}

namespace {

// A device of 1440 dots per inch: font metrics measured on it are twips.
const QImage& twipsDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kTwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QPen penFor(const PrintItem& item, double unitsPerTwip)
{
    QPen pen(item.color);
    const double width = item.penWidth * unitsPerTwip;
    // Width 0 is Qt's hairline, one device pixel at any scale, so a thin pen does not vanish: 15
    // twips at 0.05 units each are 0.75 and become 0, at 0.1 they stay 1.5.
    pen.setWidthF(width < 1.0 ? 0.0 : width);
    return pen;
}

} // namespace

QStringList splitPrintLines(const QString& text)
{
    // The pair \r\n is one line end, so no \r stays on the line before it. An empty text gives one
    // empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    return text.split(lineEnd);
}

double twipsTextWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, &twipsDevice()).horizontalAdvance(text);
}

double twipsLineHeight(const QFont& font)
{
    return QFontMetricsF(font, &twipsDevice()).lineSpacing();
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

namespace {

QString trimmedLeft(QString text)
{
    while (!text.isEmpty() && text.at(0) == QLatin1Char(' '))
        text.remove(0, 1);
    return text;
}

// Breaks text into pieces that fit, measured by fits(piece, first); midLine
// says the first piece has less room than a fresh line.
template <typename Fits>
QStringList breakText(QString text, bool midLine, bool wholeWords, Fits fits)
{
    QStringList pieces;
    // Blanks past the edge print nothing: no reason to break.
    if (fits(text, true) || fits(withoutTrailingBlanks(text), true))
        return {text};
    text = withoutTrailingBlanks(text);
    bool first = true;
    while (!fits(text, first)) {
        qsizetype head = 0;
        while (head < text.size() && fits(text.left(head + 1), first))
            ++head;
        // The character after the last fitting one is searched too, since a blank there is a good
        // place to break: "abcd ef" in 4 columns has head 4 and blank 4, and gives "abcd" and
        // "ef".
        const qsizetype blank = text.left(head + 1).lastIndexOf(QLatin1Char(' '));
        // The empty piece leaves the line already begun as it is. first turns false with it, so
        // this step happens at most once.
        if (blank <= 0 && first && midLine) {
            // A word is not split where a fresh line would hold more of it.
            pieces << QString();
            text = trimmedLeft(text);
            first = false;
            continue;
        }
        // At least one character is taken even when none fits, or the text would not get shorter.
        // A blank at 0 is no break: it would give an empty piece.
        qsizetype cut = blank > 0 ? blank : qMax<qsizetype>(head, 1);
        if (blank <= 0 && wholeWords) {
            // A word longer than the line runs on to the next blank: "abcdefg hi" in 4 columns
            // gives "abcdefg" and "hi". With no blank left, the rest becomes the last piece.
            cut = text.indexOf(QLatin1Char(' '), head);
            if (cut < 0)
                break;
        }
        pieces << withoutTrailingBlanks(text.left(cut));
        text = trimmedLeft(text.mid(cut));
        first = false;
    }
    pieces << text;
    return pieces;
}

} // namespace

QStringList breakToWidth(const QFont& font, const QString& text, double firstWidth, double width)
{
    return breakText(text, firstWidth < width, false, [&](const QString& piece, bool first) {
        return twipsTextWidth(font, piece) <= (first ? firstWidth : width);
    });
}

QStringList breakToColumns(const QString& text, int width, bool wholeWords)
{
    return breakText(text, false, wholeWords, [&](const QString& piece, bool) { return piece.size() <= qMax(1, width); });
}

namespace {

QStringList brokenLines(const QFont& font, const QString& text, double width)
{
    QStringList lines;
    for (const QString& line : splitPrintLines(text))
        lines << breakToWidth(font, line, width, width);
    return lines;
}

} // namespace

// Breaks the text anew at each size, a quarter point smaller every time, since smaller letters may
// need fewer lines. A single line counts as fitting whatever maxHeight is. At kLeastPrintSize the
// lines are returned even if still too high.
FittedText fitText(const QFont& font, const QString& text, double width, double maxHeight)
{
    FittedText fitted{font, {}};
    double size = font.pointSizeF();
    for (;;) {
        fitted.lines = brokenLines(fitted.font, text, width);
        const bool fits = fitted.lines.size() == 1 ||
                          fitted.lines.size() * twipsLineHeight(fitted.font) <= maxHeight;
        if (fits || size <= kLeastPrintSize)
            return fitted;
        size = std::max(kLeastPrintSize, size - 0.25);
        fitted.font.setPointSizeF(size);
    }
}

double sharedFitSize(const QFont& font, const QStringList& texts, double width)
{
    double size = font.pointSizeF();
    for (const QString& text : texts)
        size = std::min(size, fitText(font, text, width).font.pointSizeF());
    return size;
}

void installFontSubstitutes()
{
    // Qt keeps one substitution table for the whole program, so filling it once is enough.
    // Liberation stands first because its letters are as wide as those of Arial, Courier New and
    // Times New Roman.
    static const bool done = [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        for (const char* name : {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Verdana"})
            QFont::insertSubstitutions(QString::fromLatin1(name), sans);
        for (const char* name : {"Lucida Console", "Courier New", "Courier"})
            QFont::insertSubstitutions(QString::fromLatin1(name), mono);
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
        return true;
    }();
    Q_UNUSED(done);
}

void paintPage(QPainter& painter, const PrintPage& page, double sx, double sy)
{
    const auto map = [&](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PrintItem& item : page.items) {
        switch (item.kind) {
        case PrintItem::Text: {
            // sx and sy scale the box, not the font: Qt sizes its points by the device's
            // resolution. The factors have to agree with that, or the text outgrows its box.
            painter.setFont(item.font);
            painter.setPen(item.color);
            const QRectF box = map(item.rect);
            int flags = item.flags;
            if (!item.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(box, flags, item.text);
            break;
        }
        case PrintItem::Line:
            // The rectangle only carries the line's two ends. Unlike a box it is not normalized: a
            // negative width or height gives the slope, and making it positive would mirror the
            // line.
            painter.setPen(penFor(item, sx));
            painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                             QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
            break;
        case PrintItem::Box:
            if (item.filled) {
                painter.fillRect(map(item.rect.normalized()), item.color);
            } else {
                painter.setPen(penFor(item, sx));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(map(item.rect.normalized()));
            }
            break;
        case PrintItem::Point: {
            // A point as wide as the pen, at least one device dot.
            const double w = qMax(1.0, item.penWidth * sx);
            const double h = qMax(1.0, item.penWidth * sy);
            painter.fillRect(QRectF(item.rect.left() * sx, item.rect.top() * sy, w, h), item.color);
            break;
        }
        case PrintItem::Picture:
            // An empty bounding rectangle would make the scales below divide by zero. The inner
            // save and restore keep those scales from the items that follow.
            if (!item.drawing.isNull() && !item.drawing.boundingRect().isEmpty()) {
                const QRectF box = map(item.rect);
                const QRect source = item.drawing.boundingRect();
                painter.save();
                painter.translate(box.topLeft());
                painter.scale(box.width() / source.width(), box.height() / source.height());
                // Played back, a picture scales itself to the device's resolution.
                if (const QPaintDevice* device = painter.device())
                    painter.scale(double(item.drawing.logicalDpiX()) / device->logicalDpiX(),
                                  double(item.drawing.logicalDpiY()) / device->logicalDpiY());
                painter.translate(-source.topLeft());
                painter.drawPicture(0, 0, item.drawing);
                painter.restore();
            } else if (!item.picture.isNull()) {
                painter.drawImage(map(item.rect), item.picture);
            }
            break;
        }
    }
    painter.restore();
}

} // namespace plat
