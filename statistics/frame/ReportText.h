#pragma once
// The pieces the statistics' fixed-width reports are made of.
#include <QColor>
#include <QString>

namespace BRT2Statistiche {

inline const QString kCrLf = QStringLiteral("\r\n");

// The text followed by the blanks that make it width characters long; a
// longer text stays whole and gets none.
QString padded(const QString& text, int width);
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
