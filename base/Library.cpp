// The classes other libraries and the host create by name ("BRT2Base.X"),
// and the screens the host offers in its menu.
#include "base/articles/ArticlePicker.h"
#include "base/articles/PriceListModule.h"
#include "base/documents/Fatture.h"
#include "base/partners/PartnerPickers.h"
#include "base/partners/PartnerRegistries.h"
#include "base/printing/LabelDialog.h"
#include "base/printing/PrintModules.h"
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
                        plat::exportClass<BRT2Base::Collaboratori>("Collaboratori"),
                        plat::exportClass<BRT2Base::Affiliato>("Affiliato"),
                        plat::exportClass<BRT2Base::Assistenza>("Assistenza"),
                        plat::exportClass<BRT2Base::SelezionaCollaboratori>("SelezionaCollaboratori"),
                        plat::exportClass<BRT2Base::SelezionaAffiliati>("SelezionaAffiliati"),
                        plat::exportClass<BRT2Base::SelezionaAssistenza>("SelezionaAssistenza"),
                        plat::exportClass<BRT2Base::Listini>("Listini"),
                        plat::exportClass<BRT2Base::SelezionaArticoli>("SelezionaArticoli"),
                        plat::exportClass<BRT2Base::CartaIntestata>("CartaIntestata"),
                        plat::exportClass<BRT2Base::GestioneStampe>("GestioneStampe"),
                        plat::exportClass<BRT2Base::EtichetteBeni>("EtichetteBeni"),
                        plat::exportClass<BRT2Base::Fatture>("Fatture"))

BRONTESA_EXPORT_MODULES({"Azienda", "Anagrafiche/Azienda"}, {"Clienti", "Anagrafiche/Clienti"},
                        {"Fornitori", "Anagrafiche/Fornitori"}, {"Collaboratori", "Anagrafiche/Collaboratori"},
                        {"Affiliato", "Anagrafiche/Negozi affiliati"},
                        {"Assistenza", "Anagrafiche/Centri assistenza"}, {"Listini", "Magazzino/Listini"},
                        {"CartaIntestata", "Stampa/Carta intestata"}, {"Fatture", "Documenti/Fatture", "Fattura"},
                        {"Fatture", "Documenti/DDT", "DDT"}, {"Fatture", "Documenti/Preventivi", "Preventivo"},
                        {"Fatture", "Documenti/Fatture proforma", "Fattura proforma"},
                        {"Fatture", "Documenti/Ricevute fiscali", "Ricevuta fiscale"},
                        {"Fatture", "Documenti/Ordini a fornitore", "Ordine a fornitore"})
