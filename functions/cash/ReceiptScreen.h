#pragma once
// The two receipts of a movement: "Ricevuta di versamento" (RVersamento)
// lists the incoming movements of one account over a period, "Attestazione
// di prelievo" (APrelievo) the outgoing ones; the one chosen is printed on
// the receipt report with its amount in figures and in words. Nothing
// typed here is stored. One screen of each per process.
#include "functions/cash/AccountScreen.h"

#include <QPointer>

namespace BRT2Funzioni {

// What tells the two screens apart.
struct ReceiptKind {
    const char* screenName;
    const char* title;
    const char* operation;   // the movements listed
    const char* numberLabel; // on the screen and the report
    const char* personLabel;
};
const ReceiptKind& depositKind();
const ReceiptKind& withdrawalKind();

class ReceiptScreen : public AccountScreen {
    Q_OBJECT
public:
    explicit ReceiptScreen(const ReceiptKind& kind, QWidget* parent = nullptr);

private:
    QString movementFilter(const QString& from, const QString& to, const QString& account,
                           const QString& kind) const override;
    void afterBook() override;
    void BtnStampa_Click() override;

    const ReceiptKind& m_kind;
};

// The amount line of a receipt: "€ 1.234,56 (milleduecentotrentaquattro/56)".
QString receiptAmount(double amount);

// The receipt report (DataReport3) as drawn, over Tmp.
std::unique_ptr<plat::DataReport> receiptReport();

ReceiptScreen* RVersamento(bool load = true);
ReceiptScreen* APrelievo(bool load = true);
// Tests only: destroys the loaded receipt screens.
void resetReceiptScreens();

} // namespace BRT2Funzioni
