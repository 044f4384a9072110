#include "platform/printing/PrintPage.h"

#include "platform/printing/PaperBorder.h"

#include "platform/work/LongWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QThread>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <QPainter>
#include <QStringList>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace plat {

using detail::twipsDevice;
using detail::twipsFont;

QStringList PrintPage::texts() const
{
    QStringList out;
    for (const PrintItem& item : items)
        if (item.kind == PrintItem::Text)
            out << item.text;
    return out;
}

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

void PrintPage::measureTexts()
{
    for (PrintItem& item : items) {
        if (item.kind != PrintItem::Text || item.textWidth >= 0 || item.text.isEmpty())
            continue;
        const int horizontal = item.flags & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
        if ((item.clip || (horizontal && horizontal != Qt::AlignLeft)) && !item.text.contains(QLatin1Char('\n')))
            item.textWidth = twipsTextWidth(item.font, item.text);
    }
}

PrintPage PrintDocument::page(int index) const
{
    if (source)
        return index >= 0 && index < source->pageCount() ? source->page(index) : PrintPage{};
    return pages.value(index);
}

PrintDocument PrintDocument::drawn() const
{
    if (!source)
        return *this;
    PrintDocument out = *this;
    out.source.reset();
    out.pages.clear();
    for (int i = 0; i < pageCount(); ++i) {
        // Thousands of pages drawn into memory leave the window painting.
        LongWork::keepGoing();
        out.pages.append(page(i));
    }
    return out;
}

namespace {

// A document's pages again and again, drawn when asked for.
class RepeatedPages : public PageSource {
public:
    RepeatedPages(PrintDocument document, int times)
        : m_document(std::move(document))
        , m_times(times)
    {
    }
    int pageCount() const override { return m_document.pageCount() * m_times; }
    PrintPage page(int index) const override { return m_document.page(index % std::max(1, m_document.pageCount())); }

private:
    PrintDocument m_document;
    int m_times;
};

} // namespace

PrintDocument PrintDocument::repeated(int times) const
{
    PrintDocument out = *this;
    times = std::max(1, times);
    if (times == 1)
        return out;
    if (!source) {
        for (int copy = 1; copy < times; ++copy)
            out.pages += pages;
        return out;
    }
    out.source = std::make_shared<RepeatedPages>(*this, times);
    return out;
}

QSizeF PageSetup::sheetTwips() const
{
    // Whole twips, as the runtime gave them (A4: 11906 x 16838).
    const QSizeF mm = pageSize.size(QPageSize::Millimeter);
    const QSizeF twips(qRound(mm.width() * kTwipsPerInch / 25.4), qRound(mm.height() * kTwipsPerInch / 25.4));
    return orientation == QPageLayout::Landscape ? twips.transposed() : twips;
}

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

// A text's width on one line: as kept with it, else measured now.
double widthOf(const PrintItem& item)
{
    return item.textWidth >= 0 ? item.textWidth : twipsTextWidth(item.font, item.text);
}

// Where a text of one line goes on its baseline, in twips, when it needs
// no laying out in its box: it fits the box (nothing to cut), has no line
// breaks or tabs, and sits at the box's top. Most printed texts are such,
// and drawn from a point they are written into a PDF file much faster.
std::optional<QPointF> baselineStart(const PrintItem& item, const QFontMetricsF& metrics)
{
    constexpr int laidOut = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs | Qt::TextShowMnemonic |
                            Qt::TextJustificationForced | Qt::TextIncludeTrailingSpaces | Qt::AlignJustify;
    const int vertical = item.flags & Qt::AlignVertical_Mask;
    if ((item.flags & laidOut) || (vertical && vertical != Qt::AlignTop) || item.text.isEmpty())
        return std::nullopt;
    for (const QChar c : item.text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            return std::nullopt;
    const int horizontal = item.flags & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal && horizontal != Qt::AlignLeft && item.text.back().isSpace())
        return std::nullopt;
    if (item.clip && metrics.height() > item.rect.height())
        return std::nullopt;
    // Measured only when it matters: a text at the left of a box it may
    // pass goes where it goes whatever its width.
    const double width = item.clip || (horizontal && horizontal != Qt::AlignLeft) ? widthOf(item) : 0;
    if (item.clip && width > item.rect.width())
        return std::nullopt;
    double x = item.rect.left();
    if (horizontal == Qt::AlignRight)
        x = item.rect.right() - width;
    else if (horizontal == Qt::AlignHCenter)
        x = item.rect.left() + (item.rect.width() - width) / 2;
    else if (horizontal && horizontal != Qt::AlignLeft)
        return std::nullopt;
    return QPointF(x, item.rect.top() + metrics.ascent());
}

