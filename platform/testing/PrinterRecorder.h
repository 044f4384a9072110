#pragma once
// Sends the global printer's documents to memory while it lives, so a test
// reads what was printed (pages of items in twips); it can also play a
// missing printer or one that refuses the job. The printer is reset on
// entry and on exit.
#include "platform/printing/Printer.h"

namespace plat::testing {

// An A4 sheet on a printer that cannot print its outer cm centimetres.
PageSetup sheetWithBorder(double cm);

class PrinterRecorder {
public:
    explicit PrinterRecorder(PageSetup setup = {});
    ~PrinterRecorder();
    PrinterRecorder(const PrinterRecorder&) = delete;
    PrinterRecorder& operator=(const PrinterRecorder&) = delete;

    // No printer installed: every printer member fails.
    void setNoPrinter(bool none) { m_backend->setAvailable(!none); }
    // The printer takes the drawing but refuses the finished document.
    void setRefuseJobs(bool refuse) { m_backend->setRefuseJobs(refuse); }

    const QList<PrintDocument>& documents() const { return m_backend->documents(); }
    int count() const { return int(documents().size()); }
    const PrintDocument& last() const { return documents().last(); }
    // Every text of a document (the last one by default), page after page.
    QStringList texts(int document = -1) const;
    void clear() { m_backend->clear(); }

private:
    std::shared_ptr<MemoryPrinterBackend> m_backend;
    std::shared_ptr<PrinterBackend> m_previous;
};

} // namespace plat::testing
