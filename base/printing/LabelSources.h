#pragma once
// Where the label sheets read the record they print: the barcode on the
// articles screen's card and the address on the customers screen's card.
// The articles screen registers its barcode box here; the address comes
// from the customers screen unless a source is set.
#include <QString>
#include <functional>

namespace BRT2Base {

struct CustomerAddress {
    QString Nome, Cognome, Indirizzo, CAP, Localita, NumeroCivico;
};

namespace LabelSources {

// The text of the articles screen's barcode box (AArticoli.CABarre) at the
// moment of the call; reading it may load that screen hidden. An empty
// source reads "".
void setArticleBarcode(std::function<QString()> source);
QString articleBarcode();

// The customer on the customers screen's card; an empty source restores
// the default (Form2, loaded hidden when it is not open).
void setCustomerAddress(std::function<CustomerAddress()> source);
CustomerAddress customerAddress();

} // namespace LabelSources
} // namespace BRT2Base
