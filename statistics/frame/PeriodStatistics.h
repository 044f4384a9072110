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
    // The table the statistic groups and the index by date through which
    // a short period is read (none: the table is always walked whole).
    struct Source {
        QString table;
        QString dateIndex;
    };
    virtual Source source() const = 0;
    // The query of the period, both days included, reading the table as
    // reach() says.
    virtual QString statement(const QDate& from, const QDate& to) const = 0;
    // The table as the run's statement names it: through its date index
    // when the period covers under a tenth of the days its rows span
    // (few rows, each found by the index), else walked whole in storage
    // order, which reads many rows far faster than a look-up for each.
    QString reach() const { return m_reach; }

private:
    QString reachFor(const QDate& from, const QDate& to);
    QString m_reach;
    virtual QString report(const QList<QStringList>& rows) const = 0;
};

} // namespace BRT2Statistiche
