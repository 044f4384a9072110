#include "base/articles/PriceListPricing.h"

#include "framework/records/Figures.h"
#include "platform/text/Italian.h"

namespace BRT2Base {

namespace {

// One reading for the card and the pickers: an empty markup, discount or
// cost is none (0).
double input(const QString& text)
{
    return Datovia::figureInput(plat::parseNumber(text));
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
    using Datovia::figureInput;
    const double marked = ((figureInput(markup) + 100) * figureInput(cost)) / 100;
    const double net = marked - (figureInput(discount) * marked) / 100;
    RowPrices prices;
    prices.net = plat::roundAmount(net);
    // From the net price as shown, not from its unrounded value.
    prices.gross = plat::roundAmount(((vat.value_or(0) + 100) / 100) * prices.net);
    return prices;
}

ListPrice listPrice(double cost, const QString& markup, const QString& discount)
{
    const double m = input(markup) * cost / 100;
    const double d = input(discount) * cost / 100;
    return {(cost + m) - d, d};
}

} // namespace BRT2Base
