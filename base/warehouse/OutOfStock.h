#pragma once
// "Articoli fuori scorta" (AFScorta): the articles whose stock lies below
// the minimum, below the reorder level, or above the maximum, one tab
// each; a row's stock figures beside the gauge, and the tab's list on the
// printer. It only reads.
#include "base/warehouse/StockListScreen.h"

namespace BRT2Base {

class OutOfStock : public StockListScreen {
    Q_OBJECT
public:
    explicit OutOfStock(QWidget* parent = nullptr);

    void Form_Load();
    void GetList();

    // The condition of a tab (1 to 3).
    static QString condition(int tab);

private:
    QString recordSql() const override;
    void afterResize() override;
    void TabStrip1_Click();
    void Command1_Click();
    int tab() const;
};

} // namespace BRT2Base
