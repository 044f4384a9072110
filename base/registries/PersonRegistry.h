#pragma once
// The person-registry screen: a button column, and a tab strip with the
// list ("Elenco", 500 rows a page, sortable, filterable) and the card
// ("Scheda") of one person; new, edit, save, cancel, delete, the nation
// picker, links, picture, printed list and labels. One class for every
// person registry; what differs is its PersonRegistryConfig.
#include "base/registries/PersonRegistryConfig.h"

#include <QVariant>
#include <QWidget>
#include <memory>

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace BRT2Base {

class PersonRegistry : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPage = 500;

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

    bool editing() const;
    int pageOffset() const { return m_pageOffset; }
    QString listTail() const { return m_tail; }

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
    QWidget* ctl(const QString& name) const;
    void setEnabled(const QString& name, bool on);
    bool isOn(const QString& name) const;
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    void selectTab(int index);
    int selectedTab() const;
    QString selectedCode() const;
    void showSelectedCard();
    void setEditButtons(bool editing);
    void sizeColumns();
    void paintPictures();
    QString proposeCode();
    // Raises when the check cannot run.
    bool codeTaken(const QString& code, bool withId);
    bool insertRecord();
    bool updateRecord();
    void reloadAfterSave();
    QString sqlText(const QString& control);

    const PersonRegistryConfig& m_cfg;
    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::DbRecordset> m_work;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    int m_pageOffset = 0;
    QString m_tail;
    bool m_tile = false;
    bool m_newRecord = false;
    QString m_oldCode;
    bool m_loaded = false;
};

} // namespace BRT2Base
