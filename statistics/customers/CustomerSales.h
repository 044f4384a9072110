#pragma once
// "Statistiche vendite per Clienti" (FClienti): for every customer of the
// registry, the number of documents addressed to it in a period and the
// sum of their totals, as a text table and a chart labelled by code.
#include "statistics/frame/PeriodStatistics.h"

namespace BRT2Statistiche {

class FClienti : public PeriodStatistics {
    Q_OBJECT
public:
    explicit FClienti(QWidget* parent = nullptr);

    // Every customer (code, name, documents, total) in one grouped pass.
    Source source() const override;
    QString statement(const QDate& from, const QDate& to) const override;
    QString heading() const override;
    void appendLine(QString& text, const QString& code, const QString& name, std::optional<double> count,
                    std::optional<double> amount) const override;
};

} // namespace BRT2Statistiche
