/*
 * Lists the events and reports on the attendance of the selected ones, either participant by
 * participant or as one line per event with a chart. Form_Load fills the list and m_ids in the
 * same order, and both reports rely on that match to get from a selected row to its event
 * identifier. Each report reads the participants in a single pass into a hash keyed by event, then
 * walks the list to write the text in the order shown. Only the per-event report plots points, so
 * the chart button is enabled after it completes and disabled again after the detailed one.
 */
#include "statistics/association/EventAttendance.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/RowStream.h"
#include "platform/work/OpeningRead.h"
#include "platform/printing/Chart.h"
#include "platform/work/Guard.h"
#include "platform/core/RuntimeError.h"
#include "platform/controls/Controls.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "statistics/frame/Grouping.h"
#include "statistics/frame/ReportText.h"

#include <algorithm>
#include <tuple>

#include <QHash>

namespace BRT2Statistiche {

using K = BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

const QString kReportTitle = QStringLiteral("Statistica presenza eventi") + kCrLf + kCrLf;

// A participant, with what orders the event's list: the surname as the
// column compares it (none first), then the order of entry.
struct Participant {
    QString surname, name, present;
    // Kept apart from the key so that a null surname sorts ahead of an empty one.
    bool noSurname = false;
    std::string key;
    qint64 entry = 0;
    bool operator<(const Participant& o) const
    {
        if (noSurname != o.noSurname)
            return noSurname;
        return std::tie(key, entry) < std::tie(o.key, o.entry);
    }
};

} // namespace

// Percentage of the registered who were present, or no value when either count is zero or less,
// which also keeps both divisions away from zero. With 8 registered and 2 present, 8 / 2 gives 4
// and 100 / 4 gives 25.
std::optional<double> attendance(qint64 registered, qint64 present)
{
    if (registered <= 0 || present <= 0)
        return std::nullopt;
    return 100.0 / (double(registered) / double(present));
}

FEventi::FEventi(QWidget* parent)
    : StatisticsScreen({.name = QStringLiteral("FEventi"),
                        .title = QStringLiteral("Presenza agli eventi"),
                        .printButtons = false,
                        .container = false,
                        .closeTop = 104,
                        .filter = QStringLiteral("File di testo|*.txt"),
                        .chartFontDivisor = 1.2,
                        .text = QRect(160, 240, 625, 257),
                        .chartPlace = QRect(160, 240, 625, 257)},
                       parent)
{
    addControls({pixels(K::Label, "Label1", {}, 160, 8, 68, 13, QStringLiteral("Elenco eventi:")),
                 pixels(K::Button, "FCommand3", {}, 648, 5, 137, 17, QStringLiteral("Seleziona tutto...")),
                 pixels(K::List, "ListView1", {}, 160, 24, 625, 169),
                 pixels(K::Button, "Command1", {}, 160, 200, 305, 17, QStringLiteral("Dettagli...")),
                 pixels(K::Button, "FCommand1", {}, 480, 200, 305, 17, QStringLiteral("Statistica presenze...")),
                 pixels(K::Label, "Label3", {}, 160, 224, 40, 13, QStringLiteral("Risultati:")),
                 pixels(K::Button, "FCommand2", {}, 160, 504, 625, 17, QStringLiteral("Visualizza grafico..."))});
    // Several events can be selected at once; both reports cover whatever is selected when their
    // button is clicked.
    list()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chart()->setMarksVisible(false);
    // The chart and the report box share the same rectangle, so the chart starts hidden to leave
    // the text readable.
    chart()->hide();
    chart()->raise(); // lies over the report box while shown
    findChild<QWidget*>(QStringLiteral("FCommand2"))->setEnabled(false);
    // The handler is captured by value because the lambda outlives this call.
    const auto click = [this](const char* name, void (FEventi::*handler)()) {
        BRT2Base::onClick(this, name, [this, handler] { (this->*handler)(); });
    };
    click("FCommand3", &FEventi::FCommand3_Click);
    click("Command1", &FEventi::Command1_Click);
    click("FCommand1", &FEventi::FCommand1_Click);
    click("FCommand2", &FEventi::FCommand2_Click);
}

