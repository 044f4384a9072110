#pragma once
// The warehouse's plain-text lists: fixed-width lines with each value
// written from its column, printed on the system printer in a fixed-pitch
// face, the title at one size and the rest at another, never wider than
// the page.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace BRT2Base {

// A line of width blanks; each value overwrites from its column (from 1)
// in the order given, never lengthening the line.
QString columnLine(int width, const QList<std::pair<int, QString>>& cells);

// One line per row: each row's cells, in order, from the given columns.
QStringList columnLines(int width, const QList<int>& columns, const QList<QStringList>& rows);

// Prints the title lines at titleSize and the body at bodySize in font,
// each shrunk to the page's width where needed; false when a step failed.
bool printColumnList(const QString& font, double titleSize, const QStringList& title, double bodySize,
                     const QStringList& body);

// The critical "Impossibile stampare, controllare le impostazioni della
// stampante..." box, after a printout with a failed step.
void warnPrintFailed();

} // namespace BRT2Base
