#pragma once
// A print meant for the printer. With a printer installed the job draws on
// the global printer and goes to paper. With none it draws on an A4 sheet in
// memory and its pages open in the print preview, where "Salva PDF..." keeps
// them as a file; the preview's "Stampa..." then says that no printer is
// installed. The one text for a missing printer is kNoPrinter.
#include <QString>
#include <functional>

namespace plat {

struct PrintDocument;

inline const QString kNoPrinter = QStringLiteral("Nessuna stampante installata.");

// Runs job (which prints on plat::printer() and ends its document) and
// returns what it returned. name is the preview's title and the PDF
// file's proposed name.
bool printOrPreview(const QString& name, const std::function<bool()>& job);

// Whether a printer is installed for the global printer.
bool printerInstalled();

// For a click handler that prints straight to the printer: with no printer
// installed, runs print (the handler itself) on the preview's A4 sheet and
// returns true, the handler then returns; with a printer, returns false and
// the handler goes on to paper.
bool previewInstead(const QString& name, const std::function<void()>& print);

} // namespace plat
