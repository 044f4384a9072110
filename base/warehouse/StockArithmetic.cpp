/*
 * Works out stock movements on number text and list prices on plain doubles, with no state and no
 * database access.
 */
#include "base/warehouse/StockArithmetic.h"

#include "base/shared/NumberInput.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"

namespace BRT2Base {

bool isLoadCause(const QString& cause)
{
    return cause.startsWith(QLatin1String("(Carico)"));
}

bool isUnloadCause(const QString& cause)
{
    // The prefix has no closing parenthesis, so longer causes that begin with "(Scarico" match as
    // well.
    return cause.startsWith(QLatin1String("(Scarico"));
}

std::optional<QString> stockAfter(const QString& cause, const QString& quantity, const QString& before)
{
    // An empty stock is none (0), never a reason to show no level.
    const auto q = plat::parseNumber(quantity);
    const auto b = boxNumber(before);
    if (!q || !b)
        return std::nullopt;
    // From a stock of 10, a quantity of 5 gives 15 under "(Carico)" and 5 under any other cause.
    return plat::plainNumber(isLoadCause(cause) ? *b + *q : *b - *q);
}

QString cappedQuantity(const QString& cause, const QString& quantity, const QString& stock)
{
    if (!isUnloadCause(cause))
        return quantity;
    const auto q = plat::parseNumber(quantity);
    const auto s = plat::parseNumber(stock);
    // Unloading 12 from a stock of 8 gives 8; a quantity equal to the stock keeps its own text.
    if (q && s && *q > *s)
        return plat::plainNumber(*s);
    return quantity;
}

double listPrice(double cost, double markup, double discount)
{
    // Both percentages apply to the cost, not to each other: 100 with a markup of 30 and a
    // discount of 10 gives 120, not 117.
    return cost + cost * markup / 100 - cost * discount / 100;
}

} // namespace BRT2Base