// A text of one line drawn from its baseline's start. The blanks that pad
// a column (two or more in a row) are left as the advance they take, not
// drawn as glyphs: every word stays where the whole line puts it, in one
// run of text, and a long column print writes far fewer glyphs into a
// PDF. A single blank between words is kept, so the text copied from the
// file reads as printed.
void drawLine(QPainter& painter, QPointF at, const QString& text, const QFont& font)
{
    if (!text.contains(QLatin1String("  "))) {
        painter.drawText(at, text);
        return;
    }
    QTextLayout layout(text, font);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        painter.drawText(at, text);
        return;
    }
    const QPointF origin(at.x(), at.y() - line.ascent());
    for (QGlyphRun run : layout.glyphRuns()) {
        const quint32 blank = run.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        const auto padding = [&](qsizetype i) {
            return glyphs[i] == blank && ((i > 0 && glyphs[i - 1] == blank) ||
                                          (i + 1 < glyphs.size() && glyphs[i + 1] == blank));
        };
        QList<quint32> kept;
        QList<QPointF> keptPlaces;
        kept.reserve(glyphs.size());
        keptPlaces.reserve(glyphs.size());
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
            if (!padding(i)) {
                kept.append(glyphs[i]);
                keptPlaces.append(places[i]);
            }
        if (kept.isEmpty())
            continue;
        run.setGlyphIndexes(kept);
        run.setPositions(keptPlaces);
        painter.drawGlyphRun(origin, run);
    }
}

QPen penFor(const PrintItem& item, double unitsPerTwip)
{
    QPen pen(item.color);
    const double width = item.penWidth * unitsPerTwip;
    pen.setWidthF(width < 1.0 ? 0.0 : width);
    return pen;
}

} // namespace

QRectF textReach(const PrintItem& item)
{
    const QRectF box = item.rect.normalized();
    if (item.text.isEmpty() || item.clip)
        return box;
    const double spacing = twipsLineHeight(item.font);
    const double width = twipsTextWidth(item.font, item.text);
    // On one line a text is at its widest; wrapped, at its tallest.
    const qsizetype breaks = item.text.count(QLatin1Char('\n'));
    const bool wraps = item.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    const double lines = breaks + 1 + (wraps && box.width() > 0 ? std::ceil(width / box.width()) : 0);
    const double dx = std::max(0.0, width - box.width()) + spacing;
    const double dy = std::max(0.0, lines * spacing - box.height()) + spacing;
    return box.adjusted(-dx, -dy, dx, dy);
}

