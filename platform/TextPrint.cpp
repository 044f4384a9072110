#include "platform/TextPrint.h"

#include "platform/RuntimeError.h"


namespace plat {

bool printTextLines(const QStringList& lines, const TextPrintFont& font, Printer& device)
{
    const bool ok = ignoreErrors([&] {
        if (!font.name.isEmpty())
            device.setFontName(font.name);
        if (font.size > 0)
            device.setFontSize(font.size);
        if (font.bold >= 0)
            device.setFontBold(font.bold != 0);
        for (const QString& line : lines)
            device.print(line);
        device.endDoc();
    });
    if (!ok)
        device.killDoc();
    return ok;
}

bool printPlainText(const QString& text, const TextPrintFont& font, Printer& device)
{
    return printTextLines(splitPrintLines(text), font, device);
}

} // namespace plat
