// The classes other libraries and the host create by name ("BRT2Base.X"),
// and the screens the host offers in its menu. One entry a line, grouped by
// folder, so that each folder's additions stay apart.
#include "base/articles/ArticlePicker.h"
#include "base/articles/ArticlesModule.h"
#include "base/articles/PriceListModule.h"
#include "base/documents/Fatture.h"
#include "base/partners/PartnerPickers.h"
#include "base/partners/PartnerRegistries.h"
#include "base/printing/LabelDialog.h"
#include "base/printing/PrintModules.h"
#include "base/registries/Modules.h"
#include "base/registries/PersonPickers.h"
#include "base/registries/Suppliers.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/services/ServicePicker.h"
#include "base/warehouse/WarehouseModules.h"
#include "platform/objects/Factory.h"

// Publishes this library's classes under text names and lists the screens of the host's menu. The
// second list refers to the first by string alone, so the compiler does not catch a misspelt name,
// and renaming a class means changing both lists. Its second string gives the menu path, group
// before the slash and entry after it. One class can serve several entries: "Fatture" stands six
// times, each with a third string naming a document kind, and the "Documenti/DDT" entry names
// "Fatture" too, not the class "DDT". The pickers are exported without a menu entry.
BRONTESA_EXPORT_CLASSES(
    // registries
    plat::exportClass<BRT2Base::Azienda>("Azienda"),
    plat::exportClass<BRT2Base::Clienti>("Clienti"),
    plat::exportClass<BRT2Base::Fornitori>("Fornitori"),
    plat::exportClass<BRT2Base::SelezionaClienti>("SelezionaClienti"),
    plat::exportClass<BRT2Base::SelezionaFornitori>("SelezionaFornitori"),
    plat::exportClass<BRT2Base::SelezionaSoci>("SelezionaSoci"),

    // partners
    plat::exportClass<BRT2Base::Collaboratori>("Collaboratori"),
    plat::exportClass<BRT2Base::Affiliato>("Affiliato"),
    plat::exportClass<BRT2Base::Assistenza>("Assistenza"),
    plat::exportClass<BRT2Base::SelezionaCollaboratori>("SelezionaCollaboratori"),
    plat::exportClass<BRT2Base::SelezionaAffiliati>("SelezionaAffiliati"),
    plat::exportClass<BRT2Base::SelezionaAssistenza>("SelezionaAssistenza"),

    // articles
    plat::exportClass<BRT2Base::Articoli>("Articoli"),
    plat::exportClass<BRT2Base::Listini>("Listini"),
    plat::exportClass<BRT2Base::SelezionaArticoli>("SelezionaArticoli"),

    // services
    plat::exportClass<BRT2Base::Prestazioni>("Prestazioni"),
    plat::exportClass<BRT2Base::Tariffe>("Tariffe"),
    plat::exportClass<BRT2Base::SelezionaPrestazioni>("SelezionaPrestazioni"),

    // printing
    plat::exportClass<BRT2Base::CartaIntestata>("CartaIntestata"),
    plat::exportClass<BRT2Base::GestioneStampe>("GestioneStampe"),
    plat::exportClass<BRT2Base::EtichetteBeni>("EtichetteBeni"),

    // repairs
    plat::exportClass<BRT2Base::MagazzinoS>("MagazzinoS"),
    plat::exportClass<BRT2Base::Apparecchiature>("Apparecchiature"),

    // documents
    plat::exportClass<BRT2Base::Fatture>("Fatture"),
    plat::exportClass<BRT2Base::DDT>("DDT"),
    plat::exportClass<BRT2Base::Ricevute>("Ricevute"),

    // warehouse
    plat::exportClass<BRT2Base::MagazzinoC>("MagazzinoC"),
    plat::exportClass<BRT2Base::ArticoliFuoriScorta>("ArticoliFuoriScorta"),
    plat::exportClass<BRT2Base::Inventario>("Inventario"),
)

BRONTESA_EXPORT_MODULES(
    // registries
    {"Azienda", "Anagrafiche/Azienda"},
    {"Clienti", "Anagrafiche/Clienti"},
    {"Fornitori", "Anagrafiche/Fornitori"},

    // partners
    {"Collaboratori", "Anagrafiche/Collaboratori"},
    {"Affiliato", "Anagrafiche/Negozi affiliati"},
    {"Assistenza", "Anagrafiche/Centri assistenza"},

    // articles
    {"Articoli", "Magazzino/Articoli"},
    {"Listini", "Magazzino/Listini"},

    // services
    {"Prestazioni", "Magazzino/Prestazioni"},
    {"Tariffe", "Magazzino/Tariffe"},

    // printing
    {"CartaIntestata", "Stampa/Carta intestata"},

    // repairs
    {"MagazzinoS", "Lavori/Gestione lavori"},
    {"Apparecchiature", "Lavori/Ricezione apparecchiature"},

    // documents
    {"Fatture", "Documenti/Fatture", "Fattura"},
    {"Fatture", "Documenti/DDT", "DDT"},
    {"Fatture", "Documenti/Preventivi", "Preventivo"},
    {"Fatture", "Documenti/Fatture proforma", "Fattura proforma"},
    {"Fatture", "Documenti/Ricevute fiscali", "Ricevuta fiscale"},
    {"Fatture", "Documenti/Ordini a fornitore", "Ordine a fornitore"},

    // warehouse
    {"MagazzinoC", "Magazzino/Movimenti di magazzino"},
    {"ArticoliFuoriScorta", "Magazzino/Articoli fuori scorta"},
    {"Inventario", "Magazzino/Inventario"},
)
