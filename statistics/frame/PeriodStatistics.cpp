#include "statistics/frame/PeriodStatistics.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/CommonControls.h"
#include "platform/RuntimeError.h"
#include "statistics/frame/ReportText.h"

#include "framework/DataAccess.h"
#include "framework/Periods.h"

namespace BRT2Statistiche {

using K = BRT2Base::ControlSpec;

PeriodStatistics::PeriodStatistics(FrameSpec spec, const std::array<int, 5>& lefts, QWidget* parent)
    : StatisticsScreen(std::move(spec), parent)
{
    // The first caption of the purchases screen is a little wider.
    const bool wide = lefts[0] == 24;
    addControls({pixels(K::Label, "Label1", "Cont1", lefts[0], 8, wide ? 65 : 60, wide ? 17 : 13,
                        QStringLiteral("Data iniziale:")),
                 pixels(K::Date, "DTPicker1", "Cont1", lefts[1], 5, 129, 21),
                 pixels(K::Label, "Label3", "Cont1", lefts[2], 8, 65, 17, QStringLiteral("Data finale:")),
                 pixels(K::Date, "DTPicker2", "Cont1", lefts[3], 5, 129, 21),
                 pixels(K::Button, "Command1", "Cont1", lefts[4], 8, 105, 17, QStringLiteral("&Esegui..."))});
    BRT2Base::onClick(this, "Command1", [this] { Command1_Click(); });
}

void PeriodStatistics::Form_Load()
{
    loadFrame();
    for (const char* name : {"DTPicker1", "DTPicker2"})
        findChild<DTPicker*>(QLatin1String(name))->setDate(plat::today());
}

QString PeriodStatistics::reachFor(const QDate& from, const QDate& to)
{
    const Source s = source();
    if (!s.dateIndex.isEmpty() && Datovia::periodShare(db(), s.table, QStringLiteral("data"), from, to) < 0.1)
        return s.table + QStringLiteral(" indexed by ") + s.dateIndex;
    return s.table + QStringLiteral(" not indexed");
}

// Nothing of a run the user stopped is shown: the report and the chart
// stay as the last whole run left them.
void PeriodStatistics::Command1_Click()
{
    if (!connectDatabase())
        return;
    const QDate from = findChild<DTPicker*>(QStringLiteral("DTPicker1"))->date();
    const QDate to = findChild<DTPicker*>(QStringLiteral("DTPicker2"))->date();
    QList<QStringList> rows;
    QString text;
    if (!readLong(
            [&] {
                m_reach = reachFor(from, to);
                rows = db().ReadAll(statement(from, to));
            },
            source().table, [&] { text = report(rows); }))
        return;
    chart()->Clear();
    setReportText(text);
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i)
        chart()->Add(cellNumber(rows[i].value(3)), rows[i].value(0), redStep(i, n));
}

} // namespace BRT2Statistiche
