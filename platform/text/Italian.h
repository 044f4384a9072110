#pragma once
// Values as the Italian regional format writes them, and the conversions
// between the screens' text and the stored form (numbers as numbers,
// dates as ISO text, empty as NULL).
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace plat {

const QLocale& italian();

// The runtime's "reads as a number" test in the Italian format:
// blanks around, a sign, "." grouping (anywhere, as key filters expect
// while a number is being typed), "," decimals, an exponent.
bool IsNumeric(const QVariant& value);

// Italian text to a number, dots only as groups of three ("1.234,5");
// nullopt when it does not read as one. What the user types is read with
// readNumber (platform/text/Numbers.h), which also checks the field's range.
std::optional<double> parseNumber(const QString& text);

// CDbl: a number, or Italian text read as one; error 13 otherwise
// (error 94 for Null).
double CDbl(const QVariant& value);

// Round half to even, as the runtime's CInt/CLng/Round do.
double roundHalfEven(double value);
// CInt: 16-bit, half to even; error 6 out of range, 13 not numeric.
qint16 CInt(const QVariant& value);
// CLng: 32-bit, half to even.
qint32 CLng(const QVariant& value);

// A number as text (CStr): up to 15 significant digits, decimal comma, no
// grouping, always written out in full, never in exponent form (1e-7 is
// "0,0000001", 1e15 "1000000000000000"). What a screen shows of it past
// what a box holds is shownFigure's (CheckedNumbers.h).
QString numberText(double value);

// A sum of money amounts to their four decimals, as roundAmount rounds:
// what adding many of them leaves past those is the binary sum's noise
// ("1000,00000000016" for 10,000 × 0,1), not money.
double moneySum(double sum);

// Format with the masks the screens use: "#,0.00", "#,#.00", "€ #,0.00",
// "€ 0.00", "#,0", "0.00", "0", "00000" ... (grouping "." and decimals ","
// in the Italian format; rounded as roundAmount rounds). In Numbers.cpp.
QString formatNumber(double value, const QString& pattern = QStringLiteral("#,0.00"));

// An amount, a quantity or a percentage rounded to decimals places as the
// masks round it: halves away from zero (2,345 -> 2,35; -2,345 -> -2,35)
// on the decimal value the double stands for (1,005, stored as
// 1,00499..., gives 1,01), 10^13 + 0,01 keeping its cent. Every amount
// the suite rounds goes through it. In Numbers.cpp.
double roundAmount(double value, int decimals = 2);

// Short date with four-digit year: "14/12/2026".
QString dateText(const QDate& date);
// A date-time as the runtime writes it: the date alone at midnight,
// "14/12/2026 10:30:00" otherwise.
QString dateTimeText(const QDateTime& value);
QString timeText(const QTime& time);

// Screen text to stored form.
// "1.234,50" -> 1234.5; "" -> NULL; nullopt when not a number.
std::optional<QVariant> storedNumber(const QString& text);
// "14/12/2026" (also "14/12/26", "14-12-2026", "14.12.2026", an optional
// time) -> "2026-12-14" / "2026-12-14 10:30:00"; "" -> NULL; nullopt
// when not a date.
std::optional<QVariant> storedDate(const QString& text);
// Parses the Italian text of a date.
std::optional<QDateTime> parseDate(const QString& text);
// Whether text reads as a whole day, month and year ("31/02/2026") whose
// day that month does not have: 31/04, 29/02 of a common year. A text
// still being typed (a short year) or in another form is none.
bool impossibleDay(const QString& text);

// Stored form to screen text: ISO dates to "dd/mm/yyyy" (with the time
// when it has one), numbers to numberText; anything else unchanged.
QString displayDate(const QString& stored);

// Parses a stored ISO date or date-time ("2026-12-14", "2026-12-14 10:30:00",
// "2026-12-14T10:30:00").
std::optional<QDateTime> parseIsoDate(const QString& stored);

// The bound of a period's last day for a stored date column: every value
// of that day ("2026-12-14", "2026-12-14 10:30:00") sorts before it, and
// every later day after it, so that "column < bound" takes the whole day.
// The day's ISO form with the day's number one higher ("2026-12-15",
// "2026-12-32", "9999-12-32"): it holds for the calendar's last day too,
// whose day after has no ISO form.
QString isoDayEnd(const QDate& day);

// The condition, in SQL, that a stored date column holds no date a card
// can show: NULL, '' or a text that is no day of the calendar. Lists
// treat such a row as undated, as they treat NULL.
QString noStoredDate(const QString& column);

} // namespace plat
