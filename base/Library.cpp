// The classes other libraries and the host create by name ("BRT2Base.X"),
// and the screens the host offers in its menu.
#include "base/articles/ArticlesModule.h"
#include "base/registries/Modules.h"
#include "base/registries/PersonPickers.h"
#include "base/registries/Suppliers.h"
#include "platform/Factory.h"

BRONTESA_EXPORT_CLASSES(plat::exportClass<BRT2Base::Azienda>("Azienda"),
                        plat::exportClass<BRT2Base::Clienti>("Clienti"),
                        plat::exportClass<BRT2Base::Fornitori>("Fornitori"),
                        plat::exportClass<BRT2Base::SelezionaClienti>("SelezionaClienti"),
                        plat::exportClass<BRT2Base::SelezionaFornitori>("SelezionaFornitori"),
                        plat::exportClass<BRT2Base::SelezionaSoci>("SelezionaSoci"),
                        plat::exportClass<BRT2Base::Articoli>("Articoli"))

BRONTESA_EXPORT_MODULES({"Azienda", "Anagrafiche/Azienda"}, {"Clienti", "Anagrafiche/Clienti"},
                        {"Fornitori", "Anagrafiche/Fornitori"}, {"Articoli", "Magazzino/Articoli"})
