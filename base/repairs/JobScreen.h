#pragma once
// The job register "Gestione lavori": repair jobs listed in code order,
// 500 a page, and one job on the card with its state ("Da iniziare",
// "In lavorazione", "Chiusa"), customer, collaborator and amounts; the
// total and the net amount follow the amount of the work, the markup,
// the expenses and the deposit. "Stampa scheda..." prints the card.
#include "base/repairs/RepairRegister.h"

namespace BRT2Base {

const RepairRegisterConfig& jobConfig();

class FMagazzinoS : public RepairRegister {
    Q_OBJECT
public:
    static inline const QStringList kStates = {QStringLiteral("Da iniziare"), QStringLiteral("In lavorazione"),
                                               QStringLiteral("Chiusa")};

    explicit FMagazzinoS(QWidget* parent = nullptr);
    ~FMagazzinoS() override;

    void CalcTot();
    // The state the card shows: the caption of the disabled state button.
    QString stateText() const;

private:
    void sizeColumns() override;
    void beforeRecord() override;
    void afterRecord(const Datovia::DbRecordset& row) override;
    void newDefaults() override;
    QList<QPair<QString, QString>> extraValues() override;
    bool workedOut(const QString& control) const override;
    void setEditState(bool edit) override;

    void ListView1_ItemClick(int index);
    void FCommand1_Click();
    void FCommand2_Click();
    void stateClick(const QString& button);
    void FCommand6_Click();
    void amountValidate(const QString& box);
    // "(Cod.<code>) " and the company name, or name and surname.
    static QString partyText(QObject* picker);
    // The state shown when the job was loaded.
    QString m_loadedState;
};

} // namespace BRT2Base
