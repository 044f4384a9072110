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

// One row of a list as lines of width blanks, each value written from its
// column (from 1). A value longer than the room before the next column (a
// blank kept between them) or the line's end goes on in its own column on
// the lines below, broken at a blank where one fits: nothing is cut or
// written over another column. A word of the last column longer than the
// room left stays whole, past the line's end.
QStringList columnRow(int width, const QList<std::pair<int, QString>>& cells);

// The rows one after the other: each row's cells, in order, from the given
// columns.
QStringList columnLines(int width, const QList<int>& columns, const QList<QStringList>& rows);

// Prints the title lines at titleSize and the body at bodySize in font,
// each shrunk to the page's width where needed; false when a step failed.
bool printColumnList(const QString& font, double titleSize, const QStringList& title, double bodySize,
                     const QStringList& body);

// The critical "Impossibile stampare, controllare le impostazioni della
// stampante..." box, after a printout with a failed step.
void warnPrintFailed();

} // namespace BRT2Base
