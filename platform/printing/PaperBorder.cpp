/*
 * Finds what a printer's border would cut from a document and asks, in Italian, whether to print
 * all the same. cutOnPaper gets the printable area through paperFor and printableArea, then passes
 * each item of each page to cutOf, which answers with a description of the loss or an empty
 * string. Equal descriptions are merged under their page numbers, and the resulting lines are what
 * printDocumentCutAnyway hands to printCutAnyway. Geometry stays in twips throughout; centimetres
 * appear only in the texts shown.
 */
#include "platform/printing/PaperBorder.h"

#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MsgBox.h"

#include <QMap>
#include <algorithm>

namespace plat {

namespace {

constexpr double kTwipsPerCm = kTwipsPerInch / 2.54;
// Rounding of places computed in centimetres is no cut.
constexpr double kTolerance = 1e-6;
// The question lists this many things; the rest are counted.
constexpr int kListed = 12;

// Centimetres as the suite shows them: "0,64", "21", "29,7".
QString cmText(double cm)
{
    QString text = italian().toString(cm, 'f', 2);
    // Zeros go only as far as the decimal separator, so "20,00" becomes "20," and then "20", never
    // "2".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(italian().decimalPoint()))
        text.chop(1);
    return text;
}

bool inside(const QRectF& room, const QRectF& ink)
{
    // Qt's contains is false for a rectangle without width or height, so callers must sort out
    // empty ink themselves or give it a size first.
    return room.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(ink);
}

// A text as the question quotes it: on one line, a long one shortened.
QString quoted(const QString& text)
{
    QString t = text.simplified();
    // 60 characters stay whole; 61 become 59 and the ellipsis, so the result is never longer than
    // 60 between its quotes.
    if (t.size() > 60)
        t = t.left(59) + QStringLiteral("…");
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Where a picture puts ink: its pixels that are neither blank nor
// transparent, looked at on a copy of at most 256 pixels a side.
QRectF pictureInk(const PrintItem& item)
{
    const QRectF box = item.rect.normalized();
    // A drawing has no pixels to look at here, so its whole box counts as ink.
    if (item.picture.isNull() || !item.drawing.isNull())
        return box;
    QImage image = item.picture;
    if (image.width() > 256 || image.height() > 256)
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The rows are read as QRgb below, which needs 32-bit pixels whose colours are not multiplied
    // by their alpha.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inside out, so the first inked pixel sets all four; right still at -1 means
    // none was found.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) < 8 || (qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Scales from the pixels of the possibly reduced copy back to the box. In a box 1000 twips
    // wide with 250 pixels, fx is 4: ink in columns 10 to 19 starts 40 twips in and is 40 wide,
    // the +1 counting the last column too.
    const double fx = box.width() / image.width();
    const double fy = box.height() / image.height();
    return QRectF(box.left() + left * fx, box.top() + top * fy, (right - left + 1) * fx, (bottom - top + 1) * fy);
}

// Where a drawn shape is, in centimetres from the sheet's corner.
QString shapePlace(const QRectF& paper)
{
    return QStringLiteral("a %1 cm dal bordo sinistro e %2 cm da quello superiore")
        .arg(cmText(paper.left() / kTwipsPerCm), cmText(paper.top() / kTwipsPerCm));
}

// What one item would lose, named; empty when nothing.
QString cutOf(const PrintItem& item, const QPointF& origin, const QRectF& area)
{
    switch (item.kind) {
    case PrintItem::Text: {
        // textReach lays nothing out, so only a text that might pass the border pays for the word
        // by word search.
        if (inside(area, textReach(item).translated(origin)))
            return {};
        QList<PlacedInk> words;
        for (const WordInk& w : textInk(item))
            words.append({w.word, w.ink.translated(origin)});
        const QList<int> cut = cutByBorder(words, area);
        if (cut.isEmpty())
            return {};
        // With every word cut the text is quoted once; otherwise the lost words come first, as in
        // "12" di "Via Roma 12".
        if (cut.size() == words.size())
            return quoted(item.text);
        QStringList lost;
        for (int i : cut)
            lost << words[i].name;
        return quoted(lost.join(QLatin1Char(' '))) + QStringLiteral(" di ") + quoted(item.text);
    }
    case PrintItem::Picture: {
        if (inside(area, item.rect.normalized().translated(origin)))
            return {};
        const QRectF ink = pictureInk(item).translated(origin);
        // A picture whose blank edge alone passes the border loses nothing.
        if (ink.isEmpty() || inside(area, ink))
            return {};
        const QRectF whole = item.rect.normalized().translated(origin);
        return QStringLiteral("l'immagine di %1 × %2 cm %3")
            .arg(cmText(whole.width() / kTwipsPerCm), cmText(whole.height() / kTwipsPerCm), shapePlace(whole));
    }
    case PrintItem::Line:
    case PrintItem::Box:
    case PrintItem::Point: {
        // At least one twip of pen gives ink to a line whose rect has no height or width, which
        // would otherwise never count as inside.
        const double pen = std::max(item.penWidth, 1.0) / 2;
        QRectF ink = item.rect.normalized().translated(origin);
        // A point is painted from its top left corner, not centred on it, so its ink grows only
        // right and down.
        if (item.kind == PrintItem::Point)
            ink.setSize(QSizeF(2 * pen, 2 * pen));
        else
            ink.adjust(-pen, -pen, pen, pen);
        if (inside(area, ink))
            return {};
        const QString what = item.kind == PrintItem::Line  ? QStringLiteral("una linea")
                             : item.kind == PrintItem::Box ? QStringLiteral("un riquadro")
                                                           : QStringLiteral("un punto");
        return what + QLatin1Char(' ') + shapePlace(ink);
    }
    }
    return {};
}

} // namespace

QString rangesText(const QList<int>& numbers)
{
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        // Extends the run while numbers follow one another: 2, 4, 5, 6, 7 gives "2, 4-7". The
        // numbers must be ascending without duplicates, since 4, 4 would come out as "4, 4".
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QRectF printableArea(const PageSetup& paper)
{
    return QRectF(QPointF(), paper.sheetTwips()).marginsRemoved(paper.margins);
}

QList<int> cutByBorder(const QList<PlacedInk>& placed, const QRectF& printable)
{
    QList<int> cut;
    // Empty ink is tested first because inside would report it as cut.
    for (int i = 0; i < placed.size(); ++i)
        if (!placed[i].ink.isEmpty() && !inside(printable, placed[i].ink))
            cut.append(i);
    return cut;
}

QString printableAreaText(const PageSetup& paper)
{
    const QSizeF sheet = paper.sheetTwips() / kTwipsPerCm;
    QString area = QStringLiteral("il foglio di %1 × %2 cm").arg(cmText(sheet.width()), cmText(sheet.height()));
    const QMarginsF m = paper.margins / kTwipsPerCm;
    if (!m.isNull())
        area += QStringLiteral(" meno il bordo che la stampante non stampa: %1 cm a sinistra, %2 cm in alto, "
                               "%3 cm a destra, %4 cm in basso")
                    .arg(cmText(m.left()), cmText(m.top()), cmText(m.right()), cmText(m.bottom()));
    return area;
}

bool printCutAnyway(const QString& message, const QStringList& lost, const PageSetup& paper, const QString& title)
{
    if (lost.isEmpty())
        return true;
    QStringList lines;
    for (int i = 0; i < lost.size() && i < kListed; ++i)
        lines << QStringLiteral("- ") + lost[i];
    // With 15 things lost, 12 are named and the last line says "e altri 3".
    if (lost.size() > kListed)
        lines << QStringLiteral("- e altri %1").arg(lost.size() - kListed);
    // Both places are filled in one call, so a "%1" or "%2" inside a printed text is not taken for
    // a place to fill.
    const QString text = message.arg(printableAreaText(paper), lines.join(QLatin1Char('\n')));
    return MsgBox(text, vbExclamation | vbYesNo, title) == vbYes;
}

PageSetup paperFor(const PrintDocument& document, const PageSetup& printer)
{
    PageSetup paper = document.setup;
    QMarginsF m = printer.margins;
    if (printer.orientation != document.setup.orientation)
        m = document.setup.orientation == QPageLayout::Landscape ? QMarginsF(m.top(), m.right(), m.bottom(), m.left())
                                                                 : QMarginsF(m.right(), m.bottom(), m.left(), m.top());
    paper.margins = m;
    return paper;
}

std::optional<QStringList> cutOnPaper(const PrintDocument& document, const PageSetup& printer)
{
    const QRectF area = printableArea(paperFor(document, printer));
    // Items are placed on the paper from the document's printable area.
    const QPointF origin(document.setup.margins.left(), document.setup.margins.top());
    QStringList order;
    // The map sorts by description; order keeps them as first met, so the question follows the
    // document.
    QMap<QString, QList<int>> pages;
    for (int p = 0; p < document.pageCount(); ++p) {
        // A stopped search gives no answer, which callers must tell apart from an empty list,
        // meaning nothing is cut.
        if (LongWork* work = LongWork::current(); work && !work->advance())
            return std::nullopt;
        const PrintPage page = document.page(p);
        for (const PrintItem& item : page.items) {
            const QString cut = cutOf(item, origin, area);
            if (cut.isEmpty())
                continue;
            // Looking up a new description inserts an empty list, and that emptiness marks its
            // first appearance.
            QList<int>& on = pages[cut];
            if (on.isEmpty())
                order << cut;
            // The same loss twice on one page names the page once, and pages arrive ascending, as
            // rangesText needs.
            if (!on.contains(p + 1))
                on << p + 1;
        }
    }
    QStringList lost;
    for (const QString& cut : order) {
        const QList<int>& on = pages[cut];
        if (document.pageCount() <= 1)
            lost << cut;
        else
            lost << cut + (on.size() == 1 ? QStringLiteral(" (pagina %1)") : QStringLiteral(" (pagine %1)"))
                              .arg(rangesText(on));
    }
    return lost;
}

bool printDocumentCutAnyway(const QStringList& lost, const PageSetup& paper, const QString& title)
{
    // The area named in the question comes from paper, so it matches the search only if paper is
    // what paperFor gives for the same document and printer.
    return printCutAnyway(
        QStringLiteral("Questi elementi della pagina non stanno per intero nell'area stampabile (%1) e verrebbero "
                       "stampati tagliati:\n%2\n\nPer stamparli interi scegliere una stampante con un bordo non "
                       "stampabile più stretto. Stampare comunque?"),
        lost, paper, title);
}

} // namespace plat
