/*
 * Lays out the text and picture fields of a report and draws them on a device. Three scales meet
 * here: the template's design units, the twips of one reference page, on which text is measured
 * and wrapped, and the device's own units. DrawTextField fits caption and value on the reference
 * page, scales the results, matches the device's font size to the reference font and hands both
 * texts to DrawTextBlock. The reference page keeps one current font, shared by the functions that
 * measure on it, so the right font must be set before each measurement.
 */
#include "previewer/FieldDrawing.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/printing/PrintPage.h"
#include "platform/core/RuntimeError.h"

#include <QHash>
#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <exception>

namespace stampiro {

namespace {

// Two characters long: the steps of 2 below rely on it, and DrawTextBlock skips the character
// after a CR as part of the break.
const QString kBreak = QStringLiteral("\r\n");

// a / (b / c) as the layout writes it: a division by zero fails the step.
double scaled(double a, double b, double c)
{
    // A zero length cannot be scaled either, so callers test for it first or let the step fail.
    if (c == 0 || b == 0)
        plat::raise(plat::ErrDivisionByZero);
    // Equals a * c / b: 50 on a scale of 1000 becomes 100 on one of 2000, as 2000 / (1000 / 50).
    return a / (b / c);
}

// The sheet every layout is measured on: an A4 page with a printer's
// unprintable border, whatever printer there is. Line breaks and rows per
// page are the same on the preview, in a PDF and on paper, and laying out
// never asks the print system.
plat::Printer& reference()
{
    static plat::Printer a4(std::make_shared<plat::MemoryPrinterBackend>());
    return a4;
}

} // namespace

// Copies the layout only: Value and List, which DrawTextField also reads, are not set here.
PrintField printFieldOf(const report::TemplateField& f)
{
    PrintField p;
    p.Caption = f.Caption;
    p.X = f.X;
    p.Y = f.Y;
    p.W = f.W;
    p.H = f.H;
    p.Border = f.Border;
    p.Font = f.Font;
    p.Right = f.Right != 0;
    return p;
}

// ---- the reference printer --------------------------------------------------------

namespace ref {

double pageWidth() { return reference().pageSetup().printableTwips().width(); }

double pageHeight() { return reference().pageSetup().printableTwips().height(); }

void setFontName(const QString& name)
{
    plat::Printer& p = reference();
    if (name.isEmpty())
        plat::raise(plat::ErrInvalidCall);
    QFont f = p.font();
    f.setFamily(name);
    p.setFont(f);
}

void setFontSize(double size)
{
    plat::Printer& p = reference();
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0))
        plat::raise(plat::ErrInvalidCall);
    QFont f = p.font();
    f.setPointSizeF(size);
    p.setFont(f);
}

void setFont(const QString& name, double size)
{
    setFontName(name);
    setFontSize(size);
}

QString fontName() { return reference().font().family(); }

double fontSize() { return reference().font().pointSizeF(); }

double textWidth(const QString& text)
{
    const QFont f = reference().font();
    double widest = 0;
    for (const QString& line : text.split(kBreak))
        widest = qMax(widest, plat::twipsTextWidth(f, line));
    return widest;
}

// Counts breaks, so an empty text is one line high and a trailing break adds a line: "A" plus a
// break is two lines here but one in CountLines.
double textHeight(const QString& text)
{
    return plat::twipsLineHeight(reference().font()) * (1 + text.count(kBreak));
}

} // namespace ref

// ---- line routines ------------------------------------------------------------------

QString GetLine(const QString& text, int n)
{
    if (n < 1)
        return {};
    int start = 0;
    for (int line = 1;; ++line) {
        const int brk = int(text.indexOf(kBreak, start));
        if (brk < 0)
            return line == n ? text.mid(start) : QString();
        if (line == n) {
            const QString s = text.mid(start, brk - start);
            return s.isEmpty() ? QStringLiteral(" ") : s;
        }
        start = brk + 2;
    }
}

// pos is the index just before the line wanted: -1 gives the first line, the LF of a break the
// line after it. Unlike GetLine, an empty line stays empty.
QString GetNextLine(int pos, const QString& text)
{
    const int start = qMax(0, pos + 1);
    int end = int(text.indexOf(kBreak, start));
    if (end < 0)
        end = int(text.size());
    return end > start ? text.mid(start, end - start) : QString();
}

