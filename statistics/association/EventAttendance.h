#pragma once
// "Presenza agli eventi" (FEventi; not the event calendar's screen of the
// functions library): the events in a multi-select list; for the chosen
// ones the participants with their attendance ("Dettagli...") or the
// attendance rate of each and the average ("Statistica presenze..."),
// whose numbers present the chart shows over the report box.
#include "statistics/frame/StatisticsScreen.h"

#include <optional>

namespace plat {
class ListView;
}

namespace BRT2Statistiche {

class FEventi : public StatisticsScreen {
    Q_OBJECT
public:
    explicit FEventi(QWidget* parent = nullptr);
    void Form_Load() override;

    void FCommand3_Click(); // "Seleziona tutto..."
    void Command1_Click();  // "Dettagli..."
    void FCommand1_Click(); // "Statistica presenze..."
    void FCommand2_Click(); // "Visualizza grafico..."

    // The identifiers of the selected rows, in list order.
    QStringList selectedIds() const;

protected:
    void resized() override;

private:
    plat::ListView* list() const;
    // "select ... where ide in (...)" over the selected events' identifiers.
    QString idList(const QStringList& ids);
    // The participants' table as the statement over those events reads it.
    QString participants(const QStringList& ids) const;

    QStringList m_ids; // row i of the list is m_ids[i - 1]
};

// The attendance percentage 100 / (n / p); none unless both are above 0.
std::optional<double> attendance(qint64 registered, qint64 present);

} // namespace BRT2Statistiche
