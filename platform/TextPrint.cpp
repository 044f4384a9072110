#include "platform/TextPrint.h"

#include "platform/RuntimeError.h"

#include <cmath>

namespace plat {

namespace {

QString withoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

double widestOf(const Printer& device, const QStringList& lines)
{
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, device.textWidth(withoutTrailingBlanks(line)));
    return widest;
}

// The pieces of one line that each fit width.
QStringList breakLine(const Printer& device, QString line, double width)
{
    QStringList pieces;
    line = withoutTrailingBlanks(line);
    while (device.textWidth(line) > width && line.size() > 1) {
        // The longest head that fits, at least one character.
        qsizetype fits = 1;
        while (fits < line.size() && device.textWidth(line.left(fits + 1)) <= width)
            ++fits;
        const qsizetype blank = line.left(fits + 1).lastIndexOf(QLatin1Char(' '));
        const qsizetype cut = blank > 0 ? blank : fits;
        pieces << withoutTrailingBlanks(line.left(cut));
        line = line.mid(cut);
        if (blank > 0)
            line = line.mid(1);
    }
    pieces << line;
    return pieces;
}

} // namespace

QStringList fitTextLines(Printer& device, const QStringList& lines, double width)
{
    double widest = widestOf(device, lines);
    if (widest <= width || width <= 0)
        return lines;
    // Quarter points: the sizes a printer font takes.
    const double size = device.fontSize();
    double fitted = std::floor(size * width / widest * 4) / 4;
    while (fitted >= kLeastPrintSize) {
        device.setFontSize(fitted);
        widest = widestOf(device, lines);
        if (widest <= width)
            return lines;
        fitted -= 0.25;
    }
    device.setFontSize(std::min(size, kLeastPrintSize));
    QStringList out;
    for (const QString& line : lines)
        out << breakLine(device, line, width);
    return out;
}

bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device)
{
    const bool ok = ignoreErrors([&] {
        for (const TextPrintBlock& block : blocks) {
            if (!block.font.name.isEmpty())
                device.setFontName(block.font.name);
            if (block.font.size > 0)
                device.setFontSize(block.font.size);
            if (block.font.bold >= 0)
                device.setFontBold(block.font.bold != 0);
            for (const QString& line : fitTextLines(device, block.lines, device.scaleWidth()))
                device.print(line);
        }
        device.endDoc();
    });
    if (!ok)
        device.killDoc();
    return ok;
}

bool printTextLines(const QStringList& lines, const TextPrintFont& font, Printer& device)
{
    return printTextBlocks({{font, lines}}, device);
}

bool printPlainText(const QString& text, const TextPrintFont& font, Printer& device)
{
    return printTextLines(splitPrintLines(text), font, device);
}

} // namespace plat