int CountLines(const QString& text)
{
    if (text.isEmpty())
        return 0;
    int n = 1;
    for (int i = int(text.indexOf(kBreak)); i >= 0; i = int(text.indexOf(kBreak, i + 2)))
        if (i + 2 < text.size())
            ++n;
    return n;
}

int BreakLength(const QString& text)
{
    const int space = int(text.lastIndexOf(QLatin1Char(' ')));
    return space >= 0 ? space : int(text.size());
}

// A space at pos is replaced by the break, so the next line does not begin with it; any other
// character is kept and moves down.
void InsertBreak(QString& text, int pos, const QString& brk)
{
    pos = qBound(0, pos, int(text.size()));
    if (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        text = text.left(pos) + brk + text.mid(pos + 1);
    else
        text = text.left(pos) + brk + text.mid(pos);
}

QString CutToHeight(QString text, double height)
{
    if (ref::textHeight(text) <= height)
        return text;
    // An excess of up to 1.5 per cent is tolerated: at height 1000 a text of 1010 stays whole, one
    // of 1020 loses its last line. A single line is kept however high it is.
    while (ref::textHeight(text) > 1.015 * height) {
        const int last = int(text.lastIndexOf(kBreak));
        if (last < 0)
            break;
        text.truncate(last);
    }
    return text;
}

// Accepts "1.234,50 %" and "-12", but not "12.34", whose dot does not begin a group of three.
bool IsFigure(const QString& text)
{
    // A sign, "€ ", whole digits plain or in dot groups of three, decimals
    // after a comma, " %".
    static const QRegularExpression figure(
        QStringLiteral("^[-+]?(?:€ ?)?(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,\\d+)? ?%?$"));
    return figure.match(text.trimmed()).hasMatch();
}

// Judged in the reference font set at the time, with the same spare "W" as FitText. Words are
// split at spaces, so in "€ 1.234,50" only the number is tested.
bool FiguresFit(const QString& text, int width)
{
    const double w = ref::textWidth(QStringLiteral("W"));
    for (const QString& line : text.split(kBreak))
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (IsFigure(word) && !(ref::textWidth(word) + w < width))
                return false;
    return true;
}

// With wrap, text itself is rewritten with its breaks and cut to height; without it, only the
// fitted first line is returned and text stays as it was.
QString FitText(QString& text, int width, int height, bool wrap)
{
    if (width <= 0)
        return {};
    const double w = ref::textWidth(QStringLiteral("W"));
    int p = 0;
    for (int n = 1;; ++n) {
        const QString s = GetLine(text, n);
        if (s.isEmpty())
            break;
        QString fitted;
        bool cut = false;
        for (int k = 1; k <= s.size(); ++k) {
            // Tests the prefix taken on the previous turn, so a failure at k means k - 1
            // characters were too many and k - 2 had passed. With all characters and "W" 100 wide
            // and a width of 350, a fourth character cuts the line to two, while a line of three
            // stays whole, its last one covered by the spare "W".
            if (ref::textWidth(fitted) + w < width) {
                fitted = s.left(k);
                continue;
            }
            if (k < 2)
                plat::raise(plat::ErrInvalidCall);  // not even one character fits
            fitted = s.left(k - 2);
            cut = true;
            break;
        }
        if (!wrap)
            return fitted;
        // A figure is never split: the layout gives it a size it fits at.
        if (cut && IsFigure(s))
            cut = false;
        if (cut) {
            // A line must keep something, or wrapping would never end.
            if (fitted.isEmpty())
                fitted = s.left(1);
            // p is where line n starts in text. If "ALFA BETA" fits up to "ALFA BE", the break
            // replaces the space at 4, and p ends at 6, on "BETA", which the next turn reads as
            // line n + 1.
            p += BreakLength(fitted);
            InsertBreak(text, p, kBreak);
        } else {
            const int brk = int(text.indexOf(kBreak, p));
            p += (brk < 0 ? int(text.size()) : brk) - p;
        }
        p += 2;
    }
    text = CutToHeight(text, height);
    return text;
}

// ---- drawing -------------------------------------------------------------------------

void DrawTextBlock(PrinterObject& device, const QString& text, double x, double y, double width, double height,
                   bool right)
{
    if (text.isEmpty())
        return;
    // Lines are measured as they are drawn, character by character: a
    // line's own width (with its kerning) is narrower than its characters
    // side by side, and the difference would carry the line past its end.
    QHash<QChar, double> widths;
    const auto charWidth = [&](QChar c) {
        auto it = widths.constFind(c);
        if (it == widths.constEnd())
            it = widths.insert(c, device.TextWidth(QString(c)));
        return *it;
    };
    const auto drawnWidth = [&](const QString& line) {
        double w = 0;
        for (const QChar c : line)
            w += charWidth(c);
        return w;
    };
    double maxW = 0;
    int maxLen = 0;
    bool first = true;
    for (int n = 1;; ++n) {
        const QString line = GetLine(text, n);
        if (line.isEmpty())
            break;
        const double lw = drawnWidth(line);
        if (first || lw > maxW) {
            maxW = lw;
            maxLen = int(line.size());
            first = false;
        }
    }
    // Spreads the difference between the width asked for and the widest line over its characters:
    // 1000 against 900 with 10 characters adds 10 to each. It turns negative, drawing them closer,
    // when the device's text is wider.
    double spacing = 0;
    if (text.size() > 1)
        spacing = (width - maxW) / (maxLen != 0 ? maxLen : int(text.size()));
    const int lines = 1 + int(text.count(kBreak));
    const double pitch = lines > 1 ? height / lines : 0;

    auto lineStart = [&](const QString& line) {
        return right ? x + width - (drawnWidth(line) + spacing * line.size()) : x;
    };
    double curY = y;
    double curX = lineStart(GetNextLine(-1, text));
    device.MoveTo(curX, curY);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Advances to the place of the next character; this one is drawn where the last MoveTo
        // left the device. curX keeps its fraction, so rounding does not build up along the line.
        curX += charWidth(c) + spacing;
        if (c == QLatin1Char('\r')) {
            curY += pitch;
            curX = lineStart(GetNextLine(i + 1, text));
            ++i;  // the character after the CR
        } else {
            device.TextOut(QString(c));
        }
        device.MoveTo(plat::evenInt(curX), plat::evenInt(curY));
    }
}

