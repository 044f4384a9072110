#include "platform/TextPrint.h"

#include "platform/LongWork.h"
#include "platform/RuntimeError.h"

#include <QApplication>

#include <cmath>

namespace plat {

namespace {

double widestOf(const Printer& device, const QStringList& lines)
{
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, device.textWidth(withoutTrailingBlanks(line)));
    return widest;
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
    // Broken in twips, whatever the device's scale.
    const QString sample = QStringLiteral("W");
    const double twips = width * twipsTextWidth(device.font(), sample) / device.textWidth(sample);
    QStringList out;
    for (const QString& line : lines)
        out << breakToWidth(device.font(), line, twips, twips);
    return out;
}

// A long text shows its progress in the active window and can be stopped
// there: then the job is dropped whole, no page of it printed, and that
// is no failure to report.
bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device)
{
    LongWork work(QApplication::activeWindow(), QStringLiteral("Stampa in corso..."));
    qint64 total = 0, done = 0;
    for (const TextPrintBlock& block : blocks)
        total += block.lines.size();
    work.setTotal(total);
    const bool ok = ignoreErrors([&] {
        for (const TextPrintBlock& block : blocks) {
            if (!block.font.name.isEmpty())
                device.setFontName(block.font.name);
            if (block.font.size > 0)
                device.setFontSize(block.font.size);
            if (block.font.bold >= 0)
                device.setFontBold(block.font.bold != 0);
            for (const QString& line : fitTextLines(device, block.lines, device.scaleWidth())) {
                if (!work.progress(done++))
                    return;
                device.print(line);
            }
        }
        device.endDoc();
    });
    if (!ok || work.stopped())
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
