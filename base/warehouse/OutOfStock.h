#pragma once
// "Articoli fuori scorta" (AFScorta): the articles whose stock lies below
// the minimum, below the reorder level, or above the maximum, one tab
// each; a row's stock figures beside the gauge, and the tab's list on the
// printer. It only reads.
#include <QList>
#include <QWidget>
#include <memory>

namespace Datovia {
class DataAccess;
}

namespace BRT2Base {

class StockGauge;

class OutOfStock : public QWidget {
    Q_OBJECT
public:
    explicit OutOfStock(QWidget* parent = nullptr);
    ~OutOfStock() override;

    void Form_Load();
    void GetList();
    void GetRecord();
    void LockText();

    qint64 currentId() const { return m_current; }
    // The condition of a tab (1 to 3).
    static QString condition(int tab);

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void TabStrip1_Click();
    void ListView1_ItemClick();
    void Command1_Click();
    int tab() const;

    std::unique_ptr<Datovia::DataAccess> m_db;
    StockGauge* m_gauge = nullptr;
    QList<qint64> m_ids; // list row i at i - 1
    qint64 m_current = 0;
};

} // namespace BRT2Base
