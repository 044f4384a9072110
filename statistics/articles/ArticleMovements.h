#pragma once
// The purchases (FAcquisti, "Statistiche acquisti") and sales (FVendite,
// "Statistiche vendite articoli") per article: for every article, the
// pieces loaded or unloaded in a period and their amount, the sum of
// quantity times price over the movements, as a text table and a chart.
#include "statistics/frame/PeriodStatistics.h"

namespace BRT2Statistiche {

class ArticleMovements : public PeriodStatistics {
    Q_OBJECT
public:
    enum Kind { Purchases, Sales };
    explicit ArticleMovements(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }

    // Every article (code, description, quantity, amount) over the
    // movements of the kind, in one grouped pass.
    Source source() const override;
    QString statement(const QDate& from, const QDate& to) const override;
    QString heading() const override;
    void appendLine(QString& text, const QString& code, const QString& name, std::optional<double> quantity,
                    std::optional<double> amount) const override;

private:
    Kind m_kind;
};

} // namespace BRT2Statistiche
