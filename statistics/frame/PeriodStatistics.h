#pragma once
// A statistic over a period ("Data iniziale:", "Data finale:", both today
// on load) whose run is one grouped query giving a row per article or
// customer: its code, name, count or quantity and amount. The report is
// the screen's; the chart plots each row's amount, labelled by code, from
// black to red.
#include "statistics/frame/StatisticsScreen.h"

#include <QDate>

namespace BRT2Statistiche {

class PeriodStatistics : public StatisticsScreen {
    Q_OBJECT
public:
    void Form_Load() override;
    // "&Esegui...".
    void Command1_Click();

protected:
    // The inputs' lefts: caption, picker, caption, picker, button.
    PeriodStatistics(FrameSpec spec, const std::array<int, 5>& lefts, QWidget* parent = nullptr);
    // The query of the period, both days included.
    virtual QString statement(const QDate& from, const QDate& to) const = 0;
    virtual QString report(const QList<QStringList>& rows) const = 0;
};

} // namespace BRT2Statistiche
