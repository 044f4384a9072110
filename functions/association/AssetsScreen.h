#pragma once
// "Anagrafica beni" (FBeni): the association's assets, 500 a page on
// "Elenco", one on "Scheda": a code proposed as "BE" and five digits and
// kept unique, a description, the member it is entrusted to (picked from
// the members), its value, category and notes. Prints the whole register
// as a report. One screen per process.
#include "base/shared/RegistryScreen.h"
#include "framework/records/RowSnapshot.h"

#include <QVariant>

namespace plat {
class DataReport;
}

namespace BRT2Funzioni {

// The register's report: one block of five labelled lines per asset of
// Tmp, a grey band between assets.
std::unique_ptr<plat::DataReport> assetsReport();

class AssetsScreen : public BRT2Base::RegistryScreen {
    Q_OBJECT
public:
    explicit AssetsScreen(QWidget* parent = nullptr);
    ~AssetsScreen() override;

    void Form_Load();
    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(qint64 ID);
    void LockText(bool Mode);

    QString filterTail() const { return m_tail; }
    bool newRecord() const { return m_newRecord; }

private:
    void build();
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void FCommand2_Click();
    void SelSoci_Click();
    bool saveAsset();
    void setEditState(bool edit);
    void reloadFirst();
    QString listSql() const;
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void afterResize() override;

    QString m_tail;
    bool m_newRecord = false;
    qint64 m_cardId = 0;
    qint64 m_editId = 0;
    // The asset the card shows, as stored when it was loaded.
    Datovia::RowSnapshot m_loaded;
};

} // namespace BRT2Funzioni
