/*
 * Supplies what sets the purchase and sales reports per article apart, on top of the period report
 * of the base class. The kind fixed at construction picks the frame, the column positions, the
 * price column, the movements read and the captions. The statement yields code, quantity and
 * amount per movement, and appendLine writes one article's figures under the captions that heading
 * lays out.
 */
#include "statistics/articles/ArticleMovements.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "statistics/frame/ReportText.h"

namespace BRT2Statistiche {

namespace {

FrameSpec frameOf(ArticleMovements::Kind kind)
{
    if (kind == ArticleMovements::Purchases)
        return {.name = QStringLiteral("FAcquisti"),
                .title = QStringLiteral("Statistiche acquisti"),
                .printMargins = QMarginsF(14, 34, 15, 34),
                .printProportional = false};
    return {.name = QStringLiteral("FVendite"),
            .title = QStringLiteral("Statistiche vendite articoli"),
            .closeTop = 208,
            .wideTitle = true};
}

} // namespace

// The base is built before m_kind is set, so its arguments are chosen from the parameter instead.
ArticleMovements::ArticleMovements(Kind kind, QWidget* parent)
    : PeriodStatistics(frameOf(kind),
                       kind == Purchases ? std::array{24, 96, 240, 304, 448} : std::array{16, 88, 232, 296, 432},
                       parent)
    , m_kind(kind)
{
}

PeriodStatistics::Source ArticleMovements::source() const
{
    return {QStringLiteral("magazzinoc"), QStringLiteral("magazzinoc_data"), QStringLiteral("articoli"),
            QStringLiteral("Descrizione")};
}

QString ArticleMovements::statement(const QDate& from, const QDate& to) const
{
    const bool buy = m_kind == Purchases;
    // The marker %2 takes the first percent sign of the pattern, which leaves a prefix match:
    // '(Carico)%' for purchases. One arg call fills all the markers, so inserted text is not
    // searched for markers again. The first day is included, while the upper bound is exclusive.
    return QStringLiteral("select codice, [quantità], [quantità] * %1 from %5 where causale like '%2%' and "
                          "data >= '%3' and data < '%4'")
        .arg(buy ? QStringLiteral("imponibile") : QStringLiteral("[codice listino]"),
             buy ? QStringLiteral("(Carico)") : QStringLiteral("(Scarico)"), from.toString(Qt::ISODate),
             plat::isoDayEnd(to), reach());
}

QString ArticleMovements::heading() const
{
    const bool buy = m_kind == Purchases;
    // The widths 10, 55 and 22 must stay equal to those in appendLine, or the captions no longer
    // stand over their figures.
    return QStringLiteral("Statistica acquisti") + kCrLf + kCrLf + padded(QStringLiteral("Codice"), 10) +
           padded(QStringLiteral("Descrizione"), 55) +
           padded(buy ? QStringLiteral("Quantità acquistata") : QStringLiteral("Quantità venduta"), 22) +
           (buy ? QStringLiteral("Costo netto") : QStringLiteral("Totale €")) + kCrLf + kCrLf;
}

// Most articles have no movement in a short period: their figures are
// written once.
void ArticleMovements::appendLine(QString& text, const QString& code, const QString& name,
                                  std::optional<double> quantity, std::optional<double> amount) const
{
    static const QString mask = QStringLiteral("#,0.00"), noQuantity = plat::numberText(0),
                         noAmount = plat::formatNumber(0, mask);
    appendReportRow(text,
                    {code, name, quantity ? plat::shownFigure(*quantity) : noQuantity,
                     amount ? plat::shownFigure(*amount, mask) : noAmount},
                    {10, 55, 22});
}

} // namespace BRT2Statistiche
