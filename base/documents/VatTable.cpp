/*
 * Splits a document's net total and its charges over its VAT rates in whole cents and works out
 * the tax of each rate. vatSummary turns the inputs into cents, picks the entry that absorbs the
 * rounding, then runs apportion twice: the net over the amounts, and the charges over the net
 * shares just found. An empty optional marks a figure that is too large and is passed on instead
 * of being calculated with. The text functions at the end decide which lines count as one rate,
 * how a stored amount reads and which lines are notes.
 */
#include "base/documents/VatTable.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"

namespace BRT2Base {

namespace {

using Cents = std::optional<qint64>;

std::optional<double> amount(Cents cents)
{
    return cents ? std::optional<double>(double(*cents) / 100) : std::nullopt;
}

// Splits total over the weights; the entry `last` takes what rounding
// leaves. None when a share, or the weights' sum, is past the largest
// amount a box holds.
std::optional<QList<qint64>> apportion(qint64 total, const QList<qint64>& weights, int last)
{
    // For 10000 cents over three equal weights with last = 2, the first two shares are 3333 each
    // and the last is 10000 - 6666 = 3334.
    QList<qint64> shares(weights.size(), 0);
    Cents sum = 0;
    for (qint64 w : weights)
        if (sum)
            sum = plat::addCents(*sum, w);
    if (!sum)
        return std::nullopt;
    Cents given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        // With weights that add up to 0 no proportion exists, so the entry `last` receives the
        // whole total and the others stay 0.
        if (i == last || *sum == 0)
            continue;
        // A share, its half cent rounded up as printed amounts are.
        const Cents share = plat::wholeCents(double(total) * double(weights[i]) / double(*sum));
        given = share ? plat::addCents(*given, *share) : std::nullopt;
        if (!given)
            return std::nullopt;
        shares[i] = *share;
    }
    // Without entries last is -1 and the empty list is returned.
    if (last >= 0) {
        const Cents rest = plat::addCents(total, -*given);
        if (!rest)
            return std::nullopt;
        shares[last] = *rest;
    }
    return shares;
}

} // namespace

VatSummary vatSummary(const QList<VatEntry>& entries, double net, double charges)
{
    VatSummary out;
    // Past what a box holds, every figure is told too large.
    const auto tooLarge = [&] {
        out.bases = out.taxes = QList<std::optional<double>>(entries.size());
        out.totalTax.reset();
        return out;
    };
    int last = int(entries.size()) - 1;
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (entries[i].rate) {
            last = i;
            break;
        }
    QList<qint64> amounts;
    for (const VatEntry& e : entries) {
        const Cents cents = plat::amountCents(e.amount);
        if (!cents)
            return tooLarge();
        amounts << *cents;
    }
    const Cents netCents = plat::amountCents(net), chargeCents = plat::amountCents(charges);
    if (!netCents || !chargeCents)
        return tooLarge();
    const auto discounted = apportion(*netCents, amounts, last);
    // The charges follow the discounted shares, so this needs the first split's result.
    const auto charged = discounted ? apportion(*chargeCents, *discounted, last) : std::nullopt;
    if (!charged)
        return tooLarge();
    Cents taxTotal = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const Cents base = plat::addCents(discounted->at(i), charged->at(i));
        // A base of 10000 cents at 22 gives 10000 * 22 / 100 = 2200.
        Cents tax = 0;
        if (entries[i].rate)
            tax = base ? plat::wholeCents(double(*base) * *entries[i].rate / 100) : std::nullopt;
        out.bases << amount(base);
        out.taxes << amount(tax);
        // The total adds the rounded taxes; once it is empty it stays empty.
        taxTotal = taxTotal && tax ? plat::addCents(*taxTotal, *tax) : std::nullopt;
    }
    out.totalTax = amount(taxTotal);
    return out;
}

QString vatRateKey(const QString& rate)
{
    const QString typed = rate.trimmed();
    if (const auto n = plat::parseNumber(typed))
        return plat::numberText(*n);
    return typed;
}

QString cardAmountText(const QString& stored)
{
    const auto n = plat::parseNumber(stored);
    return n ? plat::amountOrTooLarge(*n) : stored;
}

bool isNoteLine(const QString& rate, const QString& amount)
{
    return rate.trimmed().isEmpty() && amount.trimmed().isEmpty();
}

} // namespace BRT2Base
