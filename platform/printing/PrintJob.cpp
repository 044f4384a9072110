#include "platform/printing/PrintJob.h"

#include "platform/work/LongWork.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ReportPreview.h"

#include <QPointer>

namespace plat {

namespace {

// The global printer on another backend while it lives, under a document
// name; the old backend and name come back however the job ends.
class BackendSwap {
public:
    BackendSwap(Printer& device, std::shared_ptr<PrinterBackend> backend, const QString& name)
        : m_device(device)
        , m_name(device.documentName())
        , m_backend(device.setBackend(std::move(backend)))
    {
        m_device.setDocumentName(name);
    }
    ~BackendSwap()
    {
        m_device.setBackend(m_backend);
        m_device.setDocumentName(m_name);
    }
    BackendSwap(const BackendSwap&) = delete;
    BackendSwap& operator=(const BackendSwap&) = delete;

private:
    Printer& m_device;
    QString m_name;
    std::shared_ptr<PrinterBackend> m_backend;
};

} // namespace

bool printerInstalled()
{
    if (!printer().isPrinting())
        beginPrintCommand();
    return printer().backend()->isAvailable();
}

std::shared_ptr<PrinterBackend> chosenPrinter(const QString& printerName)
{
    std::shared_ptr<PrinterBackend> own = printer().backend();
    if (printerName.isEmpty() || !std::dynamic_pointer_cast<SystemPrinterBackend>(own)
        || printerName == own->deviceName())
        return own;
    return std::make_shared<SystemPrinterBackend>(printerName);
}

namespace {

// The sheet in memory a print without a printer is drawn on. A document
// whose pages are still being laid out (a long text) is not kept drawn:
// its preview shows the first page as soon as it is laid out, and the
// others follow into it.
class PreviewSheet : public MemoryPrinterBackend {
public:
    using MemoryPrinterBackend::MemoryPrinterBackend;
    bool deliverLaidOut(const PrintDocument& document, PageLayout& pages) override
    {
        LongWork* work = LongWork::current();
        if (!work)
            return MemoryPrinterBackend::deliverLaidOut(document, pages);
        work->setText(QStringLiteral("Anteprima in corso..."));
        ReportPreview* shown = ReportPreview::layOutShown(document, pages, workWindow(), *work, {}, true);
        // Nothing drawn at all: no preview.
        if (shown && pages.pageCount() == 0)
            delete shown;
        else
            preview = shown;
        return true;
    }
    QPointer<ReportPreview> preview;
};

// The job drawn on an A4 sheet in memory, its pages then shown in the
// preview; the sheet is the whole page when the caller asks for it.
bool previewOnSheet(const QString& name, const std::function<bool()>& job, const PageSetup& sheet)
{
    Printer& device = printer();
    auto memory = std::make_shared<PreviewSheet>(sheet, name);
    bool ok = false;
    {
        BackendSwap swap(device, memory, name);
        ok = job();
    }
    if (memory->preview)
        ReportPreview::present(memory->preview, true);
    else if (!memory->documents().isEmpty())
        ReportPreview::present(memory->documents().last(), name, {}, true);
    return ok;
}

} // namespace

bool printOrPreview(const QString& name, const std::function<bool()>& job, const PageSetup& sheet)
{
    if (printerInstalled())
        return job();
    return previewOnSheet(name, job, sheet);
}

bool previewInstead(const QString& name, const std::function<void()>& print, const PageSetup& sheet)
{
    if (printerInstalled())
        return false;
    previewOnSheet(
        name,
        [&] {
            print();
            return true;
        },
        sheet);
    return true;
}

} // namespace plat
