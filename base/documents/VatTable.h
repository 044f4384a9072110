#pragma once
// The VAT summary of a document: each rate's taxable base is its share of
// the discounted total plus its share of the charges, both in proportion
// to the amounts at that rate; the tax of a rate is its base times the
// rate. All in cents, so the bases add up to the taxable amount exactly;
// a figure past the largest amount a box holds is none, never wrapped.
#include <QList>
#include <QString>
#include <optional>

namespace BRT2Base {

struct VatEntry {
    std::optional<double> rate; // per cent; nullopt for a rate text that is no number
    double amount = 0;          // the lines' amounts at that rate as shown (each to the cent), before the document discount
};

// Each figure none when it is past the largest amount a box holds
// (plat::kLargestCents); an amount, net or charges past it make every
// figure none.
struct VatSummary {
    QList<std::optional<double>> bases; // one per entry, in entry order
    QList<std::optional<double>> taxes; // one per entry; 0 for a rate that is no number
    std::optional<double> totalTax = 0;
};

// net: the total after the document discount; charges: bank plus
// transport. The last entry whose rate is a number takes the cents that
// proportional shares leave over (the last entry when none is).
VatSummary vatSummary(const QList<VatEntry>& entries, double net, double charges);

// A line's rate as the summary tells rates apart: the rate as a number
// ("4", "04" and "4,0" are one rate, shown "4"); a text that is no number
// stays as written; a blank rate is "".
QString vatRateKey(const QString& rate);

// A stored amount as the card and its list show it: "#,0.00", told too
// large past the largest amount a box holds (plat::amountOrTooLarge); a
// text that reads as no number stays as it is.
QString cardAmountText(const QString& stored);

// A note line (no rate and no amount) has no place in the summary.
bool isNoteLine(const QString& rate, const QString& amount);

} // namespace BRT2Base
