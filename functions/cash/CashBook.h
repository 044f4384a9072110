#pragma once
// "Libro cassa" (LCassa): the movements of one bank account or cash desk
// over a period, the totals in and out, and the book printed under the
// company's heading. It reads and never writes. One screen per process.
#include "functions/cash/AccountScreen.h"

#include <QPointer>

namespace BRT2Funzioni {

class CashBook : public AccountScreen {
    Q_OBJECT
public:
    explicit CashBook(QWidget* parent = nullptr);

private:
    QString movementFilter(const QString& from, const QString& to, const QString& account,
                           const QString& kind) const override;
    void afterBook() override;
    void BtnStampa_Click() override;
};

// The cash book report (DataReport2) as drawn, over Tmp.
std::unique_ptr<plat::DataReport> cashBookReport();

// The library's cash book; load: create and load it when not loaded.
CashBook* LCassa(bool load = true);
// Tests only: destroys the loaded cash book.
void resetCashBook();

} // namespace BRT2Funzioni
