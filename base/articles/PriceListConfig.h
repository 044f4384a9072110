#pragma once
// What tells one price-list screen from another: the price lists of the
// articles ("BRT2Base.Listini", screen FListini) and, over the same
// screen, the tariffs of the services. Tables, code prefix, captions and
// the item's cost columns.
#include <QString>
#include <QStringList>

namespace BRT2Base {

struct PriceListConfig {
    QString screenName;         // "FListini"
    QString title;              // "Listini"
    QString listTable;          // "listini"
    QString rowTable;           // "ListiniArticoli"
    QString itemTable;          // "Articoli"
    QString codePrefix;         // "LI"
    QString itemsCaption;       // "Articoli:"
    QString descriptionCaption; // "Descrizione listino:"
    QString priceCaption;       // "Prezzo di vendita"
    QString costCaption;        // "Costo €:"
    QStringList costColumns;    // summed into the item's cost
    QString vatColumn;          // the item's VAT rate in percent
    QString titleFont;          // family of the title band; "" keeps the screens' own
    bool paintBeforeScaling = false; // pictures painted at the size before a resize
};

// A list's row as a grid reads it: the table's columns, in this order.
inline constexpr const char* kListRow = "codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale";
enum ListRowColumn { RowList, RowItem, RowMarkup, RowDiscount, RowNet, RowGross };

// The articles' price lists.
const PriceListConfig& priceListConfig();

} // namespace BRT2Base
