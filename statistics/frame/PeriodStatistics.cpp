#include "statistics/frame/PeriodStatistics.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/printing/Chart.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"
#include "statistics/frame/Grouping.h"
#include "statistics/frame/ReportText.h"

#include "framework/access/DataAccess.h"
#include "framework/records/Periods.h"
#include "framework/access/RowStream.h"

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
    // A date that does not read is told on Enter, as every period box
    // tells it, not only when "Esegui..." runs.
    for (const char* name : {"DTPicker1", "DTPicker2"})
        if (auto* box = findChild<DTPicker*>(QLatin1String(name)))
            plat::on(box, &DTPicker::Confirmed, this, [box] { box->date(); });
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

// The period's rows are summed by code a slice at a time, then the lines
// are read, written and plotted a slice at a time: no step of the engine
// sorts or groups a whole table, and no step grows or frees the sums
// whole. Nothing of a run the user stopped, or whose read failed, is
// shown.
void PeriodStatistics::Command1_Click()
{
    if (!connectDatabase())
        return;
    QDate from, to;
    try {
        from = findChild<DTPicker*>(QStringLiteral("DTPicker1"))->date();
        to = findChild<DTPicker*>(QStringLiteral("DTPicker2"))->date();
    } catch (...) {
        // A period refused: no report of another period stays under it.
        dropReport();
        throw;
    }
    const Source s = source();
    runLong(
        [&](ReportRun& run) {
            run.plot();
            run.attempt([&] {
                m_reach = reachFor(from, to);
                // No more codes than lines, nor than rows: room for them
                // at once.
                const qint64 lines = db().ReadValue(QStringLiteral("select max(rowid) from ") + s.lines).toLongLong();
                CodeGroups groups;
                groups.reserve(std::min(
                    lines, db().ReadValue(QStringLiteral("select max(rowid) from ") + s.table).toLongLong()));
                {
                    Datovia::RowStream rows(db(), statement(from, to));
                    while (run.read(rows))
                        for (qint64 i = 0; i < rows.count(); ++i) {
                            const Datovia::RowStream::Value code = rows.value(i, 0);
                            if (code.type != Datovia::RowStream::Value::Null) {
                                CodeGroups::Sums& sums = groups.at(code.bytes);
                                sums.figure.add(rows.value(i, 1));
                                sums.amount.add(rows.value(i, 2));
                            }
                            if (!run.row())
                                return;
                        }
                    if (run.stopped())
                        return;
                }
                run.text() = heading();
                Datovia::RowStream rows(
                    db(), QStringLiteral("select Codice, %1 from %2 order by ID").arg(s.name, s.lines));
                while (run.read(rows, QStringLiteral("Preparazione del prospetto..."), lines))
                    for (qint64 i = 0; i < rows.count(); ++i) {
                        const Datovia::RowStream::Value code = rows.value(i, 0);
                        const CodeGroups::Sums* sums =
                            code.type == Datovia::RowStream::Value::Null ? nullptr : groups.find(code.bytes);
                        const std::optional<double> amount = sums ? sums->amount.shown() : std::nullopt;
                        const QString text = rows.text(i, 0);
                        appendLine(run.text(), text, rows.text(i, 1), sums ? sums->figure.shown() : std::nullopt,
                                   amount);
                        run.addPoint(amount.value_or(0), text);
                        if (!run.row())
                            return;
                    }
                // The sums go a slice at a time, before the chart is made.
                run.release([&](qint64 count) { return groups.release(count); });
            });
            if (!run.stopped() && !run.failed())
                run.colourInOrder();
        },
        s.table);
}

QString PeriodStatistics::report(const QList<QStringList>& rows) const
{
    QString text = heading();
    for (const QStringList& row : rows) {
        const auto value = [&](int c) {
            return row.value(c).isEmpty() ? std::nullopt : std::optional(cellNumber(row.value(c)));
        };
        appendLine(text, row.value(0), row.value(1), value(2), value(3));
    }
    return text;
}

} // namespace BRT2Statistiche
