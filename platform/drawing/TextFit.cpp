#include "platform/drawing/TextFit.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

namespace detail {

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

// A printed text's font in twips, the unit it was measured and fitted in.
// Given in points, a font takes a whole number of the device's pixels: on
// a screen at 96 dots per inch 7.25 points became 10 pixels instead of
// 9.67, and a text fitted to its box passed it by a few pixels, losing the
// end of its last glyph to the box's edge.
QFont twipsFont(const QFont& font)
{
    if (font.pointSizeF() <= 0)
        return font;
    QFont twips = font;
    twips.setPixelSize(qRound(font.pointSizeF() * kTwipsPerInch / 72.0));
    return twips;
}

} // namespace detail

using detail::twipsDevice;

QStringList splitPrintLines(const QString& text)
{
    QStringList lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            return lines << text.mid(from);
        lines << text.mid(from, end - (end > from && text.at(end - 1) == QLatin1Char('\r') ? 1 : 0) - from);
        from = end + 1;
    }
}

namespace {

// The metrics of the few fonts a print uses, and the widths of the texts
// measured in each: a long report measures the same captions, dates and
// words on every row, and making metrics for a font costs more than
// measuring with them.
struct MeasuredFont {
    QFont font;
    QFontMetricsF metrics;
    double lineSpacing;
    QHash<QString, double> widths;
    // A fixed-pitch face, whose texts measure the sum of their
    // characters' advances (checked on a sample when it is first used): a
    // report's million lines are added up from a table in a moment, where
    // laying each out took tens of microseconds.
    bool bySum = false;
    std::vector<double> advances; // by character, below kSummed; < 0: not yet
};

// The characters summed: Latin letters, digits and signs (the euro sign
// stands at the end); others (marks that join the letter before them,
// scripts laid out by context) are measured as a whole text.
constexpr char16_t kSummed = 0x0300;
constexpr char16_t kEuro = 0x20AC;

std::optional<double> summedWidth(MeasuredFont& m, QStringView text)
{
    double width = 0;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u == kEuro)
            u = kSummed;
        else if (u >= kSummed || u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD)
            return std::nullopt;
        double& advance = m.advances[u];
        if (advance < 0)
            advance = m.metrics.horizontalAdvance(u == kSummed ? QChar(kEuro) : c);
        width += advance;
    }
    return width;
}

// Whether the face's texts measure what their characters add up to.
bool measuresBySum(MeasuredFont& m)
{
    if (!QFontInfo(m.font).fixedPitch())
        return false;
    m.advances.assign(kSummed + 1, -1.0);
    QString sample;
    for (char16_t u = 0x20; u < 0x7F; ++u)
        sample += QChar(u);
    sample += QStringLiteral("AV To fi fl ffi àèéìòù ÀÈÉÌÒÙ çÇ ñ ß °ª€ 1.234.567,89");
    const std::optional<double> summed = summedWidth(m, sample);
    return summed && *summed == m.metrics.horizontalAdvance(sample);
}

// Kept for the user-interface thread, which prints; never freed, since
// fonts may not be let go once the application has ended.
std::vector<std::unique_ptr<MeasuredFont>>* measuredFonts()
{
    static auto* fonts = new std::vector<std::unique_ptr<MeasuredFont>>;
    return qApp && QThread::currentThread() == qApp->thread() ? fonts : nullptr;
}

