#pragma once
// "Libro cassa" (LCassa): the movements of one bank account or cash desk
// over a period, the totals in and out, and the book printed under the
// company's heading. It reads and never writes. One screen per process.
#include <QPointer>
#include <QWidget>
#include <memory>

namespace Datovia {
class DataAccess;
class DbRecordset;
} // namespace Datovia

namespace plat {
class DataReport;
class ListView;
} // namespace plat

namespace BRT2Funzioni {

class CashBook : public QWidget {
    Q_OBJECT
public:
    explicit CashBook(QWidget* parent = nullptr);
    ~CashBook() override;

    // Connects, fills the banks and shows the (empty) book of today; a
    // failed connection throws.
    void Form_Load();
    // Rebuilds the book from the kind, the account and the two dates.
    void Libro();
    // The book's rows as the last rebuild left them (what a print copies).
    const Datovia::DbRecordset& rows() const { return *m_rows; }

signals:
    void unloaded();

private:
    void build();
    void Conto_Click();
    void BtnStampa_Click();
    void sizeColumns();
    plat::ListView* list() const;
    QString comboText(const char* name) const;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::DbRecordset> m_rows;
    bool m_filling = false;
};

// The cash book report (DataReport2) as drawn, over Tmp.
std::unique_ptr<plat::DataReport> cashBookReport();

// The library's cash book; load: create and load it when not loaded.
CashBook* LCassa(bool load = true);
// Tests only: destroys the loaded cash book.
void resetCashBook();

} // namespace BRT2Funzioni
