#include "statistics/association/MemberCounts.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/RowStream.h"
#include "platform/work/Clock.h"
#include "platform/core/RuntimeError.h"
#include "statistics/frame/ReportText.h"

namespace BRT2Statistiche {

using K = BRT2Base::ControlSpec;

FTei::FTei(QWidget* parent)
    : StatisticsScreen({.name = QStringLiteral("FTei"),
                        .title = QStringLiteral("Statistica soci"),
                        .printButtons = false,
                        .chart = false,
                        .closeTop = 104,
                        .filter = QStringLiteral("File di testo|*.txt"),
                        .text = QRect(40, 64, 585, 409)},
                       parent)
{
    addControls({pixels(K::Button, "Command1", "Cont1", 40, 8, 585, 17, QStringLiteral("Esegui..."))});
    BRT2Base::onClick(this, "Command1", [this] { Command1_Click(); });
}

void FTei::Form_Load()
{
    loadFrame();
}

// The four counts in one pass; a member without a date or a card value
// counts in neither line of that pair, as a comparison with null is false.
void FTei::Command1_Click()
{
    const QString title = QStringLiteral("Statistica Soci") + kCrLf + kCrLf;
    if (!connectDatabase())
        return;
    setReportText(title);
    const QString today = plat::today().toString(Qt::ISODate);
    // Stopped by the user, the report keeps its title only; unread (the
    // user is told why), it is empty.
    const bool whole = runLong(
        [&](ReportRun& run) {
            run.text() = title;
            run.attempt([&] {
                Datovia::RowStream rows(db(), QStringLiteral("select count(case when [fino al] >= '%1' then 1 end), "
                                                             "count(case when [fino al] < '%1' then 1 end), "
                                                             "count(case when tesserato = '1' then 1 end), "
                                                             "count(case when tesserato <> '1' then 1 end) from soci")
                                                  .arg(today));
                if (!run.read(rows))
                    return;
                const char* labels[] = {"Soci iscritti: ", "Soci non iscritti: ", "Soci tesserati: ",
                                        "Soci non tesserati: "};
                for (int i = 0; i < 4; ++i)
                    run.text() += QLatin1String(labels[i]) + rows.text(0, i) + kCrLf + kCrLf;
            });
        },
        QStringLiteral("soci"));
    if (!whole && !lastRunFailed())
        setReportText(title);
    plat::ignoreErrors([&] { db().Disconnect(); });
}

} // namespace BRT2Statistiche
