/*
 * Builds the screen that adds up a year's document totals by month and shows them as text and
 * chart. Form_Load fills two lists, the years to choose from and a hidden one with the month
 * names; Command1_Click reads both, so the load has to come before a click. The click walks the
 * year's rows once into twelve sums, and those same sums go to turnoverReport and to the chart
 * points, so text and chart agree.
 */
#include "statistics/turnover/Turnover.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/RowStream.h"
#include "platform/printing/Chart.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "statistics/frame/Grouping.h"
#include "statistics/frame/ReportText.h"

#include <array>

namespace BRT2Statistiche {

using K = BRT2Base::ControlSpec;

FFatturato::FFatturato(QWidget* parent)
    : StatisticsScreen({.name = QStringLiteral("FFatturato"), .title = QStringLiteral("Statistiche fatture")}, parent)
{
    addControls({pixels(K::Label, "Label1", "Cont1", 16, 8, 91, 14, QStringLiteral("Selezionare l'anno:")),
                 pixels(K::Combo, "Combo1", "Cont1", 112, 8, 137, 21),
                 pixels(K::Button, "Command1", "Cont1", 256, 8, 105, 17, QStringLiteral("&Esegui...")),
                 pixels(K::Combo, "Combo2", "Cont1", 0, 0, 0, 0)});
    // This list is a store for the month names, filled by Form_Load and read on each click.
    findChild<QWidget*>(QStringLiteral("Combo2"))->hide();
    // The year is picked from the list, never typed.
    findChild<FCombo*>(QStringLiteral("Combo1"))->setComboStyle(2);
    BRT2Base::onClick(this, "Command1", [this] { Command1_Click(); });
}

void FFatturato::Form_Load()
{
    auto* years = findChild<FCombo*>(QStringLiteral("Combo1"));
    for (int year = 1980; year <= 2099; ++year)
        years->AddItem(QString::number(year));
    // 2024 gives index 44. A current year outside 1980 to 2099 selects nothing, which the click
    // then treats as no year.
    const int current = plat::today().year() - 1980;
    years->setListIndex(current >= 0 && current < years->listCount() ? current : -1);
    auto* months = findChild<FCombo*>(QStringLiteral("Combo2"));
    for (int m = 1; m <= 12; ++m)
        months->AddItem(plat::italian().monthName(m, QLocale::LongFormat).toLower());
    loadFrame();
}

// A month missing from either list counts as an empty name or a zero sum, because value() is used
// and not an index. The year's total adds the sums as they come in; moneySum is applied to a
// figure just where it is shown.
QString turnoverReport(const QString& year, const QStringList& monthNames, const QList<double>& sums)
{
    QString text = blanks(10) + QStringLiteral("Statistiche fatturato dell'anno: ") + year + kCrLf;
    double total = 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = monthNames.value(m);
        const double sum = sums.value(m);
        total += sum;
        // "Totale " and ": " take 9 characters, and name and blanks together 21, so the euro sign
        // falls at index 30: "maggio" gets 15 blanks. A name of more than 21 letters would break
        // the column.
        text += kCrLf + QStringLiteral("Totale ") + name + QStringLiteral(": ") + blanks(21 - int(name.size())) +
                QStringLiteral("€ ") + plat::shownFigure(plat::moneySum(sum)) + kCrLf;
    }
    // 13 characters, 16 blanks and the space before the sign again put it at index 30.
    return text + kCrLf + kCrLf + QStringLiteral("Totale anno: ") + blanks(16) + QStringLiteral(" € ") +
           plat::shownFigure(plat::moneySum(total));
}

// One pass over the year's documents gives the twelve sums.
void FFatturato::Command1_Click()
{
    if (!connectDatabase())
        return;
    auto* years = findChild<FCombo*>(QStringLiteral("Combo1"));
    // With nothing selected the text is empty, toInt fails and number stays false.
    const QString year = years->listIndex() >= 0 ? years->List(years->listIndex()) : QString();
    QStringList names;
    auto* months = findChild<FCombo*>(QStringLiteral("Combo2"));
    for (int m = 0; m < 12; ++m)
        names << months->List(m);
    bool number = false;
    const int y = year.toInt(&number);
    // No index leads with the date: the documents are walked whole. A run
    // the user stopped, or whose read failed, leaves the report and the
    // chart empty; with no year chosen every month is zero.
    runLong(
        [&](ReportRun& run) {
            // The sums start at zero and the read is skipped when number is false, so the report
            // below still gets twelve values.
            QList<double> sums(12, 0.0);
            if (number && !run.attempt([&] {
                    // Summed here as they are read: the engine would sort
                    // the year's documents by month in one step.
                    std::array<EngineSum, 12> months;
                    // For 2024 the range is '2024-01-01' up to but not including '2025-01-01'.
                    // Dates are compared as text, hence the years padded to four digits. The month
                    // is characters 6 and 7: '2024-03-15' gives 3.
                    Datovia::RowStream rows(
                        db(), QStringLiteral("select cast(substr(data, 6, 2) as integer), totale from fatture "
                                             "not indexed where data >= '%1-01-01' and data < '%2-01-01'")
                                  .arg(y, 4, 10, QLatin1Char('0'))
                                  .arg(y + 1, 4, 10, QLatin1Char('0')));
                    while (run.read(rows))
                        for (qint64 i = 0; i < rows.count(); ++i) {
                            const Datovia::RowStream::Value m = rows.value(i, 0);
                            // The text range lets a date such as '2024-13-05' through; its month
                            // 13 would index past the array, so the row is skipped.
                            if (m.type == Datovia::RowStream::Value::Integer && m.integer >= 1 && m.integer <= 12)
                                months[size_t(m.integer - 1)].add(rows.value(i, 1));
                            // Leaving here skips the copy into sums below, so a partial walk never
                            // gets there.
                            if (!run.row())
                                return;
                        }
                    for (int m = 0; m < 12; ++m)
                        sums[m] = months[size_t(m)].shown().value_or(0);
                }))
                return;
            run.text() = turnoverReport(year, names, sums);
            run.plot();
            // The red runs from 21 in January to 21 * 12 = 252 in December, within the limit of
            // 255.
            for (int m = 0; m < 12; ++m)
                run.addPoint(sums[m], names[m], QColor(21 * (m + 1), 0, 0));
        },
        QStringLiteral("fatture"));
}

} // namespace BRT2Statistiche
