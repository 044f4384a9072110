#pragma once
// The prices a price list gives an item from its cost, the list's markup
// and discount (percentages, as typed or stored) and the VAT rate. Two
// rules stand on the same data: the price-list card takes the discount off
// the marked-up cost; the pickers take markup and discount both off the
// cost.
#include <QString>
#include <optional>

namespace BRT2Base {

// The card's net and VAT-inclusive prices, as shown ("#,0.00"). The VAT is
// applied to the net price as shown, at two decimals. A cost, markup,
// discount or VAT rate that is empty or reads as no number counts as 0,
// as the pickers read them.
struct ShownPrices {
    QString net;
    QString gross;
};
ShownPrices sellingPrices(const QString& cost, const QString& markup, const QString& discount, const QString& vat);
// The same on numbers (none for a value that reads as no number), rounded
// to the cent: what the card shows and a save stores.
struct RowPrices {
    double net = 0;
    double gross = 0;
};
RowPrices sellingPrices(std::optional<double> cost, std::optional<double> markup, std::optional<double> discount,
                        std::optional<double> vat);

// The pickers' price: net = cost + markup% of cost - discount% of cost,
// and the discount as an amount. A markup or discount that reads as no
// number counts as 0.
struct ListPrice {
    double net = 0;
    double discount = 0;
};
ListPrice listPrice(double cost, const QString& markup, const QString& discount);

} // namespace BRT2Base
