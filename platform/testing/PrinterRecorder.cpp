/*
 * Swaps the global printer backend for one in memory and puts the previous one back on
 * destruction, so recorders that overlap must end in reverse order.
 */
#include "platform/testing/PrinterRecorder.h"

#include <QStringList>

namespace plat::testing {

PageSetup sheetWithBorder(double cm)
{
    PageSetup setup;
    // A border of 1 cm gives 1440 / 2.54, about 567 twips.
    const double twips = cm * kTwipsPerInch / 2.54;
    setup.margins = QMarginsF(twips, twips, twips, twips);
    return setup;
}

PrinterRecorder::PrinterRecorder(PageSetup setup)
    : m_backend(std::make_shared<MemoryPrinterBackend>(std::move(setup), QStringLiteral("Stampante di prova")))
{
    m_previous = setPrinterBackend(m_backend);
}

PrinterRecorder::~PrinterRecorder() { setPrinterBackend(std::move(m_previous)); }

QStringList PrinterRecorder::texts(int document) const
{
    QStringList out;
    if (documents().isEmpty())
        return out;
    // Any negative number means the last document; others must be below count().
    const PrintDocument& doc = document < 0 ? last() : documents().at(document);
    for (const PrintPage& page : doc.pages)
        out << page.texts();
    return out;
}

} // namespace plat::testing
