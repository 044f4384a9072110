#pragma once
// Stands in for the print system while it lives: answers the questions
// the system printer asks (one printer, or none installed), counts them,
// and keeps the documents sent to paper. The global printer is put on the
// system printer, as a workstation has it, and restored on exit.
#include "platform/Printer.h"

#include <QList>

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
    // How many times the print system was asked.
    int lookups() const { return m_lookups; }
    // The printer names asked for ("" for the default).
    const QStringList& askedFor() const { return m_asked; }
    // The documents sent to paper, with the printer each went to.
    const QList<PrintDocument>& documents() const { return m_documents; }
    const QStringList& printedOn() const { return m_printedOn; }
    int count() const { return int(m_documents.size()); }

private:
    QString m_name;
    bool m_none = false;
    int m_lookups = 0;
    QStringList m_asked;
    QList<PrintDocument> m_documents;
    QStringList m_printedOn;
    PrintSystemHandler m_previousHandler;
    std::shared_ptr<PrinterBackend> m_previousBackend;
};

} // namespace plat::testing
