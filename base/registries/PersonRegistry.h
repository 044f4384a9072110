#pragma once
// The person-registry screen: a button column, and a tab strip with the
// list ("Elenco", 500 rows a page, sortable, filterable) and the card
// ("Scheda") of one person; new, edit, save, cancel, delete, the nation
// picker, links, picture, printed list and labels. One class for every
// person registry; what differs is its PersonRegistryConfig.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/RegistryList.h"
#include "base/shared/RegistryScreen.h"

#include <QVariant>
#include <memory>

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace BRT2Base {

class PersonRegistry : public RegistryScreen {
    Q_OBJECT
public:
    static constexpr int kPage = kPageRows;

    explicit PersonRegistry(const PersonRegistryConfig& config, QWidget* parent = nullptr);
    ~PersonRegistry() override;

    const PersonRegistryConfig& config() const { return m_cfg; }

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    // The screen's public routines.
    void GetList(QVariant& Start, QVariant& Length) override;
    void GetRecord(const QVariant& IDCodice);
    void LockText();
    void UnLockText();

    bool editing() const;
    int pageOffset() const { return m_paging.offset; }
    QString listTail() const { return m_paging.tail; }

signals:
    // The screen has unloaded ("Chiudi" or the host).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handlers, named after control and event.
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void BtnChiudi_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void BtnSeleziona1_Click();
    void BtnImg_Click();
    void FCommand1_Click();
    void Label14_Click();
    void Label15_Click();
    void TabStrip1_Click();
    void ListView1_DblClick();
    void ListView1_ColumnClick(int column);
    void Cont1_Resize();
    void Cont2_Resize();

    void build();
    void listPage(QVariant& Start, QVariant& Length);
    void showSelectedCard();
    void setEditButtons(bool editing);
    void sizeColumns();
    void paintPictures();
    bool insertRecord();
    bool updateRecord();
    void reloadAfterSave();
    QString sqlText(const QString& control);

    const PersonRegistryConfig& m_cfg;
    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::DbRecordset> m_work;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;
    bool m_newRecord = false;
    QString m_oldCode;
    bool m_loaded = false;
};

} // namespace BRT2Base