plat::ListView* FEventi::list() const
{
    return findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

// The list and its identifiers are read once, in the same order (start
// date, then ID for events starting together).
void FEventi::Form_Load()
{
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    // Events that cannot be read (another workstation holding the
    // database) fail the opening, the connection with them: never an
    // empty list that reads as none held, nor rows without their events.
    const bool read = plat::readOrTell([&] {
        db().Connect();
        // Headed as the statement spells the columns.
        db().Execute(QStringLiteral("Select Descrizione as Descrizione, Luogo as Luogo, [Data inizio] as [Data inizio], "
                                    "[Data fine] as [Data fine] from calendarioeventi order by [Data inizio], ID;"),
                     true);
        db().RetriveData(list(), QVariant(1.0), QVariant(double(db().ResultRows())));
        // This order by must stay identical to the one above: row i of the list and m_ids[i] are
        // paired by position alone, and ID settles events with the same start date.
        for (const QStringList& row : db().ReadAll(QStringLiteral("select ID from calendarioeventi order by [Data inizio], ID;")))
            m_ids << row.value(0);
    }, true);
    // A read may fail after the list is filled but before the identifiers are complete, so both
    // are emptied together to keep the pairing.
    if (!read) {
        list()->clearItems();
        m_ids.clear();
    }
    loadFrame();
}

// List positions count from 1 in isItemSelected but from 0 in m_ids, hence i + 1 beside i.
QStringList FEventi::selectedIds() const
{
    QStringList ids;
    for (int i = 0; i < list()->itemCount(); ++i)
        if (list()->isItemSelected(i + 1))
            ids << m_ids.value(i);
    return ids;
}

// Builds the inside of an SQL in (...) list, such as '4','7', with each identifier escaped. No
// identifiers give an empty string, so both callers skip their query when nothing is selected.
QString FEventi::idList(const QStringList& ids)
{
    QStringList quoted;
    for (const QString& id : ids)
        quoted << QLatin1Char('\'') + Datovia::DataAccess::quote(id) + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

void FEventi::FCommand3_Click()
{
    list()->selectAll();
}

// Most of the events: their participants are walked whole, not looked
// up event by event.
QString FEventi::participants(const QStringList& ids) const
{
    // The switch comes at a tenth of the listed events: with 30 events, 3 selected give 30 >= 30
    // and a walk of the whole table, while 2 give 20 and leave the engine free to use an index.
    return ids.size() * 10 >= m_ids.size() ? QStringLiteral("eventisoci not indexed") : QStringLiteral("eventisoci");
}

// A run the user stopped leaves the report and the chart empty.
void FEventi::Command1_Click()
{
    const QStringList ids = selectedIds();
    const bool whole = runLong(
        [&](ReportRun& run) {
            // Every selected event's participants in one pass, grouped by
            // event as they are read; each event's list is put in order by
            // surname as it is written (the engine would sort them all in
            // one step).
            QHash<QString, QList<Participant>> byEvent;
            if (!ids.isEmpty() && !run.attempt([&] {
                    // The rowid serves as the order of entry, which settles equal surnames.
                    Datovia::RowStream rows(db(), QStringLiteral("select IDE, Cognome, Nome, Presente, rowid from %2 "
                                                                 "where ide in (%1);")
                                                      .arg(idList(ids), participants(ids)));
                    while (run.read(rows))
                        for (qint64 r = 0; r < rows.count(); ++r) {
                            const Datovia::RowStream::Value surname = rows.value(r, 1);
                            // The hash is keyed by the text of IDE, which must match the
                            // identifier text in m_ids for the list walk below to find it. The
                            // surname is used twice: as text for the report and as raw bytes for
                            // the sort key.
                            byEvent[rows.text(r, 0)].append({rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                                                             surname.type == Datovia::RowStream::Value::Null,
                                                             nocaseKey(surname.bytes), rows.value(r, 4).integer});
                            if (!run.row())
                                return;
                        }
                }))
                return;
            // The return inside the read leaves only the attempt, so a stopped run has to be
            // caught here before any report is begun.
            if (run.stopped())
                return;
            run.phase(QStringLiteral("Preparazione del prospetto..."), ids.size());
            QString& text = run.text();
            text = kReportTitle;
            for (int i = 0; i < list()->itemCount() && !run.stopped(); ++i) {
                if (!list()->isItemSelected(i + 1))
                    continue;
                // Taking the list out of the hash frees each event's participants once they are
                // written. An event with none gives an empty list and is reported as 0 su: 0 (0%).
                QList<Participant> people = byEvent.take(m_ids.value(i));
                std::sort(people.begin(), people.end());
                text += padded(QStringLiteral("Cognome"), 30) + padded(QStringLiteral("Nome"), 30) +
                        padded(QStringLiteral("Presente"), 30) + kCrLf + kCrLf;
                qint64 present = 0;
                for (const Participant& p : people) {
                    text += reportRow({p.surname, p.name, p.present}, {30, 30});
                    // Counts the same text that is printed in the Presente column, so the total
                    // agrees with the rows above it.
                    if (p.present == QStringLiteral("Sì"))
                        ++present;
                    if (!run.row())
                        return;
                }
                // The share is passed on as computed, whereas the per-event report first rounds it
                // to one decimal.
                const auto share = attendance(people.size(), present);
                text += kCrLf + list()->itemText(i + 1, 0) + QStringLiteral(" del ") + list()->itemText(i + 1, 2) +
                        QStringLiteral(": totale partecipanti: ") + QString::number(present) +
                        QStringLiteral(" su: ") + QString::number(people.size()) +
                        (share ? QStringLiteral(" (") + plat::shownFigure(*share) + QStringLiteral("%)")
                               : QStringLiteral(" (0%)")) +
                        kCrLf + kCrLf + kCrLf + kCrLf;
                // The result can be ignored because the loop condition tests for a stop.
                run.row();
            }
        },
        QStringLiteral("eventisoci"));
    // The chart and its button are left as they were unless the run went through.
    if (!whole)
        return;
    chart()->hide();
    findChild<QWidget*>(QStringLiteral("FCommand2"))->setEnabled(false);
}

void FEventi::FCommand1_Click()
{
    const QStringList ids = selectedIds();
    const bool whole = runLong(
        [&](ReportRun& run) {
            // Registered and present per event, counted in one pass as the
            // rows are read (the engine would sort them all in one step).
            QHash<QString, std::pair<qint64, qint64>> counts;
            if (!ids.isEmpty() && !run.attempt([&] {
                    Datovia::RowStream rows(db(), QStringLiteral("select IDE, Presente <> 0 from %2 where ide in (%1);")
                                                      .arg(idList(ids), participants(ids)));
                    while (run.read(rows))
                        for (qint64 r = 0; r < rows.count(); ++r) {
                            // The first row of an event creates its pair with both counts at zero;
                            // the references then update the hash entry in place.
                            auto& [registered, present] = counts[rows.text(r, 0)];
                            ++registered;
                            if (rows.value(r, 1).integer != 0)
                                ++present;
                            if (!run.row())
                                return;
                        }
                }))
                return;
            if (run.stopped())
                return;
            run.phase(QStringLiteral("Preparazione del prospetto..."), ids.size());
            run.plot();
            QString& text = run.text();
            text = kReportTitle;
            double rates = 0;
            for (int i = 0; i < list()->itemCount(); ++i) {
                if (!list()->isItemSelected(i + 1))
                    continue;
                // An event without participants is not in the hash and yields two zeros, so it
                // still gets a line and a chart point.
                const auto [registered, present] = counts.value(m_ids.value(i));
                const auto share = attendance(registered, present);
                // Rates are readings, not amounts: halves go to the even digit.
                const double rate = share ? plat::roundHalfEven(*share * 10) / 10 : 0;
                rates += rate;
                const QString description = list()->itemText(i + 1, 0);
                // The value plotted is the number present, while the red of the colour grows with
                // the number registered: 12 give 252, and from 13 on the cap holds it at 255, the
                // highest value a colour channel accepts.
                run.addPoint(double(present), description, QColor(int(std::min<qint64>(255, 21 * registered)), 0, 0));
                text += kCrLf + description + QStringLiteral(" del ") + list()->itemText(i + 1, 2) +
                        QStringLiteral(" - totale partecipanti: ") + QString::number(present) +
                        QStringLiteral(" su: ") + QString::number(registered) +
                        (share ? QStringLiteral(" (") + plat::shownFigure(rate) + QStringLiteral("%)")
                               : QStringLiteral(" (0%)")) +
                        kCrLf;
                if (!run.row())
                    return;
            }
            // Averages the rounded rates with equal weight per event, whatever its size, and
            // events at 0 count too. Rates of 50 and 6.2 give 56.2 / 2 = 28.1. With no selection
            // the average is 0 instead of a division by zero.
            const double average = ids.isEmpty() ? 0 : rates / double(ids.size());
            text += kCrLf + QStringLiteral("Partecipazione media: ") +
                    plat::shownFigure(plat::roundHalfEven(average * 10) / 10) + QStringLiteral("%");
        },
        QStringLiteral("eventisoci"));
    // A run that did not complete leaves the button as it was, so it is never enabled for a
    // partial chart.
    if (whole)
        findChild<QWidget*>(QStringLiteral("FCommand2"))->setEnabled(true);
}

void FEventi::FCommand2_Click()
{
    // Each click toggles the chart over the report text. isHidden reads the chart's own hidden
    // flag, so the state of the parent window does not affect it.
    chart()->setVisible(chart()->isHidden());
}

void FEventi::resized()
{
    plat::ListView* view = list();
    view->beginRefill();
    // Divisors of the list width: at 625 pixels the columns get 250, 178, 89 and 89, or 606 in
    // all, which leaves a small margin on the right.
    const double parts[] = {2.5, 3.5, 7, 7};
    // The second test covers a list that has fewer than four headers when the resize arrives.
    for (int c = 0; c < 4 && c < view->columnHeaderCount(); ++c)
        view->setColumnHeaderWidth(c, int(view->width() / parts[c]));
    view->endRefill();
}

} // namespace BRT2Statistiche
