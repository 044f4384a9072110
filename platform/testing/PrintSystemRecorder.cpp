#include "platform/testing/PrintSystemRecorder.h"

#include <QBuffer>
#include <QPdfWriter>

namespace plat::testing {

PrintSystemRecorder::PrintSystemRecorder(QString printerName)
    : m_name(std::move(printerName))
{
    PrintSystemHandler handler;
    handler.find = [this](const QString& name) {
        ++m_lookups;
        m_asked << name;
        SystemPrinter found;
        if (m_none)
            return found;
        // Any name the system does not know falls back to its default.
        found.name = m_name;
        return found;
    };
    handler.print = [this](const SystemPrinter& printer, const PrintDocument& document) {
        // Painted a page at a time as on paper: a job stopped meanwhile
        // does not reach it.
        QByteArray paper;
        QBuffer device(&paper);
        device.open(QIODevice::WriteOnly);
        QPdfWriter sheet(&device);
        if (!paintDocument(sheet, document))
            return false;
        m_documents << document.drawn();
        m_printedOn << printer.name;
        return true;
    };
    m_previousHandler = setPrintSystemHandler(std::move(handler));
    m_previousBackend = setPrinterBackend(std::make_shared<SystemPrinterBackend>());
}

PrintSystemRecorder::~PrintSystemRecorder()
{
    setPrinterBackend(std::move(m_previousBackend));
    setPrintSystemHandler(std::move(m_previousHandler));
}

} // namespace plat::testing
