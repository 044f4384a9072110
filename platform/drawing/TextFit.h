#pragma once
// Texts measured, broken and fitted in twips, the same whatever the device
// draws them: what the screens' controls and the printouts both lay text
// out with.
#include <QFont>
#include <QString>
#include <QStringList>

class QImage;

namespace plat {

constexpr double kTwipsPerInch = 1440.0;
// The least size a printed text shrinks to before it breaks into lines.
constexpr double kLeastPrintSize = 6.0;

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

namespace detail {
// A device of 1440 dots per inch, and a font sized in its pixels: metrics
// taken with them are twips.
const QImage& twipsDevice();
QFont twipsFont(const QFont& font);
} // namespace detail

} // namespace plat
