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
    for (const QString& line : lines) {
        // A long list is measured while its window goes on painting: a
        // line measured in a font not yet loaded can take a while.
        LongWork::keepGoing();
        widest = std::max(widest, device.textWidth(withoutTrailingBlanks(line)));
    }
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

namespace {

void setBlockFont(Printer& device, const TextPrintBlock& block)
{
    if (!block.font.name.isEmpty())
        device.setFontName(block.font.name);
    if (block.font.size > 0)
        device.setFontSize(block.font.size);
    if (block.font.bold >= 0)
        device.setFontBold(block.font.bold != 0);
}

// Whether every block fits the printable width at its own size.
bool blocksFit(Printer& device, const QList<TextPrintBlock>& blocks)
{
    const QFont before = device.font();
    bool fit = true;
    for (const TextPrintBlock& block : blocks) {
        setBlockFont(device, block);
        fit = fit && widestOf(device, block.lines) <= device.scaleWidth();
    }
    device.setFont(before);
    return fit;
}

// The sheet's orientation for one document, given back when it ends.
class SheetTurn {
public:
    explicit SheetTurn(Printer& device)
        : m_device(device)
        , m_orientation(device.orientation())
    {
    }
    ~SheetTurn()
    {
        if (m_device.orientation() != m_orientation)
            ignoreErrors([&] { m_device.setOrientation(m_orientation); });
    }
    SheetTurn(const SheetTurn&) = delete;
    SheetTurn& operator=(const SheetTurn&) = delete;

private:
    Printer& m_device;
    int m_orientation;
};

} // namespace

// A long text shows its progress in the active window (the one still up
// when none is) and can be stopped there: then the job is dropped whole,
// no page of it printed, and that is no failure to report.
bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device)
{
    SheetTurn turn(device);
    LongWork work(workWindow(), QStringLiteral("Stampa in corso..."));
    qint64 total = 0, done = 0;
    for (const TextPrintBlock& block : blocks)
        total += block.lines.size();
    work.setTotal(total);
    const bool ok = ignoreErrors([&] {
        // Columns too wide for an upright sheet print across a landscape
        // one at their own size rather than smaller or wrapped.
        if (!device.isPrinting() && device.orientation() == vbPRORPortrait && !blocksFit(device, blocks))
            device.setOrientation(vbPRORLandscape);
        for (const TextPrintBlock& block : blocks) {
            setBlockFont(device, block);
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
    return ok || work.stopped();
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
