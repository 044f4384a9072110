// The card's overview of the article's prices in every price list.
#include "base/articles/ArticlesPrices.h"
#include "base/articles/ArticlesScreen.h"
#include "base/shared/NumberInput.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

#include <QListWidget>
#include <optional>

namespace BRT2Base {

// Works out an article's net and gross price in each price list that holds it, and shows them in
// ListView2 with two averages below. AggiornaListini reads each list's markup and discount, takes
// the cost from the box CostoAcquisto and the rate from vatRate, and hands the four figures to
// cardPrice, which touches no screen state. Cost and article code come from the card's boxes, so
// the card has to be filled before the overview is refreshed.
CardPrice cardPrice(double cost, double markup, double discount, double vat)
{
    const double m = markup * cost / 100;
    // The discount comes off the markup, not off the whole price: cost 100, markup 50 and discount
    // 10 give m = 50, d = 5 and net 145; VAT at 22 makes the gross 176.90.
    const double d = discount * m / 100;
    CardPrice p;
    p.net = cost + m - d;
    p.gross = p.net * (vat + 100) / 100;
    return p;
}

namespace {

// A stored percentage; an empty one is none.
std::optional<double> percentage(const QString& stored)
{
    return stored.trimmed().isEmpty() ? std::optional<double>(0) : plat::parseNumber(stored);
}

QString euro(double amount)
{
    return QStringLiteral("€ ") + plat::formatNumber(amount, QStringLiteral("#,0.00"));
}

} // namespace

QString AArticoli::vatRate() const
{
    // List1 and CmbIva are filled from the same rows in the same order, so the combo's index also
    // finds the rate. With no item selected, the rate stored with the article is used.
    auto* rates = findChild<QListWidget*>(QStringLiteral("List1"));
    const int i = qobject_cast<const plat::ComboBase*>(ctl(QStringLiteral("CmbIva")))->listIndex();
    return i >= 0 && i < rates->count() ? rates->item(i)->text() : m_storedIva;
}

void AArticoli::showNoPrices()
{
    auto* prices = listView(QStringLiteral("ListView2"));
    prices->clearItems();
    prices->addItem(QStringLiteral("Articolo non ancora associato..."));
}

void AArticoli::AggiornaListini()
{
    using plat::ignoreErrors;
    auto* prices = listView(QStringLiteral("ListView2"));
    ignoreErrors([&] { prices->clearItems(); });
    Datovia::DbRecordset rows;
    ignoreErrors([&] {
        m_db->Execute(QStringLiteral("SELECT Descrizione,ricarico,sconto FROM Listini INNER JOIN ListiniArticoli "
                                     "ON Listini.codice = ListiniArticoli.codice where codicearticolo='%1';")
                          .arg(Datovia::DataAccess::quote(text(QStringLiteral("Codice")))),
                      true);
        QVariant from = 1, count = m_db->RecordsCount();
        m_db->GetData(rows, from, count);
    });
    // A figure that reads as no number leaves its price out (shown empty);
    // an empty one is none, 0.
    double netSum = 0, grossSum = 0;
    // Counts only the rows that got a price, so a list left blank does not pull the averages down:
    // nets of 145 and 155 beside one unreadable row average 150, not 100.
    int nets = 0;
    const int count = rows.RecordsCount();
    for (int i = 0; i < count; ++i) {
        const auto cost = boxNumber(text(QStringLiteral("CostoAcquisto")));
        const auto markup = percentage(rows.GetFieldValue(i, QStringLiteral("ricarico")));
        const auto discount = percentage(rows.GetFieldValue(i, QStringLiteral("sconto")));
        const auto vat = plat::parseNumber(vatRate());
        prices->addItem(rows.GetFieldValue(i, QStringLiteral("Descrizione")));
        // The row is added before this test, and list items count from 1 while records count from
        // 0; item i + 1 therefore stays the right one after a skipped row.
        if (!cost || !markup || !discount) {
            prices->addSubItem(i + 1, QString());
            prices->addSubItem(i + 1, QString());
            continue;
        }
        // No rate (empty, or a code that is no number) counts as 0.
        const CardPrice p = cardPrice(*cost, *markup, *discount, vat.value_or(0));
        netSum += p.net;
        ++nets;
        prices->addSubItem(i + 1, euro(p.net));
        grossSum += p.gross;
        prices->addSubItem(i + 1, euro(p.gross));
    }
    setCaption(ctl(QStringLiteral("Label30")),
               QStringLiteral("Prezzo medio (iva esclusa): ") + euro(nets ? netSum / nets : 0));
    setCaption(ctl(QStringLiteral("Label10")),
               QStringLiteral("Prezzo media (iva inclusa): ") + euro(nets ? grossSum / nets : 0));
    setEnabled(QStringLiteral("BtnModifica"), true);
    // An article in some list gets a live overview again.
    prices->setEnabled(count > 0);
    if (count == 0)
        showNoPrices();
}

} // namespace BRT2Base
