#pragma once
// The services registry (APrestazioni, "Anagrafica prestazioni"): the
// services on "Elenco" (500 a page, sortable, filterable) and on "Scheda"
// one service's code, description, hourly cost, VAT rate and notes, with
// its price under every tariff that holds it. New, edit, save, cancel,
// delete; the table is brought to its current form once when it loads.
#include "base/shared/RegistryScreen.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Base {

// The service card's boxes and the columns they are filled from.
const Datovia::CardColumns& serviceColumns();

class ServiceRegistry : public RegistryScreen {
    Q_OBJECT
public:
    explicit ServiceRegistry(QWidget* parent = nullptr);
    ~ServiceRegistry() override;

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    // The screen's public routines.
    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(const QVariant& IDCodice);
    void LockText();
    void UnLockText();
    void AggiornaListini();

    QString listTail() const { return m_tail; }
    // The VAT rates of the combo's entries, in the combo's order.
    const QStringList& rates() const { return m_list1; }

private:
    // Handlers, named after control and event.
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void BtnChiudi_Click();
    void Prezzo_Change();
    void Prezzo_Validate();
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    QString listStatement() const override;
    void Cont1_Resize() override;
    void afterResize() override;

    void build();
    void upgradeTable();
    void listPage(QVariant& Start, QVariant& Length);
    void loadRates();
    void setEditButtons(bool editing);
    // The tariff panel of a service not yet saved.
    void clearTariffPanel();
    // Writes the card; false when refused or failed.
    bool saveCard();
    QString rateText() const;

    std::unique_ptr<Datovia::DbRecordset> m_work;
    QStringList m_list1; // the hidden list beside the VAT combo
    QString m_tail;
    bool m_newRecord = false;
    QString m_keyCode;
    QString m_storedIva; // the card's rate as stored, when no entry shows it
};

} // namespace BRT2Base
