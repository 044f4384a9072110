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

} // namespace plat