MeasuredFont* measured(const QFont& font)
{
    constexpr int kFonts = 16;
    constexpr qsizetype kWidths = 8192;
    std::vector<std::unique_ptr<MeasuredFont>>* kept = measuredFonts();
    if (!kept)
        return nullptr;
    std::vector<std::unique_ptr<MeasuredFont>>& fonts = *kept;
    for (size_t i = 0; i < fonts.size(); ++i) {
        // A copy of the same font is found without comparing its names.
        if (fonts[i]->font.isCopyOf(font) || fonts[i]->font == font) {
            // The most used stay in front.
            if (i > 0)
                std::swap(fonts[i], fonts[i - 1]);
            MeasuredFont* found = fonts[i > 0 ? i - 1 : 0].get();
            if (found->widths.size() > kWidths) {
                // Emptied with its room kept: grown again from nothing it
                // was rehashed a dozen times over.
                found->widths.clear();
                found->widths.reserve(kWidths + 1);
            }
            return found;
        }
    }
    if (fonts.size() >= size_t(kFonts))
        fonts.pop_back();
    QFontMetricsF metrics(font, &twipsDevice());
    const double spacing = metrics.lineSpacing();
    fonts.push_back(std::make_unique<MeasuredFont>(MeasuredFont{font, metrics, spacing, {}, false, {}}));
    MeasuredFont* added = fonts.back().get();
    added->bySum = measuresBySum(*added);
    return added;
}

} // namespace

double twipsTextWidth(const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    MeasuredFont* m = measured(font);
    if (!m)
        return QFontMetricsF(font, &twipsDevice()).horizontalAdvance(text);
    if (m->bySum)
        if (const std::optional<double> summed = summedWidth(*m, text))
            return *summed;
    if (const auto it = m->widths.constFind(text); it != m->widths.cend())
        return *it;
    const double width = m->metrics.horizontalAdvance(text);
    m->widths.insert(text, width);
    return width;
}

double twipsLineHeight(const QFont& font)
{
    const MeasuredFont* m = measured(font);
    return m ? m->lineSpacing : QFontMetricsF(font, &twipsDevice()).lineSpacing();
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
        // The longest head that fits (a longer head is never narrower),
        // found by halving rather than measured a character at a time.
        qsizetype head = 0, tooLong = text.size();
        while (tooLong - head > 1) {
            const qsizetype mid = head + (tooLong - head) / 2;
            (fits(text.left(mid), first) ? head : tooLong) = mid;
        }
        const qsizetype blank = text.left(head + 1).lastIndexOf(QLatin1Char(' '));
        if (blank <= 0 && first && midLine) {
            // A word is not split where a fresh line would hold more of it.
            pieces << QString();
            text = trimmedLeft(text);
            first = false;
            continue;
        }
        qsizetype cut = blank > 0 ? blank : qMax<qsizetype>(head, 1);
        if (blank <= 0 && wholeWords) {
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
    if (!text.contains(QLatin1Char('\n')))
        return breakToWidth(font, text, width, width);
    QStringList lines;
    for (const QString& line : splitPrintLines(text))
        lines << breakToWidth(font, line, width, width);
    return lines;
}

} // namespace

FittedText fitText(const QFont& font, const QString& text, double width, double maxHeight)
{
    const auto at = [&](double size) {
        FittedText fitted{font, {}};
        if (size != font.pointSizeF())
            fitted.font.setPointSizeF(size);
        fitted.lines = brokenLines(fitted.font, text, width);
        return fitted;
    };
    const auto fits = [&](const FittedText& fitted) {
        return fitted.lines.size() == 1 || fitted.lines.size() * twipsLineHeight(fitted.font) <= maxHeight;
    };
    const double size = font.pointSizeF();
    FittedText fitted = at(size);
    if (fits(fitted) || size <= kLeastPrintSize)
        return fitted;
    // The largest of the sizes a quarter point apart below the font's own
    // (the last one the least print size) at which the text fits; a text
    // takes no fewer lines at a larger size, so halving finds it.
    const int steps = int(std::ceil((size - kLeastPrintSize) / 0.25 - 1e-9));
    const auto sizeAt = [&](int step) { return std::max(kLeastPrintSize, size - 0.25 * step); };
    int tooLarge = 0, small = steps;
    FittedText best = at(sizeAt(steps));
    if (!fits(best))
        return best;
    while (small - tooLarge > 1) {
        const int mid = (tooLarge + small) / 2;
        FittedText tried = at(sizeAt(mid));
        if (fits(tried)) {
            small = mid;
            best = std::move(tried);
        } else {
            tooLarge = mid;
        }
    }
    return best;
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

} // namespace plat
