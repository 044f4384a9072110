// The classes the host creates by name ("BRT2Strumenti.X") and the
// screens it offers in its menu.
#include "platform/objects/Factory.h"
#include "tools/deadlines/Scadenzario.h"

BRONTESA_EXPORT_CLASSES(
    plat::exportClass<BRT2Strumenti::Scadenzario>("Scadenzario"),
)

BRONTESA_EXPORT_MODULES(
    {"Scadenzario", "Strumenti/Scadenzario"},
)
