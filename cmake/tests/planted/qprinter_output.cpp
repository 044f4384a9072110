// kind: print_file
#include <QPrinter>
// Only sets the name, before printing starts; an empty path turns printing to a file off.
void planted(QPrinter& printer, const QString& path) { printer.setOutputFileName(path); }