// On a picture box, finds the size whose line takes the same share of the height as the reference
// font's does on its page. The search leaves the device at the last size tried, so the caller must
// set the result.
int MatchFontSize(PrinterObject& device)
{
    if (device.GetDeviceType() != QLatin1String("PictureBox"))
        return plat::evenInt(ref::fontSize());
    const double target = 100.0 * ref::textHeight(QStringLiteral("A")) / ref::pageHeight();
    double best = 150;
    for (int s = 1; s <= 150; ++s) {
        device.setFontSize(s);
        const double d = std::abs(target - 100.0 * device.TextHeight(QStringLiteral("A")) / device.Height());
        // The distance shrinks, then grows: with a target of 2 per cent and sizes 8, 9 and 10
        // giving 1.6, 1.9 and 2.3, it grows at 10 and 9 is returned. Equal distances do not stop
        // it.
        if (d > best)
            return s - 1;
        best = d;
    }
    return 150;
}

void DrawTextField(const PrintField& field, PrinterObject& device, const FontType& rowFont)
{
    QString caption = field.Caption;
    QString value = field.Value;
    double x = field.X, y = field.Y;
    const double w = field.W, h = field.H;
    bool multi = field.List;
    const double dw = device.Width(), dh = device.Height();
    const bool hasRowFont = rowFont.Size != 0;

    attempt([&] {
        device.setForeColor(field.Font.Color);
        device.setFontBold(field.Font.Bold);
        device.setFontItalic(field.Font.Italic);
        device.setFontStrikeThru(field.Font.StrikeThru);
        device.setFontUnderline(field.Font.Underline);
    });

    // Set before the attempt, as are the other results below: a step that fails leaves its
    // variable at this value, and a width of 0 makes FitText return nothing.
    double rw = 0, rh = 0;
    attempt([&] { rw = scaled(ref::pageWidth(), kDesignWidth, w - 1); });
    attempt([&] { rh = scaled(ref::pageHeight(), kDesignHeight, h - 1); });

    double capW = 0, capGap = 0, capGapDev = 0;
    if (!caption.isEmpty()) {
        attempt([&] { ref::setFont(field.Font.Name, 0.75 * field.Font.Size); });
        attempt([&] { caption = FitText(caption, plat::evenInt(rw), plat::evenInt(rh), false); });
        attempt([&] { capW = scaled(dw, ref::pageWidth(), ref::textWidth(caption)); });
        if (hasRowFont)
            attempt([&] { ref::setFont(rowFont.Name, 0.75 * rowFont.Size); });
        attempt([&] {
            capGap = 2 * ref::textHeight(caption);
            capGapDev = scaled(dh, ref::pageHeight(), capGap);
        });
    }

    double valW = 0, valH = 0;
    if (!value.isEmpty()) {
        attempt([&] { ref::setFont(field.Font.Name, field.valueSize()); });
        if (!multi)
            attempt([&] { value = FitText(value, plat::evenInt(rw), plat::evenInt(rh - capGap), true); });
        attempt([&] { valW = scaled(dw, ref::pageWidth(), ref::textWidth(value)); });
        // Width was measured in the field's own font, height is taken in the row's, so the line
        // pitch follows the row font.
        if (hasRowFont)
            attempt([&] { ref::setFont(rowFont.Name, rowFont.Size); });
        attempt([&] { valH = scaled(dh, ref::pageHeight(), ref::textHeight(value)); });
    }

    double r = x + w - 1, b = y + h - 1;
    attempt([&] { r = plat::evenInt(scaled(dw, kDesignWidth, field.X + w - 1)); });
    attempt([&] { b = plat::evenInt(scaled(dh, kDesignHeight, field.Y + h - 1)); });
    // Zero needs no scaling and would make scaled fail.
    if (x > 0)
        attempt([&] { x = plat::evenInt(scaled(dw, kDesignWidth, x)); });
    if (y > 0)
        attempt([&] { y = plat::evenInt(scaled(dh, kDesignHeight, y)); });

    if (field.Border == 1) {
        attempt([&] { device.MoveTo(x, y); device.LineTo(r, y); });
        attempt([&] { device.MoveTo(x, y); device.LineTo(x, b); });
        // Runs one unit past r so that it takes in the corner at r, b.
        attempt([&] { device.MoveTo(x, b); device.LineTo(r + 1, b); });
        attempt([&] { device.MoveTo(r, y); device.LineTo(r, b); });
    }

    // Measuring above left the value's or the row's font on the reference page. The names go
    // before the sizes because MatchFontSize measures with both fonts.
    attempt([&] { ref::setFontName(field.Font.Name); });
    attempt([&] { device.setFontName(field.Font.Name); });
    attempt([&] { ref::setFontSize(0.75 * field.Font.Size); });
    attempt([&] { device.setFontSize(MatchFontSize(device)); });
    attempt([&] { DrawTextBlock(device, caption, x + dw / 400, y + dh / 800, capW, 0, false); });

    attempt([&] { ref::setFontSize(field.valueSize()); });
    attempt([&] { device.setFontSize(MatchFontSize(device)); });
    attempt([&] {
        if (device.TextHeight(value) > device.TextHeight(QString()))
            multi = true;
    });
    double top = 0, left = 0;
    // Several lines start below the caption's gap and run down; a single line sits on the bottom
    // edge.
    attempt([&] { top = multi ? y + capGapDev : b - device.TextHeight(value); });
    left = field.Right ? r - valW - dw / 400 : x + dw / 400;
    attempt([&] { DrawTextBlock(device, value, left, top, valW, valH, field.Right); });

    if (plat::Surface* s = device.surface())
        s->setForeColor(Qt::black);
}

