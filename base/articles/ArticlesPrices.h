#pragma once
// An article's price in a price list as its card shows it: the markup is a
// percentage of the cost, the discount a percentage of the markup, VAT is
// added to the net price. Nothing is rounded before display.
namespace BRT2Base {

struct CardPrice {
    double net = 0;   // cost + markup - discount
    double gross = 0; // net with VAT
};

CardPrice cardPrice(double cost, double markup, double discount, double vat);

} // namespace BRT2Base
