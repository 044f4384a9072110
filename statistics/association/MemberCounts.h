#pragma once
// "Statistica soci" (FTei): the members whose membership runs until today
// or later and those whose ended before, the card holders and the others,
// counted by the database. No chart and no print buttons.
#include "statistics/frame/StatisticsScreen.h"

namespace BRT2Statistiche {

class FTei : public StatisticsScreen {
    Q_OBJECT
public:
    explicit FTei(QWidget* parent = nullptr);
    void Form_Load() override;
    // "Esegui...".
    void Command1_Click();
};

} // namespace BRT2Statistiche
