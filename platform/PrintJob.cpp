/*
 * Runs a print job on the global printer or, when its backend is not available, on a backend in
 * memory whose last document is then shown as a preview. BackendSwap holds the exchange for just
 * as long as the job runs.
 */
#include "platform/PrintJob.h"

#include "platform/Printer.h"
#include "platform/ReportPreview.h"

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

bool printerInstalled() { return printer().backend()->isAvailable(); }

bool printOrPreview(const QString& name, const std::function<bool()>& job)
{
    Printer& device = printer();
    if (device.backend()->isAvailable())
        return job();
    auto sheet = std::make_shared<MemoryPrinterBackend>(PageSetup{}, name);
    bool ok = false;
    {
        // The inner block puts the old backend back before the preview opens. sheet is shared, so
        // its documents outlive the swap.
        BackendSwap swap(device, sheet, name);
        ok = job();
    }
    if (!sheet->documents().isEmpty())
        ReportPreview::present(sheet->documents().last(), name, {}, true);
    return ok;
}

bool previewInstead(const QString& name, const std::function<void()>& print)
{
    // False means print was not called and the caller must print for itself.
    if (printerInstalled())
        return false;
    printOrPreview(name, [&] {
        print();
        return true;
    });
    return true;
}

} // namespace plat
