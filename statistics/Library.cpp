// The classes the host creates by name ("BRT2Statistiche.X") and the
// screens it offers in its menu.
#include "platform/objects/Factory.h"
#include "statistics/Modules.h"

BRONTESA_EXPORT_CLASSES(
    plat::exportClass<BRT2Statistiche::Fatturato>("Fatturato"),
    plat::exportClass<BRT2Statistiche::Acquisti>("Acquisti"),
    plat::exportClass<BRT2Statistiche::Vendite>("Vendite"),
    plat::exportClass<BRT2Statistiche::Clienti>("Clienti"),
    plat::exportClass<BRT2Statistiche::Tei>("Tei"),
    plat::exportClass<BRT2Statistiche::PresenzaEventi>("PresenzaEventi"),
)

BRONTESA_EXPORT_MODULES(
    {"Fatturato", "Statistiche/Fatturato"},
    {"Acquisti", "Statistiche/Acquisti per articolo"},
    {"Vendite", "Statistiche/Vendite per articolo"},
    {"Clienti", "Statistiche/Vendite per cliente"},
    {"Tei", "Statistiche/Soci"},
    {"PresenzaEventi", "Statistiche/Presenza agli eventi"},
)
