#pragma once
// "Operazioni cassa" (OCassa): the movements of the bank accounts and cash
// desks, listed 500 at a time on "Elenco", one on "Scheda". Money in,
// money out and transfers; a transfer is written as two rows, one leaving
// the first account and one entering the second, in one transaction.
// Every Main opens a screen of its own.
#include "base/shared/RegistryScreen.h"
#include "framework/records/RowSnapshot.h"

#include <QVariant>
#include <memory>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Funzioni {

class CashScreen : public BRT2Base::RegistryScreen {
    Q_OBJECT
public:
    explicit CashScreen(QWidget* parent = nullptr);
    ~CashScreen() override;

    // Connects and shows the card of the first movement; a failed
    // connection throws.
    void Form_Load();

    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(const QVariant& ID);
    void LockText(bool Mode);

    QString listTail() const { return m_tail; }
    // The ID of the list row (1-based), 0 when there is none.
    qint64 rowId(int row) const;
    // The movement on the card (0: none).
    qint64 cardId() const { return m_cardId; }

private:
    void build();
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void FCombo_Click();
    void TxtSelConto2_Click();
    void TxtSelFornitore_Click();
    void pickAccount(bool second);
    void pickCounterparty();
    void TxtImporto_Validate();
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    void afterResize() override;
    qint64 listRowId(int row) const override { return rowId(row); }
    QString listSql() const;
    void setEditState(bool edit);
    // Before a save: each account the movement needs is chosen, of the
    // kind beside it; else the user is told which one, and nothing is
    // written.
    bool accountsChosen();
    bool saveCard();
    void fillBudget(const QString& operation);
    QString comboText(const char* name) const;
    void selectEntry(const char* name, const QString& text);
    // Selects the first kind in the kind combo name when it shows none.
    void kindChosen(const char* name);

    std::unique_ptr<Datovia::DbRecordset> m_ids;
    QString m_tail;
    bool m_newRecord = false;
    qint64 m_editId = 0;
    qint64 m_cardId = 0;
    // The movement the card shows, as stored when it was loaded.
    Datovia::RowSnapshot m_loaded;
    // The kind ("Banca", "Cassa") each account text was picked or stored
    // as: the first account and the second.
    QString m_accountKind[2];
};

} // namespace BRT2Funzioni
