#pragma once
// A stored number as a box shows it: never in an exponent form the number
// reader refuses ("1E-07"), so a card showing it can be saved unchanged.
#include <QString>
#include <optional>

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
// A number in the C form a file or a text column keeps ("1234.5", "-2e3",
// blanks around): digits, a point, an exponent. What else the C library
// reads ("nan", "inf", "infinity", hex) is no number, nor is one past a
// double.
std::optional<double> readCNumber(const QString& text);

} // namespace plat
