#pragma once
// The person-registry screen: a button column, and a tab strip with the
// list ("Elenco", 500 rows a page, sortable, filterable) and the card
// ("Scheda") of one person; new, edit, save, cancel, delete, the nation
// picker, links, picture, printed list and labels. One class for every
// person registry; what differs is its PersonRegistryConfig.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/IdList.h"
#include "base/shared/RegistryScreen.h"

#include <QVariant>
#include <memory>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Base {

class PersonRegistry : public RegistryScreen {
    Q_OBJECT
public:
    explicit PersonRegistry(const PersonRegistryConfig& config, QWidget* parent = nullptr);
    ~PersonRegistry() override;

    const PersonRegistryConfig& config() const { return m_cfg; }

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    // The screen's public routines.
    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(const QVariant& IDCodice);
    void LockText();
    void UnLockText();

    // Text of a card control ("Nome", "TxtGruppo"...), as the label
    // preview reads it.
    QString fieldText(const QString& control) const;

    QString listTail() const { return m_tail; }

private:
    // Handlers, named after control and event.
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void BtnChiudi_Click();
    void Command3_Click();
    void Command4_Click();
    void BtnSeleziona1_Click();
    void BtnImg_Click();
    void FCommand1_Click();
    void Label14_Click();
    void Label15_Click();
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    QString listStatement() const override { return m_cfg.listColumns + orderedById(m_tail); }
    void Cont1_Resize() override;
    void afterResize() override { sizeColumns(); }

    void build();
    void listPage(QVariant& Start, QVariant& Length);
    void setEditButtons(bool editing);
    void sizeColumns();
    QString proposeCode(bool* stored = nullptr);
    // Raises when the check cannot run.
    bool codeTaken(const QString& code, bool withId);
    bool insertRecord();
    bool updateRecord();
    void reloadAfterSave(const QString& code);
    QString sqlText(const QString& control);

    const PersonRegistryConfig& m_cfg;
    std::unique_ptr<Datovia::DbRecordset> m_work;
    QString m_tail;
    bool m_newRecord = false;
    QString m_oldCode;
    bool m_loaded = false;
};

} // namespace BRT2Base
