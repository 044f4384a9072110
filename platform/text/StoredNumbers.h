#pragma once
// A stored number as a box shows it: never in an exponent form the number
// reader refuses ("1E-07"), so a card showing it can be saved unchanged.
#include <QString>

namespace plat {

// A number written out in full, in the typed form: up to 15 significant
// digits, decimal comma, no grouping and never an exponent (1e-7 is
// "0,0000001").
QString plainNumber(double value);
// A stored value as a number box shows it: in mask when that keeps every
// digit, written out in full (plainNumber) when the mask would round it,
// "troppo grande" past what a box holds (shownFigure); a text that reads
// as no number stays as it is.
QString storedNumberText(const QString& stored, const QString& mask = QStringLiteral("#,0.00"));

} // namespace plat
