#pragma once
// The tariff prices of one service as the service card shows them: for
// each tariff the markup is a percentage of the hourly cost and the
// discount a percentage of that markup amount (not of the cost, as the
// pickers take it, nor of the marked-up cost, as the tariff card takes it).
#include <QList>
#include <QString>

namespace BRT2Base {

struct TariffTerms {
    QString description; // the tariff's
    QString markup;      // percent, as stored or typed
    QString discount;    // percent
};

struct TariffPanel {
    struct Row {
        QString description;
        QString net;   // "€ #,0.00"
        QString gross; // "€ #,0.00"
    };
    QList<Row> rows;
    QString averageNet;   // "€ 0.00": no thousands separator
    QString averageGross;
};

// Each tariff's net price (cost + markup - discount of the markup) and
// VAT-inclusive price (from the unrounded net), and the averages over the
// tariffs (0 without any). An empty value counts as 0; a text that reads
// as no number leaves its step with the previous tariff's result (0 for
// the first), as before.
TariffPanel tariffPanel(const QString& cost, const QString& vat, const QList<TariffTerms>& tariffs);

} // namespace BRT2Base
