#include "statistics/customers/CustomerSales.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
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
    return {QStringLiteral("fatture"), {}, QStringLiteral("clienti"), QStringLiteral("[Ragione sociale]")};
}

// Each document counts once.
QString FClienti::statement(const QDate& from, const QDate& to) const
{
    return QStringLiteral("select codcliente, 1, totale from %3 where data >= '%1' and data < '%2'")
        .arg(from.toString(Qt::ISODate), plat::isoDayEnd(to), reach());
}

// The amount stands under "Totale", where the sum of the totals begins.
QString FClienti::heading() const
{
    return QStringLiteral("Statistica acquisti") + kCrLf + kCrLf + padded(QStringLiteral("Codice"), 10) +
           padded(QStringLiteral("Nome"), 40) + padded(QStringLiteral("Numero acquisti"), 20) +
           QStringLiteral("Totale") + kCrLf + kCrLf;
}

// Most customers have no document in a period: their figures are written
// once.
void FClienti::appendLine(QString& text, const QString& code, const QString& name, std::optional<double> count,
                          std::optional<double> amount) const
{
    static const QString mask = QStringLiteral("#,0.00"), none = plat::formatNumber(0, mask);
    appendReportRow(text,
                    {code, shortName(name), count ? QString::number(qint64(*count)) : QStringLiteral("0"),
                     amount ? plat::shownFigure(*amount, mask) : none},
                    {10, 40, 20});
}

} // namespace BRT2Statistiche