QList<WordInk> textInk(const PrintItem& item)
{
    QList<WordInk> words;
    if (item.kind != PrintItem::Text || item.text.isEmpty())
        return words;
    const QFont font = twipsFont(item.font);
    const QFontMetricsF metrics(font, &twipsDevice());
    const QRectF box = item.rect;
    // The text's lines and where the first one's baseline starts, as
    // paintPage draws them.
    QStringList lines;
    QPointF start;
    bool fromPoint = false;
    const int horizontal = item.flags & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (const std::optional<QPointF> at = baselineStart(item, metrics)) {
        lines << item.text;
        start = *at;
        fromPoint = true;
    } else {
        const bool wraps = item.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
        for (QString paragraph : splitPrintLines(item.text)) {
            paragraph.replace(QLatin1Char('\t'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            lines << (wraps ? breakToWidth(item.font, paragraph, box.width(), box.width()) : QStringList{paragraph});
        }
        const double height = (lines.size() - 1) * metrics.lineSpacing() + metrics.height();
        double top = box.top();
        const int vertical = item.flags & Qt::AlignVertical_Mask;
        if (vertical & Qt::AlignBottom)
            top = box.bottom() - height;
        else if (vertical & Qt::AlignVCenter)
            top = box.top() + (box.height() - height) / 2;
        start = QPointF(box.left(), top + metrics.ascent());
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        double x = start.x();
        if (!fromPoint) {
            const double width = metrics.horizontalAdvance(withoutTrailingBlanks(line));
            if (horizontal == Qt::AlignRight)
                x = box.right() - width;
            else if (horizontal == Qt::AlignHCenter)
                x = box.left() + (box.width() - width) / 2;
            else
                x = box.left();
        }
        const double baseline = start.y() + i * metrics.lineSpacing();
        for (qsizetype at = 0; at < line.size();) {
            if (line.at(at).isSpace()) {
                ++at;
                continue;
            }
            qsizetype end = at;
            while (end < line.size() && !line.at(end).isSpace())
                ++end;
            const QString word = line.mid(at, end - at);
            QRectF ink = metrics.tightBoundingRect(word).translated(x + metrics.horizontalAdvance(line.left(at)), baseline);
            if (item.clip)
                ink = ink.intersected(box);
            if (!ink.isEmpty())
                words.append({word, ink});
            at = end;
        }
    }
    return words;
}


void paintPage(QPainter& painter, const PrintPage& page, double sx, double sy)
{
    const auto map = [&](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Texts are drawn in twips, scaled to the device: laid out with the
    // metrics they were fitted with. Runs of texts share that scale and
    // their font is set when it changes.
    bool inTwips = false;
    // The few fonts of a page (a caption's bold and its value's plain
    // alternate on every row) made in twips and measured once each.
    struct PaintFont {
        QFont source;  // an item's font
        QFont twips;   // the same in twips
        QFontMetricsF metrics;
    };
    std::vector<PaintFont> fonts;
    fonts.reserve(8);
    const PaintFont* current = nullptr;
    const auto leaveTwips = [&] {
        if (inTwips)
            painter.restore();
        inTwips = false;
    };
    // A page whose glyphs are drawn for the first time takes a while: long
    // work under way keeps its window alive meanwhile, asked once the page
    // has taken a moment (a quick page is no step of its own).
    QElapsedTimer drawing;
    drawing.start();
    for (const PrintItem& item : page.items) {
        if (drawing.elapsed() >= 10) {
            LongWork::keepGoing();
            drawing.restart();
        }
        if (item.kind != PrintItem::Text)
            leaveTwips();
        switch (item.kind) {
        case PrintItem::Text: {
            // The items of a page share a few fonts: each is made in twips
            // once.
            const auto same = [&](const PaintFont& f) { return item.font.isCopyOf(f.source) || item.font == f.source; };
            const bool sameFont = current && same(*current);
            if (!sameFont) {
                const auto found = std::find_if(fonts.begin(), fonts.end(), same);
                if (found != fonts.end()) {
                    current = &*found;
                } else {
                    if (fonts.size() >= 8)
                        fonts.erase(fonts.begin());
                    const QFont twips = twipsFont(item.font);
                    fonts.push_back({item.font, twips, QFontMetricsF(twips)});
                    current = &fonts.back();
                }
            }
            if (!inTwips) {
                painter.save();
                painter.scale(sx, sy);
                inTwips = true;
                painter.setFont(current->twips);
            } else if (!sameFont) {
                painter.setFont(current->twips);
            }
            painter.setPen(item.color);
            if (const std::optional<QPointF> at = baselineStart(item, current->metrics)) {
                drawLine(painter, *at, item.text, current->twips);
                break;
            }
            int flags = item.flags;
            if (!item.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(item.rect, flags, item.text);
            break;
        }
        case PrintItem::Line:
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
    leaveTwips();
    painter.restore();
}

} // namespace plat
