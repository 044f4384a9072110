/*
 * Supplies the single read-only set of table names, column names and captions that sets the
 * price-list screen up for articles, built on the first call.
 */
#include "base/articles/PriceListConfig.h"

namespace BRT2Base {

const PriceListConfig& priceListConfig()
{
    static const PriceListConfig config = [] {
        PriceListConfig c;
        c.screenName = QStringLiteral("FListini");
        c.title = QStringLiteral("Listini");
        c.listTable = QStringLiteral("listini");
        c.rowTable = QStringLiteral("ListiniArticoli");
        c.itemTable = QStringLiteral("Articoli");
        c.codePrefix = QStringLiteral("LI");
        c.itemsCaption = QStringLiteral("Articoli:");
        c.descriptionCaption = QStringLiteral("Descrizione listino:");
        c.priceCaption = QStringLiteral("Prezzo di vendita");
        c.costCaption = QStringLiteral("Costo €:");
        // Written without brackets: itemPricing() adds them, as the blanks require, and sums the
        // values, an empty one as 0 (10 and 2.5 give 12.5).
        c.costColumns = {QStringLiteral("costo base"), QStringLiteral("costo altri elementi")};
        c.vatColumn = QStringLiteral("Iva");
        return c;
    }();
    return config;
}

} // namespace BRT2Base
