#include "base/documents/VatTable.h"

#include "platform/text/Italian.h"

#include <cmath>

namespace BRT2Base {

namespace {

qint64 cents(double value)
{
    return std::llround(plat::roundAmount(value) * 100);
}

// A share or a tax in cents, its half cent rounded up as printed amounts are.
qint64 wholeCents(double value)
{
    return qint64(plat::roundAmount(value, 0));
}

// Splits total over the weights; the entry `last` takes what rounding leaves.
QList<qint64> apportion(qint64 total, const QList<qint64>& weights, int last)
{
    QList<qint64> shares(weights.size(), 0);
    qint64 sum = 0;
    for (qint64 w : weights)
        sum += w;
    qint64 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        if (i == last || sum == 0)
            continue;
        shares[i] = wholeCents(double(total) * double(weights[i]) / double(sum));
        given += shares[i];
    }
    if (last >= 0)
        shares[last] = total - given;
    return shares;
}

} // namespace

VatSummary vatSummary(const QList<VatEntry>& entries, double net, double charges)
{
    VatSummary out;
    int last = int(entries.size()) - 1;
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (entries[i].rate) {
            last = i;
            break;
        }
    QList<qint64> amounts;
    for (const VatEntry& e : entries)
        amounts << cents(e.amount);
    const QList<qint64> discounted = apportion(cents(net), amounts, last);
    const QList<qint64> charged = apportion(cents(charges), discounted, last);
    qint64 taxTotal = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const qint64 base = discounted[i] + charged[i];
        const qint64 tax = entries[i].rate ? wholeCents(double(base) * *entries[i].rate / 100) : 0;
        out.bases << double(base) / 100;
        out.taxes << double(tax) / 100;
        taxTotal += tax;
    }
    out.totalTax = double(taxTotal) / 100;
    return out;
}

QString vatRateKey(const QString& rate)
{
    const QString typed = rate.trimmed();
    if (const auto n = plat::parseNumber(typed))
        return plat::numberText(*n);
    return typed;
}

bool isNoteLine(const QString& rate, const QString& amount)
{
    return rate.trimmed().isEmpty() && amount.trimmed().isEmpty();
}

} // namespace BRT2Base
