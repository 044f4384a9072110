#include "base/articles/PriceListPricing.h"

#include "platform/text/Italian.h"

namespace BRT2Base {

namespace {

double numberOr0(const QString& text)
{
    return plat::parseNumber(text).value_or(0.0);
}

} // namespace

ShownPrices sellingPrices(const QString& cost, const QString& markup, const QString& discount, const QString& vat)
{
    const RowPrices prices = sellingPrices(plat::parseNumber(cost), plat::parseNumber(markup),
                                           plat::parseNumber(discount), plat::parseNumber(vat));
    return {plat::formatNumber(prices.net, QStringLiteral("#,0.00")),
            plat::formatNumber(prices.gross, QStringLiteral("#,0.00"))};
}

RowPrices sellingPrices(std::optional<double> cost, std::optional<double> markup, std::optional<double> discount,
                        std::optional<double> vat)
{
    double net = 0;
    if (cost && markup && discount) {
        const double marked = ((*markup + 100) * *cost) / 100;
        net = marked - (*discount * marked) / 100;
    }
    RowPrices prices;
    prices.net = plat::roundAmount(net);
    // From the net price as shown, not from its unrounded value.
    prices.gross = plat::roundAmount(((vat.value_or(0) + 100) / 100) * prices.net);
    return prices;
}

ListPrice listPrice(double cost, const QString& markup, const QString& discount)
{
    const double m = numberOr0(markup) * cost / 100;
    const double d = numberOr0(discount) * cost / 100;
    return {(cost + m) - d, d};
}

} // namespace BRT2Base
