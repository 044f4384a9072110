#pragma once
// Takes the place of the report preview window while it lives: records
// every document shown (caption, pages, window size), runs a test's action
// on the window as if the user worked in it, and answers its printer and
// save dialogs (by default: cancelled).
#include "platform/ReportPreview.h"

#include <QList>

namespace plat::testing {

class ReportPreviewRecorder {
public:
    struct Shown {
        QString caption;
        PrintDocument document;
        QSize size;
    };

    ReportPreviewRecorder();
    ~ReportPreviewRecorder();
    ReportPreviewRecorder(const ReportPreviewRecorder&) = delete;
    ReportPreviewRecorder& operator=(const ReportPreviewRecorder&) = delete;

    const QList<Shown>& shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    const Shown& last() const { return m_shown.last(); }

    // Runs on each preview before it closes (press its buttons, read it).
    void onShow(std::function<void(ReportPreview&)> action) { m_action = std::move(action); }
    // The printer dialog's answer: sets up the printer, true to print.
    void answerPrinterDialog(ReportPreview::PrinterDialogHandler answer) { m_printer = std::move(answer); }
    // The save dialog's answer: a path, or empty for a cancel.
    void answerSaveFile(const QString& path) { m_savePath = path; }
    int printerDialogs() const { return m_printerDialogs; }
    int saveDialogs() const { return m_saveDialogs; }

private:
    QList<Shown> m_shown;
    std::function<void(ReportPreview&)> m_action;
    ReportPreview::PrinterDialogHandler m_printer;
    QString m_savePath;
    int m_printerDialogs = 0;
    int m_saveDialogs = 0;
    ReportPreview::ShowHandler m_oldShow;
    ReportPreview::PrinterDialogHandler m_oldPrinter;
    ReportPreview::SaveFileHandler m_oldSave;
};

} // namespace plat::testing
