#pragma once
// "Inventario" (FInventario): every article with its stock valued at its
// base cost, the total value, a filter, the clicked article's stock
// figures beside the gauge, and the list on the printer. It only reads.
#include "base/warehouse/StockListScreen.h"

namespace BRT2Base {

class Inventory : public StockListScreen {
    Q_OBJECT
public:
    explicit Inventory(QWidget* parent = nullptr);

    void Form_Load();
    // The list and its total; one that could not be read is told and the
    // total left blank, or during the opening fails it.
    void GetList(bool opening = false);
    QString listTail() const { return m_tail; }

private:
    QString recordSql() const override;
    void afterResize() override;
    QString listSql() const;
    void BtnCerca_Click();
    void Command1_Click();

    QString m_tail;
};

} // namespace BRT2Base
