#include "platform/text/CheckedNumbers.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QtNumeric>

#include <cmath>
#include <limits>

namespace plat {

namespace {

// 2^63: every double below it and at or above its negative fits a qint64.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

std::optional<qint64> wholeNumber(double value)
{
    const double whole = std::trunc(value);
    if (!(whole >= -kTwoTo63 && whole < kTwoTo63))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

qint64 clampedWhole(double value, qint64 bound)
{
    if (std::isnan(value))
        return 0;
    if (const auto whole = wholeNumber(value))
        return qBound(-bound, *whole, bound);
    return value < 0 ? -bound : bound;
}

int evenInt(double value)
{
    const auto whole = wholeNumber(std::nearbyint(value));
    if (!whole || *whole > std::numeric_limits<int>::max() || *whole < std::numeric_limits<int>::min())
        raise(ErrOverflow);
    return int(*whole);
}

double largestAmount()
{
    return double(kLargestCents) / 100;
}

std::optional<qint64> wholeCents(double cents)
{
    const auto whole = wholeNumber(roundAmount(cents, 0));
    if (!whole || *whole > kLargestCents || *whole < -kLargestCents)
        return std::nullopt;
    return whole;
}

std::optional<qint64> amountCents(double amount)
{
    // Rounded to the cent first, as shown: 1,005 is 101 cents.
    return wholeCents(roundAmount(amount) * 100);
}

std::optional<qint64> addCents(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum) || sum > kLargestCents || sum < -kLargestCents)
        return std::nullopt;
    return sum;
}

QString amountOrTooLarge(std::optional<double> amount)
{
    if (!amount || !amountCents(*amount))
        return tooLargeText();
    return formatNumber(*amount);
}

QString shownFigure(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return tooLargeText();
    const QString shown = mask.isEmpty() ? numberText(value) : formatNumber(value, mask);
    // Its significant digits as a box reads them back (from the first that
    // is not zero to the units, or to the last decimal that is not zero):
    // more than a box holds, and past what a double keeps, is no figure
    // to read.
    int digits = 0, kept = 0;
    bool decimals = false;
    for (const QChar c : shown) {
        if (c == u',')
            decimals = true;
        if (!c.isDigit() || (digits == 0 && c == u'0'))
            continue;
        ++digits;
        if (!decimals || c != u'0')
            kept = digits;
    }
    return kept > 15 ? tooLargeText() : shown;
}

QString tooLargeText()
{
    return QStringLiteral("troppo grande");
}

bool isTooLarge(const QString& text)
{
    return text.trimmed() == tooLargeText();
}

QString tooLargeMessage(const QString& field, const QString& whatToDo)
{
    return QStringLiteral("L'importo del campo \"%1\" è troppo grande: un campo contiene importi fino a %2.\n%3")
        .arg(field, formatNumber(largestAmount()), whatToDo);
}

QString tooLargeFigureMessage(const QString& field, const QString& whatToDo)
{
    return QStringLiteral("Il numero del campo \"%1\" è troppo grande: un campo contiene numeri fino a quindici cifre "
                          "(%2).\n%3")
        .arg(field, formatNumber(999'999'999'999'999.0, QStringLiteral("#,0")), whatToDo);
}

} // namespace plat
