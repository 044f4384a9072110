#pragma once
// "Ricevuta di versamento" (RVersamento): the incoming movements of one
// account over a period; the one chosen is printed as a receipt with its
// amount in figures and in words. Nothing typed here is stored. One
// screen per process.
#include "functions/cash/AccountScreen.h"

#include <QPointer>

namespace BRT2Funzioni {

class DepositReceipt : public AccountScreen {
    Q_OBJECT
public:
    explicit DepositReceipt(QWidget* parent = nullptr);

private:
    QString movementFilter(const QString& from, const QString& to, const QString& account,
                           const QString& kind) const override;
    void afterBook() override;
    void BtnStampa_Click() override;
};

// The amount line of a receipt: "€ 1.234,56 (milleduecentotrentaquattro/56)".
QString receiptAmount(double amount);

// The receipt report (DataReport3) as drawn, over Tmp; the withdrawal
// certificate shows it with its own captions.
std::unique_ptr<plat::DataReport> receiptReport();

DepositReceipt* RVersamento(bool load = true);
// Tests only: destroys the loaded receipt screen.
void resetDepositReceipt();

} // namespace BRT2Funzioni
