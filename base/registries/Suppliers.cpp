/*
 * Derives the suppliers' configuration from the customers' one and opens the shared person screen
 * with it. Main hands that screen out as a handle.
 */
#include "base/registries/Suppliers.h"

#include "base/registries/PersonLayout.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "platform/objects/Handles.h"

namespace BRT2Base {

// The suppliers keep the customers' card, list and filter; what differs
// is told here.
const PersonRegistryConfig& suppliersConfig()
{
    // Built once and kept until the program ends, as the screen holds only a reference to it.
    static const PersonRegistryConfig config = [] {
        PersonRegistryConfig c = customersConfig();
        c.screenName = QStringLiteral("AFornitori");
        c.title = QStringLiteral("Anagrafica fornitori");
        c.table = QStringLiteral("fornitori");
        c.updateTable = QStringLiteral("Fornitori");
        c.listColumns = QStringLiteral("select Codice,[Ragione sociale], Nome, Cognome from fornitori");
        c.firstTail.clear(); // the first list comes in the table's own order
        c.codePrefix = QStringLiteral("FO");
        c.firstCodeFallback = true;
        c.groupKind = QStringLiteral("Fornitori");
        c.labelKind = QStringLiteral("Fornitori");
        c.helpPage = QStringLiteral("AFornitori");
        c.reportTitle = QStringLiteral("Elenco fornitori");
        // The update sets the group before the notes.
        c.updateOrder.removeAll(QStringLiteral("Note"));
        // The notes were removed first, so the index is that of the shortened list: with TxtGruppo
        // at 5, Note lands at 6.
        c.updateOrder.insert(c.updateOrder.indexOf(QStringLiteral("TxtGruppo")) + 1, QStringLiteral("Note"));
        PersonLayoutOptions options;
        options.title = c.title;
        // Replaces the layout copied from the customers, so the length limits below have to be set
        // after it.
        c.layout = personLayout(options);
        for (ControlSpec& s : c.layout) {
            if (s.name == QLatin1String("CAP"))
                s.maxLength = 10;
            else if (s.name == QLatin1String("Immagine"))
                s.maxLength = 240;
        }
        return c;
    }();
    return config;
}

PersonRegistry* AFornitori()
{
    return personScreen(suppliersConfig());
}

QVariant Fornitori::Main(QVariant& FormHandle)
{
    // The handle goes back through the parameter; the returned value is empty.
    FormHandle = plat::handleFor(AFornitori());
    return {};
}

} // namespace BRT2Base
