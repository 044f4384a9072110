/*
 * Installs three handlers on ReportPreview that record each call and give the test's answers, and
 * keeps the previous ones for the destructor to restore. The handlers capture this, so recorders
 * that overlap must end in reverse order.
 */
#include "platform/testing/ReportPreviewRecorder.h"

namespace plat::testing {

ReportPreviewRecorder::ReportPreviewRecorder()
{
    m_oldShow = ReportPreview::setShowHandler([this](ReportPreview& preview) {
        // Recorded before the action runs, so the entry shows the preview as it opened.
        m_shown.append({preview.windowTitle(), preview.document(), preview.size()});
        if (m_action)
            m_action(preview);
    });
    m_oldPrinter = ReportPreview::setPrinterDialogHandler([this](QPrinter& printer) {
        ++m_printerDialogs;
        return m_printer ? m_printer(printer) : false;
    });
    m_oldSave = ReportPreview::setSaveFileHandler([this](const QString&, const QString&, const QString&) {
        ++m_saveDialogs;
        return m_savePath;
    });
}

ReportPreviewRecorder::~ReportPreviewRecorder()
{
    ReportPreview::setShowHandler(std::move(m_oldShow));
    ReportPreview::setPrinterDialogHandler(std::move(m_oldPrinter));
    ReportPreview::setSaveFileHandler(std::move(m_oldSave));
}

} // namespace plat::testing
