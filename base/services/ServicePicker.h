#pragma once
// The service picker: the class the document lines create by name
// ("BRT2Base.SelezionaPrestazioni") and its dialog SelTariffe, the
// library's priced picker over the services and the tariffs. Confirming
// copies the service into the selection record, priced by the chosen
// tariff (markup and discount both taken of the hourly cost), with the
// unit "Ore"; "Annulla" empties the code only.
#include "base/shared/PickerDialog.h"
#include "base/shared/SharedModule.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

const PickerConfig& servicePickerConfig(); // SelTariffe

// BRT2Base.SelezionaPrestazioni
class SelezionaPrestazioni : public QObject {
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
    using QObject::QObject;

    // Kept first in the member order; nothing calls it, and it does
    // nothing (the picker has no screen of its own to hand over).
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
    // True when the user confirmed a service.
    Q_INVOKABLE QVariant ShowSelectDialog();

    QString Codice() const { return SelectText(SelectResult().Codice); }
    QString Descrizione() const { return SelectText(SelectResult().Descrizione); }
    // The cost slot, which only the article picker writes.
    QString Costo() const { return SelectText(SelectResult().Costo); }
    QString Imponibile() const { return SelectText(SelectResult().Imponibile); }
    QString Iva() const { return SelectText(SelectResult().Iva); }
    QString Sconto() const { return SelectText(SelectResult().Sconto); }
    QString UM() const { return SelectText(SelectResult().UM); }
    QString Listino() const { return SelectText(SelectResult().Listino); }
    QString CodiceListino() const { return SelectText(SelectResult().CodiceListino); }
    // Loads the dialog when it is not loaded and shows or hides its combo
    // of tariffs for the next showing.
    void setVListino(const QVariant& visible);

private:
    QVariant noValue() const { return {}; }
};

} // namespace BRT2Base
