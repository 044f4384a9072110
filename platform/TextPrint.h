#pragma once
// Plain-text prints (lists, registers, statistics): lines printed one under
// the other from the top left of the printable area, a new page when the
// next line would pass the bottom, then the document is ended. Lines are
// neither wrapped nor cut.
#include "platform/Printer.h"

#include <QStringList>

namespace plat {

struct TextPrintFont {
    QString name;       // empty: the printer's current face
    double size = 0;    // 0: the printer's current size
    int bold = -1;      // -1: as the printer has it
};

// Prints the lines as one document. Returns false when any step failed
// (no printer, a refused job); an open document is then dropped.
bool printTextLines(const QStringList& lines, const TextPrintFont& font = {}, Printer& device = printer());
// The same for one text whose lines end with CR LF (or LF).
bool printPlainText(const QString& text, const TextPrintFont& font = {}, Printer& device = printer());

} // namespace plat
