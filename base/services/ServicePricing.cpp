#include "base/services/ServicePricing.h"
#include "base/shared/NumberInput.h"

#include "platform/text/Italian.h"

namespace BRT2Base {

namespace {

QString euro(double value, const char* pattern)
{
    return QStringLiteral("€ ") + plat::formatNumber(value, QLatin1String(pattern));
}

} // namespace

TariffPanel tariffPanel(const QString& cost, const QString& vat, const QList<TariffTerms>& tariffs)
{
    // An empty cost or VAT rate is none (0), as an empty markup is.
    const auto p = boxNumber(cost);
    const auto v = boxNumber(vat);
    TariffPanel panel;
    double ric = 0, sc = 0, net = 0, gross = 0;
    double sumNet = 0, sumGross = 0;
    for (const TariffTerms& t : tariffs) {
        // An empty stored markup or discount is 0, never the previous
        // tariff's figure.
        const auto r = boxNumber(t.markup);
        const auto s = boxNumber(t.discount);
        if (r && p)
            ric = *r * *p / 100;
        if (s)
            sc = *s * ric / 100;
        if (p)
            net = (*p + ric) - sc;
        if (v)
            gross = net * ((*v + 100) / 100);
        sumNet += net;
        sumGross += gross;
        panel.rows.append({t.description, euro(net, "#,0.00"), euro(gross, "#,0.00")});
    }
    const auto n = double(tariffs.size());
    panel.averageNet = euro(tariffs.isEmpty() ? 0 : sumNet / n, "0.00");
    panel.averageGross = euro(tariffs.isEmpty() ? 0 : sumGross / n, "0.00");
    return panel;
}

} // namespace BRT2Base
