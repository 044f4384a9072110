#pragma once
// Plain-text prints (lists, registers, statistics): lines printed one under
// the other from the top left of the printable area, a new page when the
// next line would pass the bottom, then the document is ended. Every line
// fits the printable width: a block whose widest line would pass the right
// margin prints at a smaller size, down to a legible least, and a line still
// too wide there is broken, so no character is lost at the margin.
#include "platform/Printer.h"

#include <QStringList>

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

// Sets the device's size so the widest line (trailing blanks do not
// count) fits width, never growing it, not under kLeastPrintSize; returns
// the lines to print at that size, those still too wide broken at the last
// blank that fits or, without one, where the width ends.
QStringList fitTextLines(Printer& device, const QStringList& lines, double width);

// Prints the blocks as one document, each fitted to the printable width.
// Returns false when any step failed (no printer, a refused job); an open
// document is then dropped.
bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device = printer());
// One block.
bool printTextLines(const QStringList& lines, const TextPrintFont& font = {}, Printer& device = printer());
// The same for one text whose lines end with CR LF (or LF).
bool printPlainText(const QString& text, const TextPrintFont& font = {}, Printer& device = printer());

} // namespace plat
