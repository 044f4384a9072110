// The classes other libraries and the host create by name
// ("BRT2Funzioni.X"), and the screens the host offers in its menu. One
// entry a line, grouped by folder.
#include "functions/association/AssociationModule.h"
#include "functions/budget/BudgetModule.h"
#include "functions/cash/CashModule.h"
#include "functions/conformity/ConformityModule.h"
#include "platform/objects/Factory.h"

BRONTESA_EXPORT_CLASSES(
    // cash
    plat::exportClass<BRT2Funzioni::Cassa>("Cassa"),
    plat::exportClass<BRT2Funzioni::LibroCassa>("LibroCassa"),
    plat::exportClass<BRT2Funzioni::RicevutaV>("RicevutaV"),
    plat::exportClass<BRT2Funzioni::AttPrev>("AttPrev"),

    // budget
    plat::exportClass<BRT2Funzioni::Bilancio>("Bilancio"),

    // conformity
    plat::exportClass<BRT2Funzioni::Dichiarazione>("Dichiarazione"),

    // association
    plat::exportClass<BRT2Funzioni::Cariche>("Cariche"),
    plat::exportClass<BRT2Funzioni::CEventi>("CEventi"),
    plat::exportClass<BRT2Funzioni::Beni>("Beni"),
    plat::exportClass<BRT2Funzioni::Buste>("Buste"),
)

BRONTESA_EXPORT_MODULES(
    // cash
    {"Cassa", "Cassa/Operazioni cassa"},
    {"LibroCassa", "Cassa/Libro cassa"},
    {"RicevutaV", "Cassa/Ricevuta di versamento"},
    {"AttPrev", "Cassa/Attestazione di prelievo"},

    // budget
    {"Bilancio", "Cassa/Bilancio"},

    // conformity
    {"Dichiarazione", "Strumenti/Dichiarazioni di conformità"},

    // association
    {"Cariche", "Associazione/Cariche"},
    {"CEventi", "Associazione/Calendario eventi"},
    {"Beni", "Associazione/Anagrafica beni"},
    {"Buste", "Associazione/Rubrica indirizzi"},
)
