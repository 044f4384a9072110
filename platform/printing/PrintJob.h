#pragma once
// A print meant for the printer. With a printer installed the job draws on
// the global printer and goes to paper. With none it draws on an A4 sheet in
// memory and its pages open in the print preview, where "Salva PDF..." keeps
// them as a file; the preview's "Stampa..." then says that no printer is
// installed. The one text for a missing printer is kNoPrinter.
#include "platform/printing/PrintPage.h"

#include <QString>
#include <functional>
#include <memory>

namespace plat {

class PrinterBackend;

inline const QString kNoPrinter = QStringLiteral("Nessuna stampante installata.\nInstallare una stampante nelle "
                                                 "impostazioni del sistema, poi ripetere la stampa.");

// Runs job (which prints on plat::printer() and ends its document) and
// returns what it returned. name is the preview's title and the PDF
// file's proposed name. Without a printer the job draws on sheet: an A4
// page with a printer's unprintable border unless the caller gives another
// (a label sheet is printed edge to edge).
bool printOrPreview(const QString& name, const std::function<bool()>& job, const PageSetup& sheet = {});

// Whether a printer is installed for the global printer. It starts a print
// on paper: the print system is asked afresh, and the job that follows
// keeps the answer.
bool printerInstalled();

// Where a print dialog's choice sends a job: the global printer's device,
// or the system printer of that name when the dialog chose another.
std::shared_ptr<PrinterBackend> chosenPrinter(const QString& printerName);

// For a click handler that prints straight to the printer: with no printer
// installed, runs print (the handler itself) on the preview's A4 sheet and
// returns true, the handler then returns; with a printer, returns false and
// the handler goes on to paper.
bool previewInstead(const QString& name, const std::function<void()>& print, const PageSetup& sheet = {});

} // namespace plat
