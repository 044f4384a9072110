#pragma once
// The one reader of numbers and dates the user types, their messages and
// formats (the checks that refuse them in a box are FieldChecks'). A typed
// number has a decimal comma and dots only as thousands
// groups of three digits ("1.234,5"); "22.5" or "12.50" are refused
// rather than read as 225 or 1250.
#include <QString>
#include <limits>
#include <optional>


namespace plat {

// What a field's value may be.
struct NumberRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool integer = false;
    // Digits a stored double keeps exactly.
    int digits = 15;

    // Amounts and quantities: any sign, 15 significant digits.
    static NumberRule amount() { return {}; }
    // Amounts and quantities that cannot be negative.
    static NumberRule positive() { return range(0, std::numeric_limits<double>::infinity()); }
    // Rates and discounts: 0-100.
    static NumberRule percent() { return range(0, 100); }
    static NumberRule range(double lo, double hi)
    {
        NumberRule r;
        r.min = lo;
        r.max = hi;
        return r;
    }
    static NumberRule whole(double lo, double hi)
    {
        NumberRule r = range(lo, hi);
        r.integer = true;
        return r;
    }
};

struct NumberReading {
    bool ok = false;
    bool empty = false; // nothing typed (ok; the screen decides what empty means)
    double value = 0.0;
    QString message;    // why it was refused, naming the field
};

// Reads what was typed in the field named `field` (its caption without the
// colon). Blanks around are ignored; a leading sign is allowed.
NumberReading readNumber(const QString& text, const QString& field, const NumberRule& rule = {});

// How many characters the longest value rule admits takes as typed, with
// decimals digits after the comma, its thousands dots and its sign: the
// room a number box needs so that no value it takes is cut.
int typedNumberLength(const NumberRule& rule, int decimals);

// Whether text is a number in the typed form, ignoring every range.
bool isTypedNumber(const QString& text);
// Whether text may stand in a number box while typed: empty, or the start
// of a number in the typed form ("-", ",", "1.", "1.23").
bool startsTypedNumber(const QString& text);

// Whether text holds no digit at all ("", "-", "+", ",", blanks): a
// number box left so reads "0".
bool withoutDigits(const QString& text);

// A number read from a list or a row table shown with mask ("1234,5" ->
// "1.234,50"), "troppo grande" past what a box holds (shownFigure); a
// text that reads as no number stays as it is.
QString amountText(const QString& text, const QString& mask = QStringLiteral("#,0.00"));

// What a number box shows once left: the typed number in mask; an empty
// box or one with no number at all ("abc") as zero (kept as typed when
// emptyIsZero is false); a number in another form ("22.5", "1e5") as
// typed, for the save to refuse rather than to turn it into a number the
// user did not mean.
QString numberOnLeaving(const QString& typed, const QString& mask = QStringLiteral("#,0.00"),
                        bool emptyIsZero = true);

// The message of an impossible or missing date in the field of that
// caption (without its colon): the refusal, the field and how to write it.
QString invalidDateMessage(const QString& field);
// The message of a value its record needs left empty in the field of that
// caption, asking for form ("una data del calendario nella forma ...").
QString requiredMessage(const QString& field, const QString& form);
// How a date is asked for.
QString dateFormAsked();
// The message of a day its month does not have (impossibleDay), pasted
// or typed into the field of that caption: the date, how many days its
// month has, and that the field keeps its value (pasted) or waits for the
// day to be corrected (typed).
QString impossibleDayMessage(const QString& field, const QString& shown, bool pasted);

// A required date as typed ("14/12/2026"): its ISO form ("2026-12-14",
// with " hh:mm:ss" when a time was typed), or nullopt when it is empty or
// no real date.
std::optional<QString> readDate(const QString& text);

} // namespace plat
