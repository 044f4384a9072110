#pragma once
// Plain-text prints (lists, registers, statistics): lines printed one under
// the other from the top left of the printable area, a new page when the
// next line would pass the bottom, then the document is ended. Every line
// fits the printable width: a block whose widest line would pass the right
// margin prints at a smaller size, down to a legible least, and a line still
// too wide there is broken, so no character is lost at the margin.
//
// A text print is long work from its start: its lines are read, measured
// and laid out on pages a slice at a time while the window paints and
// "Annulla" stops it. The pages keep their lines, not their drawing, and
// are drawn when shown or printed; without a printer the preview shows the
// first page as soon as it is laid out, and the others follow into it.
#include "platform/printing/Printer.h"

#include <QList>
#include <QStringList>
#include <memory>

class QTextDocument;

namespace plat {

struct TextPrintFont {
    QString name;       // empty: the printer's current face
    double size = 0;    // 0: the printer's current size
    int bold = -1;      // -1: as the printer has it
};

// Lines printed together in one font (a title, a body).
struct TextPrintBlock {
    TextPrintFont font;
    QStringList lines;
};

// The lines of a text, read a slice at a time: a long report is never
// split, copied or measured whole in one step.
class TextLines {
public:
    virtual ~TextLines() = default;
    // Up to count more lines appended to out; false when none was left.
    virtual bool read(QStringList& out, int count) = 0;
    // Back to the first line.
    virtual void rewind() = 0;
    // How far the reading has come, in thousandths.
    virtual qint64 thousandths() const = 0;
};
using TextLinesPtr = std::shared_ptr<TextLines>;

// A text's lines from from on, each CR LF or lone LF ending one (with
// loneCr a lone CR too); the text is shared, not copied.
TextLinesPtr textLines(const QString& text, qsizetype from = 0, bool loneCr = false);
TextLinesPtr textLines(const QStringList& lines);
// A text box's lines as its text has them; they end early when the box
// is edited or goes meanwhile.
TextLinesPtr textLines(const QTextDocument* document);
// The lines of texts written one after the other: the last line of one
// and the first of the next are one line.
TextLinesPtr joinedLines(const QList<TextLinesPtr>& parts);

// Lines read from a source printed in one font.
struct TextPrintSource {
    TextPrintFont font;
    TextLinesPtr lines;
};

// Prints the blocks as one document, each fitted to the printable width.
// Returns false when any step failed (no printer, a refused job); an open
// document is then dropped. Stopped by the user, nothing is printed and
// that is no failure.
bool printText(const QList<TextPrintSource>& blocks, Printer& device = printer());
bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device = printer());
// One block.
bool printTextLines(const QStringList& lines, const TextPrintFont& font = {}, Printer& device = printer());
// The same for one text whose lines end with CR LF (or LF).
bool printPlainText(const QString& text, const TextPrintFont& font = {}, Printer& device = printer());

// Lines a slice of a text print reads, measures or lays out (tests make
// it small).
int textPrintSlice();
void setTextPrintSlice(int lines);

} // namespace plat
