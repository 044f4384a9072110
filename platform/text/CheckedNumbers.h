#pragma once
// Doubles turned into whole numbers and cents, checked. A double converted
// to an integer that cannot hold it is undefined, and a sum of integers
// past their range wraps into another, wrong figure: each conversion and
// sum here answers "none" instead, for the caller to tell.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace plat {

// value without its fraction (toward zero, as a cast); none when it is no
// finite number or past what a qint64 holds. Callers round first as they
// need (roundAmount, roundHalfEven, floor).
std::optional<qint64> wholeNumber(double value);
// The same, clamped to bound instead of none (a page's start or length
// asked for past any count of rows, a drawn position far off its gauge);
// not a number is 0.
qint64 clampedWhole(double value, qint64 bound);
// value to the nearest int, halves to the even one, as the runtime puts
// a real into a whole variable; past an int (or no finite number) it
// raises the runtime's Overflow.
int evenInt(double value);

// The largest amount a number box holds to the cent, in cents: fifteen
// digits, two of them decimals (9.999.999.999.999,99), as typed amounts
// are read (NumberRule::amount).
inline constexpr qint64 kLargestCents = 999'999'999'999'999;
double largestAmount();

// An amount in cents, rounded to the cent as the masks round it; none
// past kLargestCents (or no finite number).
std::optional<qint64> amountCents(double amount);
// A share of cents worked out in doubles (a proportion, a tax), rounded
// to the cent as printed amounts are; none past kLargestCents.
std::optional<qint64> wholeCents(double cents);
// a + b in cents; none past kLargestCents.
std::optional<qint64> addCents(qint64 a, qint64 b);
// An amount as "#,0.00" shows it, or tooLargeText() past the largest.
QString amountOrTooLarge(std::optional<double> amount);

// A stored figure as a screen or a printout shows it: in mask ("#,0.00")
// or, with none, with its own decimals (numberText); past the fifteen
// significant digits a box reads back (readNumber), tooLargeText(). Never
// in exponent form.
QString shownFigure(double value, const QString& mask = {});

// What a box, a list's cell or a printout shows in place of an amount
// past the largest a box holds: never the wrapped or cut figure.
QString tooLargeText();
// Whether text is that sign.
bool isTooLarge(const QString& text);
// The refusal of such an amount in the field of that caption: what it is,
// the largest amount, what to do.
QString tooLargeMessage(const QString& field, const QString& whatToDo);
// The same for a figure that is no amount (a quantity, a rate): past
// fifteen digits.
QString tooLargeFigureMessage(const QString& field, const QString& whatToDo);

} // namespace plat
