#pragma once
// A statistic over a period ("Data iniziale:", "Data finale:", both today
// on load) giving a line per article or customer: its code, name, count or
// quantity and amount, summed from the period's rows by code. The report
// is the screen's; the chart plots each line's amount, labelled by code,
// from black to red.
#include "statistics/frame/StatisticsScreen.h"

#include <QDate>
#include <optional>

namespace BRT2Statistiche {

class PeriodStatistics : public StatisticsScreen {
    Q_OBJECT
public:
    void Form_Load() override;
    // "&Esegui...".
    void Command1_Click();
    // The report of rows as the run's statement gives them, as texts.
    QString report(const QList<QStringList>& rows) const;

protected:
    // The inputs' lefts: caption, picker, caption, picker, button.
    PeriodStatistics(FrameSpec spec, const std::array<int, 5>& lefts, QWidget* parent = nullptr);
    // The table the statistic groups, the index by date through which a
    // short period is read (none: the table is always walked whole), and
    // the table whose every row gets a line and a point, in ID order, with
    // the column naming it.
    struct Source {
        QString table;
        QString dateIndex;
        QString lines;
        QString name;
    };
    virtual Source source() const = 0;
    // The period's rows, both days included, reading the table as reach()
    // says: each row's code, figure (1 for a count) and amount, summed by
    // code as the code column compares.
    virtual QString statement(const QDate& from, const QDate& to) const = 0;
    // The table as the run's statement names it: through its date index
    // when the period covers under a tenth of the days its rows span
    // (few rows, each found by the index), else walked whole in storage
    // order, which reads many rows far faster than a look-up for each.
    QString reach() const { return m_reach; }

    // The report's title and column headings.
    virtual QString heading() const = 0;
    // The line of a row at the end of text: its code, name, figure (count
    // or quantity) and amount, none when nothing moved in the period.
    virtual void appendLine(QString& text, const QString& code, const QString& name, std::optional<double> figure,
                            std::optional<double> amount) const = 0;

private:
    QString reachFor(const QDate& from, const QDate& to);
    QString m_reach;
};

} // namespace BRT2Statistiche
