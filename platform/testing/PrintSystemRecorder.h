#pragma once
// Stands in for the print system while it lives: answers the questions
// the system printer asks (one printer, or none installed), counts them,
// and keeps the documents sent to paper. The global printer is put on the
// system printer, as a workstation has it, and restored on exit.
#include "platform/printing/Printer.h"

#include <QList>
#include <QTemporaryDir>

namespace plat::testing {

class PrintSystemRecorder {
public:
    // A printer of that name on an A4 sheet with a printer's border.
    explicit PrintSystemRecorder(QString printerName = QStringLiteral("Ufficio"));
    ~PrintSystemRecorder();
    PrintSystemRecorder(const PrintSystemRecorder&) = delete;
    PrintSystemRecorder& operator=(const PrintSystemRecorder&) = delete;

    // No printer installed: every question answers so.
    void setNoPrinter(bool none) { m_none = none; }
    // The printer's sheet and unprintable border, as the system reports them.
    void setPrinterSetup(const PageSetup& setup) { m_setup = setup; }
    // How many times the print system was asked.
    int lookups() const { return m_lookups; }
    // The printer names asked for ("" for the default).
    const QStringList& askedFor() const { return m_asked; }
    // The documents sent to paper, with the printer each went to.
    const QList<PrintDocument>& documents() const { return m_documents; }
    const QStringList& printedOn() const { return m_printedOn; }
    // What each document put on paper, as a PDF of the whole sheets.
    const QList<QByteArray>& paper() const { return m_paper; }
    int count() const { return int(m_documents.size()); }

private:
    QString m_name;
    bool m_none = false;
    int m_lookups = 0;
    QStringList m_asked;
    QList<PrintDocument> m_documents;
    QStringList m_printedOn;
    QList<QByteArray> m_paper;
    PageSetup m_setup;
    QTemporaryDir m_folder;
    PrintSystemHandler m_previousHandler;
    std::shared_ptr<PrinterBackend> m_previousBackend;
};

} // namespace plat::testing
