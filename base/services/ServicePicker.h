#pragma once
// The service picker: the class the document lines create by name
// ("BRT2Base.SelezionaPrestazioni") and its dialog SelTariffe, the
// library's priced picker over the services and the tariffs. Confirming
// copies the service into the selection record, priced by the chosen
// tariff (markup and discount both taken of the hourly cost), with the
// unit "Ore"; "Annulla" empties the code only.
#include "base/articles/ArticlePicker.h"

namespace BRT2Base {

const PickerConfig& servicePickerConfig(); // SelTariffe

// BRT2Base.SelezionaPrestazioni: the slots and VListino of the priced
// pickers; Costo returns the cost slot, which only the article picker
// writes.
class SelezionaPrestazioni : public PricedPickerClass {
    Q_OBJECT
public:
    explicit SelezionaPrestazioni(QObject* parent = nullptr);

    // Kept first in the member order; nothing calls it, and it does
    // nothing (the picker has no screen of its own to hand over).
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
    // True when the user confirmed a service.
    Q_INVOKABLE QVariant ShowSelectDialog();
};

} // namespace BRT2Base
