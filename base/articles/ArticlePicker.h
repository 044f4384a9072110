#pragma once
// The article picker: the class other screens create by name
// ("BRT2Base.SelezionaArticoli") and its dialog SelArticoli, the library's
// filtered picker with a combo of price lists. Confirming copies the
// article into the selection record and prices it by the chosen list;
// "Annulla" empties the code only. The service picker is the same dialog
// over services and tariffs: a PricedPicking of its own.
#include "base/articles/PriceListPricing.h"
#include "base/shared/PickerDialog.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

// How a priced picker prices its item: the lists it offers, the rows that
// hold each item's markup and discount, and the item's cost columns.
struct PricedPicking {
    QString listTable;       // "listini"
    QString rowTable;        // "ListiniArticoli"
    QStringList costColumns; // summed into the cost
    QString combo = QStringLiteral("FCombo1");
    bool writesCost = true;  // the cost slot takes the item's cost
};

// Adds the price-list combo (filled and its first entry selected on
// opening), the pricing on "Seleziona" and the empty code on "Annulla"
// to a picker's configuration.
PickerConfig pricedPicker(PickerConfig config, const PricedPicking& pricing);

// The code of a combo entry "(Cod. <code>) <description>": from the
// seventh character up to the first ")"; "" when there is none.
QString listCodeOf(const QString& entry);

// Shows a priced picker modally; true when the user confirmed a row. A
// dialog that setPickerComboVisible loaded is shown as it was left.
bool showPricedPicker(const PickerConfig& config);
// Loads the picker's dialog when it is not loaded and shows or hides its
// combo of lists for the next showing only.
void setPickerComboVisible(const PickerConfig& config, bool visible);
// Tests only: forgets the dialogs loaded for a next showing.
void resetLoadedPickers();

const PickerConfig& articlePickerConfig(); // SelArticoli

// What the priced pickers' classes share: the selection slots they
// return, in their published order, and the write-only VListino.
class PricedPickerClass : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Descrizione READ Descrizione)
    Q_PROPERTY(QString Costo READ Costo)
    Q_PROPERTY(QString Imponibile READ Imponibile)
    Q_PROPERTY(QString Iva READ Iva)
    Q_PROPERTY(QString Sconto READ Sconto)
    Q_PROPERTY(QString UM READ UM)
    Q_PROPERTY(QString Listino READ Listino)
    Q_PROPERTY(QString CodiceListino READ CodiceListino)
    // Write-only: reading it gives nothing.
    Q_PROPERTY(QVariant VListino READ noValue WRITE setVListino)
public:
    QString Codice() const { return SelectText(SelectResult().Codice); }
    QString Descrizione() const { return SelectText(SelectResult().Descrizione); }
    QString Costo() const { return SelectText(SelectResult().Costo); }
    QString Imponibile() const { return SelectText(SelectResult().Imponibile); }
    QString Iva() const { return SelectText(SelectResult().Iva); }
    QString Sconto() const { return SelectText(SelectResult().Sconto); }
    QString UM() const { return SelectText(SelectResult().UM); }
    QString Listino() const { return SelectText(SelectResult().Listino); }
    QString CodiceListino() const { return SelectText(SelectResult().CodiceListino); }
    // Loads the dialog when it is not loaded and shows or hides its combo
    // of lists for the next showing only.
    void setVListino(const QVariant& visible);

protected:
    PricedPickerClass(const PickerConfig& (*config)(), QObject* parent);
    // Shows the dialog; true when the user confirmed a row.
    bool show();

private:
    QVariant noValue() const { return {}; }
    const PickerConfig& (*m_config)();
};

// BRT2Base.SelezionaArticoli
class SelezionaArticoli : public PricedPickerClass {
    Q_OBJECT
    Q_PROPERTY(QString Scorta READ Scorta)
public:
    explicit SelezionaArticoli(QObject* parent = nullptr);

    // True when the user confirmed an article.
    Q_INVOKABLE QVariant ShowSelectDialog();
    QString Scorta() const { return SelectText(SelectResult().Scorta); }

    // Tests only: forgets a dialog loaded by VListino.
    static void resetLoaded();
};

} // namespace BRT2Base
