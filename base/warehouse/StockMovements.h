#pragma once
// The stock movement register (FMagazzinoC, "Carico / Scarico magazzino"):
// the movements on "Elenco" (500 a page, grouped by article), one movement
// on "Scheda". A new movement is entered on the card and saved together
// with the article's new stock; a saved movement is never changed, only
// deleted (which leaves the stock as it is).
#include "base/shared/RegistryScreen.h"

#include <QList>
#include <QString>
#include <optional>

namespace BRT2Base {

class StockGauge;

class StockMovements : public RegistryScreen {
    Q_OBJECT
public:
    explicit StockMovements(QWidget* parent = nullptr);
    ~StockMovements() override;

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    // One page of the list from row Start (1-based).
    void GetList(qint64 Start);
    void GetRecord();
    void LockText();
    void UnLockText();
    void UpdateGraph();

    // The movement the card shows and "Elimina" deletes; 0 for none.
    qint64 currentId() const { return m_current; }

private:
    void BtnNuovo_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnChiudi_Click();
    void FCommand1_Click();
    void TxtCausale_Click();
    void Command5_Click();
    void CodiceArticolo_Change();
    void ListView2_ItemClick();
    void Quantita_Change();
    void Quantita_Validate();
    // Whether the quantity of an unload stays within stock; if not, says
    // so (and puts the focus in the box when asked).
    bool unloadWithinStock(const QString& stock, bool focus);

    void showCard() override;
    void showFirstPage() override;
    void loadPage(QVariant& Start, QVariant&) override { GetList(Start.toLongLong()); }
    qint64 listRowId(int row) const override { return row >= 1 && row <= m_ids.size() ? m_ids.at(row - 1) : -1; }
    void afterResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void build();
    void loadCauses();
    void setBrowse(bool browse);
    void selectionChanged();
    // The price lists holding code, priced on the card's cost.
    void fillPriceLists(const QString& code);
    // The VAT, the totals and the price with VAT from the net price (the
    // chosen list's, or the movement's as stored) and the card's rate and
    // quantity.
    void showPrices(std::optional<double> net);
    // Cap and stock arithmetic after a change of cause, quantity or article.
    void recomputeStock(const QString& capStock);
    // Writes the card and the article's stock in one transaction; the new
    // movement's ID, or 0 when refused or failed.
    qint64 saveMovement();
    // Shows the page holding the movement id, its row selected.
    void showMovement(qint64 id);
    QString rowId(int index) const;

    QList<qint64> m_ids; // the page's IDs, list row i at i - 1
    qint64 m_current = 0;
    qint64 m_total = 0;
    QString m_giacenzaIniziale;
    QString m_giacenzaArticolo = QStringLiteral("0");
    bool m_digitazione = false;
    bool m_inQuantity = false;
    StockGauge* m_gauge = nullptr;
};

} // namespace BRT2Base
