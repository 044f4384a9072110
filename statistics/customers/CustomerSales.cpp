#include "statistics/customers/CustomerSales.h"

#include "platform/Italian.h"
#include "statistics/frame/ReportText.h"

namespace BRT2Statistiche {

FClienti::FClienti(QWidget* parent)
    : PeriodStatistics({.name = QStringLiteral("FClienti"),
                        .title = QStringLiteral("Statistiche vendite per Clienti"),
                        .wideTitle = true},
                       {16, 88, 232, 296, 432}, parent)
{
}

// No index leads with the date: the documents are always walked whole.
PeriodStatistics::Source FClienti::source() const
{
    return {QStringLiteral("fatture"), {}};
}

QString FClienti::statement(const QDate& from, const QDate& to) const
{
    return QStringLiteral("with d as materialized (select codcliente, count(*) as n, sum(totale) as t from %3 "
                          "where data >= '%1' and data < '%2' group by codcliente) "
                          "select clienti.Codice, clienti.[Ragione sociale], d.n, d.t from clienti "
                          "left join d on d.codcliente = clienti.Codice order by clienti.ID")
        .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate), reach());
}

// The amount stands under "Totale", where the sum of the totals begins.
QString FClienti::report(const QList<QStringList>& rows) const
{
    QString text = QStringLiteral("Statistica acquisti") + kCrLf + kCrLf + padded(QStringLiteral("Codice"), 10) +
                   padded(QStringLiteral("Nome"), 40) + padded(QStringLiteral("Numero acquisti"), 20) +
                   QStringLiteral("Totale") + kCrLf + kCrLf;
    text.reserve(text.size() + rows.size() * (10 + 40 + 20 + 16));
    // Most customers have no document in a period: their figures are
    // written once.
    const QString mask = QStringLiteral("#,0.00"), none = plat::formatNumber(0, mask);
    for (const QStringList& c : rows) {
        const QString& count = c.value(2);
        const QString& amount = c.value(3);
        appendReportRow(text,
                        {c.value(0), shortName(c.value(1)),
                         count.isEmpty() ? QStringLiteral("0") : QString::number(qint64(cellNumber(count))),
                         amount.isEmpty() ? none : plat::formatNumber(cellNumber(amount), mask)},
                        {10, 40, 20});
    }
    return text;
}

} // namespace BRT2Statistiche