// The four numbers come in as design units and go out as device units, so passing the same
// variables again would scale them twice. No step is wrapped in an attempt: a failure reaches the
// caller.
void DrawPictureField(PrinterObject& device, qint16& x, qint16& y, qint16& w, qint16& h, const QImage& picture)
{
    const double dw = device.Width(), dh = device.Height();
    if (x > 0)
        x = qint16(plat::evenInt(scaled(dw, kDesignWidth, x)));
    if (y > 0)
        y = qint16(plat::evenInt(scaled(dh, kDesignHeight, y)));
    w = qint16(plat::evenInt(scaled(dw, kDesignWidth, w - 1)));
    h = qint16(plat::evenInt(scaled(dh, kDesignHeight, h - 1)));
    device.PaintPicture(picture, x, y, w, h);
}

QString FitColumnText(const PrintField& field)
{
    // Leaves this font set on the reference page; an empty name or a size not above zero fails the
    // call.
    ref::setFont(field.Font.Name, field.valueSize());
    double rw = 0;
    attempt([&] { rw = scaled(ref::pageWidth(), kDesignWidth, field.W - 1); });
    QString value = field.Value;
    // Wrapped, never cut: a row taller than its box goes on to the next page.
    return FitText(value, plat::evenInt(rw), INT_MAX, true);
}

} // namespace stampiro
