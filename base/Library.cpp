// The classes other libraries and the host create by name ("BRT2Base.X"),
// and the screens the host offers in its menu.
#include "base/registries/Modules.h"
#include "platform/Factory.h"

BRONTESA_EXPORT_CLASSES(plat::exportClass<BRT2Base::Azienda>("Azienda"),
                        plat::exportClass<BRT2Base::Clienti>("Clienti"))

BRONTESA_EXPORT_MODULES({"Azienda", "Anagrafiche/Azienda"}, {"Clienti", "Anagrafiche/Clienti"})
