#include "platform/testing/PrintSystemRecorder.h"

#include <QFile>
#include <QPrinter>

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
        found.setup = m_setup;
        return found;
    };
    handler.print = [this](const SystemPrinter& printer, const PrintDocument& document) {
        // Printed as paper is, a page at a time, on a printer that has its
        // own unprintable border; the pages it printed are kept as a PDF. A
        // job stopped meanwhile does not reach it.
        const QString path = m_folder.filePath(QStringLiteral("carta.pdf"));
        {
            QPrinter sheet(QPrinter::HighResolution);
            sheet.setOutputFormat(QPrinter::PdfFormat);
            sheet.setOutputFileName(path);
            sheet.setPageLayout(m_setup.pageLayout());
            if (!printDocument(sheet, document))
                return false;
        }
        QFile paper(path);
        m_paper << (paper.open(QIODevice::ReadOnly) ? paper.readAll() : QByteArray());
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
