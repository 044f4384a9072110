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
    const auto c = plat::parseNumber(cost);
    const auto r = plat::parseNumber(markup);
    const auto s = plat::parseNumber(discount);
    double net = 0;
    if (c && r && s) {
        const double marked = ((*r + 100) * *c) / 100;
        net = marked - (*s * marked) / 100;
    }
    ShownPrices shown;
    shown.net = plat::formatNumber(net, QStringLiteral("#,0.00"));
    // From the net price as shown, not from its unrounded value.
    const double shownNet = numberOr0(shown.net);
    shown.gross = plat::formatNumber(((numberOr0(vat) + 100) / 100) * shownNet, QStringLiteral("#,0.00"));
    return shown;
}

ListPrice listPrice(double cost, const QString& markup, const QString& discount)
{
    const double m = numberOr0(markup) * cost / 100;
    const double d = numberOr0(discount) * cost / 100;
    return {(cost + m) - d, d};
}

} // namespace BRT2Base
