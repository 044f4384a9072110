#pragma once
// The partner pickers: collaborators (SelCollaboratori), affiliated shops
// (SelAffiliati) and service centres (SelAssistenza), the classes other
// screens create by name ("BRT2Base.SelezionaCollaboratori",
// "BRT2Base.SelezionaAffiliati", "BRT2Base.SelezionaAssistenza"). Their
// dialogs write the code and the names of the chosen row; the other
// properties return what the customer or supplier picker left.
#include "base/registries/PersonPickers.h"

namespace BRT2Base {

const PickerConfig& collaboratorPickerConfig(); // SelCollaboratori
const PickerConfig& affiliatePickerConfig();    // SelAffiliati
const PickerConfig& serviceCentrePickerConfig(); // SelAssistenza

// BRT2Base.SelezionaCollaboratori
class SelezionaCollaboratori : public FullPersonPicker {
    Q_OBJECT
public:
    using FullPersonPicker::FullPersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return collaboratorPickerConfig(); }
};

// BRT2Base.SelezionaAffiliati
class SelezionaAffiliati : public FullPersonPicker {
    Q_OBJECT
public:
    using FullPersonPicker::FullPersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return affiliatePickerConfig(); }
};

// BRT2Base.SelezionaAssistenza
class SelezionaAssistenza : public FullPersonPicker {
    Q_OBJECT
public:
    using FullPersonPicker::FullPersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return serviceCentrePickerConfig(); }
};

} // namespace BRT2Base
