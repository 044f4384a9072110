#pragma once
// The price-list screen: the lists on "Elenco" (500 a page), and on
// "Scheda" a list's code and description over the grid of every item
// with the list's markup and discount for it and the prices that follow.
// New, edit, save (the list and one row per item, in one transaction),
// cancel, delete. One class for every price-list screen; what differs is
// its PriceListConfig.
#include "base/articles/PriceListConfig.h"
#include "base/shared/RegistryScreen.h"

#include "platform/controls/StoredValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Base {

class PriceListScreen : public RegistryScreen {
    Q_OBJECT
public:
    explicit PriceListScreen(const PriceListConfig& config, QWidget* parent = nullptr);
    ~PriceListScreen() override;

    const PriceListConfig& config() const { return m_cfg; }

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    // The screen's public routines.
    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord();
    void LockText();
    void RefreshArticoli(bool Refresh);
    void PrezzoVendita();

    // The list shown or being edited ("" or "0": none).
    QString currentId() const { return m_currentId; }
    // The values of each grid row: markup, discount, net, VAT-inclusive.
    const QStringList& ricarichi() const { return m_ricarichi; }
    const QStringList& sconti() const { return m_sconti; }
    const QStringList& imponibili() const { return m_imponibili; }
    const QStringList& prezziFinali() const { return m_prezziFinali; }

private:
    // Handlers, named after control and event.
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnChiudi_Click();
    void Command1_Click();
    void Command2_Click();
    void showFirstPage() override;
    void showCard() override;
    void ListView1_ItemClick(int index);
    void ListView2_ItemClick(int index);
    // Selects the first item of the grid and shows it.
    void clickFirstItem();
    void Costo_Validate();
    void Ricarico_Validate();
    void Sconto_Validate();
    void Imponibile_Validate();
    void Prezzofinale_Validate();
    void Cont1_Resize() override;
    void afterResize() override;

    void build();
    void listPage(QVariant& Start, QVariant& Length);
    QString listStatement() const override;
    // Every row's markup, discount and prices, the row shown or not.
    QString beyondBoxes() const override;
    // Selects a row of the list and makes its list the current one.
    void selectList(int index);
    // The row of the list showing the list id; 0 when not on the page.
    int rowOfList(const QString& id) const;
    void setEditButtons(bool editing);
    void sizeColumns(const QString& list);
    QString proposeCode(bool* stored = nullptr);
    void percentValidate(const QString& box, QStringList& values);
    // Whether box shows the current row's value of column as loaded: a
    // save writes it back unread.
    bool showsLoaded(const QString& box, const QStringList& values, int column) const;
    // The literal a save writes for row n's value of column: as stored
    // while the row shows it as loaded, typed otherwise.
    QString rowLiteral(int n, const QStringList& values, int column) const;
    // Row n's value of column as a save stores it: as stored while the row
    // shows it as loaded, typed otherwise; none when it reads as no number.
    std::optional<double> rowFigure(int n, const QStringList& values, int column) const;
    // The same for the box showing the current row's value.
    std::optional<double> boxFigure(const QString& box, const QStringList& values, int column) const;
    // values' entries for the selected rows become value; those it
    // changes count as the user's.
    void setSelectedRows(QStringList& values, const QString& value);
    // A literal a row writes into a number column: a text that reads as a
    // number is written as that number; one that reads as none is refused
    // (ErrRefused), naming the item and the field.
    QString numberColumnLiteral(const QString& literal, const QString& item, int column) const;
    // What an item's prices come from: its cost and VAT rate as stored.
    struct ItemPricing {
        std::optional<double> cost;
        std::optional<double> vat;
    };
    // The items Where selects (the text after WHERE), by ID.
    QHash<qint64, ItemPricing> itemPricing(const QString& where);
    // Writes the list and its rows; false when refused or failed.
    enum class SaveOutcome { Saved, Taken, Changed, Failed };
    SaveOutcome saveList();
    QString listIdLiteral() const;
    // What a write must find unchanged: the list with this ID and every
    // row of it, as stored now (nothing when there is no such list).
    void takeList(Datovia::RowSnapshot& snapshot, qint64 id);
    void takeCode(Datovia::RowSnapshot& snapshot, const QString& code);
    // After a save: the page of the list holding the list saved, its row
    // selected and the list current; that page read again with readAgain
    // (a refresh), else only when it is not the page shown.
    void showSaved(QString saved, bool readAgain = false);
    bool showPending() override;

    const PriceListConfig& m_cfg;
    std::unique_ptr<Datovia::DbRecordset> m_ids;
    QString m_currentId;
    bool m_newRecord = false;
    QStringList m_ricarichi, m_sconti, m_imponibili, m_prezziFinali;
    // Each grid row's stored row (empty for an item the list had none
    // for), and the list's stored rows no grid row shows.
    QList<plat::StoredRow> m_storedRows;
    QList<QVariantList> m_unshownRows;
    // Grid rows (0-based) whose markup, discount or price the user
    // changed: an edited list writes a row for an item it had none for
    // only then.
    QSet<int> m_changedRows;
    // The clicked item's pricing; no cost when none was read.
    ItemPricing m_item;
    QString m_conflict; // why the last save found the stored list changed
};

} // namespace BRT2Base
