#include "base/warehouse/StockArithmetic.h"

#include "platform/text/Italian.h"

namespace BRT2Base {

bool isLoadCause(const QString& cause)
{
    return cause.startsWith(QLatin1String("(Carico)"));
}

bool isUnloadCause(const QString& cause)
{
    return cause.startsWith(QLatin1String("(Scarico"));
}

std::optional<QString> stockAfter(const QString& cause, const QString& quantity, const QString& before)
{
    const auto q = plat::parseNumber(quantity);
    const auto b = plat::parseNumber(before);
    if (!q || !b)
        return std::nullopt;
    return plat::numberText(isLoadCause(cause) ? *b + *q : *b - *q);
}

QString cappedQuantity(const QString& cause, const QString& quantity, const QString& stock)
{
    if (!isUnloadCause(cause))
        return quantity;
    const auto q = plat::parseNumber(quantity);
    const auto s = plat::parseNumber(stock);
    if (q && s && *q > *s)
        return plat::numberText(*s);
    return quantity;
}

double listPrice(double cost, double markup, double discount)
{
    return cost + cost * markup / 100 - cost * discount / 100;
}

} // namespace BRT2Base
