#pragma once
// The pieces the statistics' fixed-width reports are made of.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace BRT2Statistiche {

inline const QString kCrLf = QStringLiteral("\r\n");

// The text followed by the blanks that make it width characters long; a
// longer text stays whole and gets none.
QString padded(const QString& text, int width);
// One data row of a fixed-width report: each cell from its column, the
// columns widths[i] apart. A value as wide as its column meets the next
// one; a longer one goes on under itself, broken at a blank (a blank kept
// before the next column), and a word longer than its column (a code)
// stays whole, the next value on its line a blank after it: nothing is
// cut or written over another. The last cell runs on to the line's end.
// The row's lines, each ended by CR LF.
QString reportRow(const QStringList& cells, const QList<int>& widths);
// The same row written at the end of text.
void appendReportRow(QString& text, std::initializer_list<QString> cells, std::initializer_list<int> widths);

// Blanks only: count when positive, else none.
QString blanks(int count);

// A name longer than 20 characters becomes its first 16 and "...".
QString shortName(const QString& name);

// Point i of n running from black to red: red = i * 256 / n, halves to
// even, at most 255. With nothing to plot (n = 0) every colour is black.
QColor redStep(int i, int n);

// The number read from a report cell; 0 when it is no number.
double cellNumber(const QString& text);

} // namespace BRT2Statistiche
