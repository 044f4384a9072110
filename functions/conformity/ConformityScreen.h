#pragma once
// "Dichiarazione di conformità" (Form2): the register of declarations of
// conformity of electrical installations, listed by customer on "Elenco"
// and shown on "Scheda" as a card laid out like the paper form. The list
// row's text is the declaration's ID; no other copy of the page is kept.
// The card prints as the paper declaration; the legend of its notes can
// be shown over the card and printed instead.
#include "base/shared/RegistryScreen.h"
#include "framework/records/RowSnapshot.h"

#include <QVariant>

namespace BRT2Funzioni {

// A card field and its column, in table order.
struct DeclarationField {
    const char* column;
    const char* control;
    int maxLength; // 0: a check box
};
const QList<DeclarationField>& declarationFields();

// The legend of the declaration's notes, as shipped with the screen.
QString declarationLegend();

class ConformityScreen : public BRT2Base::RegistryScreen {
    Q_OBJECT
public:
    explicit ConformityScreen(QWidget* parent = nullptr);
    ~ConformityScreen() override;

    // Connects and fills the first page; a failure throws (no screen).
    void Form_Load();

    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(const QString& IDCodice);
    void LockText();
    void UnLockText();
    void StampaLegenda();

    QString listTail() const { return m_tail; }
    // The statement the last list fill ran.
    QString listSql() const { return m_listSql; }
    bool newRecord() const { return m_newRecord; }

private:
    void build();
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void Command3_Click();
    void FCommand1_Click();
    void printDeclaration();
    void hideLegend();
    bool saveCard();
    void setEditState(bool edit);
    void TabStrip1_Click() override;
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    void afterResize() override;
    // The list's first column is the declaration's ID.
    qint64 listRowId(int row) const override;
    QString currentListSql() const;
    // Whether the card still shows the stored declaration; when not, the
    // user is told and the card shows it as stored.
    bool cardCurrent();
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QString cardValue(const DeclarationField& f) const;

    QString m_tail;
    QString m_listSql;
    QString m_legendCopy;
    bool m_newRecord = false;
    qint64 m_savedId = 0;
    // The declaration the card shows, as stored when it was loaded.
    Datovia::RowSnapshot m_loaded;
};

} // namespace BRT2Funzioni
