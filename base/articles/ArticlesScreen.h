#pragma once
// The articles registry (screen AArticoli, "Anagrafica articoli"): the
// list of articles ("Elenco", 500 rows a page), the card of one article
// ("Scheda": codes, supplier, group, description, costs, VAT rate, stock
// levels with their gauge, the article's prices in every price list) and
// its picture ("Immagine"); new, edit, save, cancel, delete, filter.
// One screen per process (ArticlesModule.h); it goes away when it
// unloads, and the next use loads a new one.
#include "base/shared/RegistryScreen.h"

#include <QVariant>
#include <memory>

class FText;

namespace Datovia {
class DataAccess;
class DbRecordset;
} // namespace Datovia

namespace BRT2Base {

class StockGauge;

class AArticoli : public RegistryScreen {
    Q_OBJECT
public:
    explicit AArticoli(QWidget* parent = nullptr);
    ~AArticoli() override;

    static constexpr int kPageRows = kPage;

    // The load; throws when the database or the first page fails.
    void Form_Load();
    bool isLoaded() const { return m_loaded; }

    // The screen's public routines.
    void GetRecord(const QVariant& IDCodice);
    void GetList(QVariant& Start, QVariant& Length);
    void LockText();
    void UnLockText();
    void AggiornaListini();

    // Text of a card control ("CABarre"), as the label sheets read it.
    QString fieldText(const QString& control) const { return text(control); }

    bool editing() const { return m_editing; }
    int listStart() const { return pageOffset(); }
    QString filterTail() const { return m_tail; }

    // The list's tail outlives the screen: a screen loaded again lists
    // with the tail the filter button last set (its caption back to
    // "Filtro non attivo").
    static QString& keptFilterTail();

    // The one-time widening of the description and marker column `Upg`
    // on a table that lacks it, as one transaction; false when it failed
    // (the table stays as it was and the next load tries again).
    static bool upgradeTable(Datovia::DataAccess& db);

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
    void Command4_Click();
    void Command5_Click();
    void FCommand1_Click();
    void TabStrip1_Click() override;
    void showFirstPage() override;
    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    QString listStatement() const override;
    void ListView1_DblClick() override;
    void afterResize() override;
    void unload() override;
    void ListView1_ColumnClick(int column);
    void Costo_Change();
    void Giacenza_LostFocus(FText* box);

    void build();
    // Each text box takes no more than its column keeps.
    void boundTextBoxes();
    void buildCard();
    void wire();
    void designState();
    void listPage(QVariant& Start, QVariant& Length);
    void showSelectedCard();
    void clearPicture();
    void clearUnreadCard() override;
    bool loadPicture(const QString& file);
    QString selectedCode() const;
    void setEditState(bool editing);
    void toBrowse();
    void sizeColumns();
    void fillCombos();
    void showNoPrices();
    QString vatRate() const;
    // Raises when the check cannot run.
    bool codeTaken(const QString& code);
    bool insertRecord();
    bool updateRecord();

    std::unique_ptr<Datovia::DbRecordset> m_work;
    StockGauge* m_gauge = nullptr;
    QString m_tail;
    bool m_editing = false;
    bool m_newRecord = false;
    QString m_oldCode;
    QString m_storedIva; // the card's rate as stored, when no item shows it
    bool m_loaded = false;
    // The card read again after its own save: a picture that does not
    // load was the user's choice just now, not news.
    bool m_quietPicture = false;
};

} // namespace BRT2Base
