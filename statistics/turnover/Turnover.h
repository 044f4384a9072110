#pragma once
// "Statistiche fatture" (FFatturato): the turnover of one calendar year,
// month by month, from the totals of every document dated in the month,
// as a text report with the year's total and as a chart of the months.
#include "statistics/frame/StatisticsScreen.h"

namespace BRT2Statistiche {

class FFatturato : public StatisticsScreen {
    Q_OBJECT
public:
    explicit FFatturato(QWidget* parent = nullptr);
    void Form_Load() override;
    // "&Esegui...".
    void Command1_Click();
};

// The report of a year from its twelve monthly sums (index 0 = January).
QString turnoverReport(const QString& year, const QStringList& monthNames, const QList<double>& sums);

} // namespace BRT2Statistiche
