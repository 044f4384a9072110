/*
 * Builds the one description the customer registry is set up from: its table, captions,
 * field-to-column map, write order and drawn card. Fields and layout both come from the shared
 * person builders, and the control name is the key that ties them together. columnOf turns such a
 * name into its database column.
 */
#include "base/registries/PersonRegistryConfig.h"
#include "base/registries/PersonLayout.h"

namespace BRT2Base {

// Compares exactly, case included, and gives a null string for a control that has no field;
// "Localita" yields "località".
QString PersonRegistryConfig::columnOf(const QString& control) const
{
    for (const CardField& f : fields)
        if (f.control == control)
            return f.column;
    return {};
}

const PersonRegistryConfig& customersConfig()
{
    static const PersonRegistryConfig config = [] {
        PersonRegistryConfig c;
        c.screenName = QStringLiteral("Form2");
        c.title = QStringLiteral("Anagrafica clienti");
        c.table = QStringLiteral("clienti");
        c.updateTable = QStringLiteral("Clienti");
        c.listColumns = QStringLiteral("select Codice,[Ragione sociale], Nome, Cognome from clienti");
        c.firstTail = QStringLiteral(" order by codice");
        c.codePrefix = QStringLiteral("CL");
        c.groupKind = QStringLiteral("Clienti");
        c.labelKind = QStringLiteral("Clienti");
        c.helpPage = QStringLiteral("AClienti");
        c.reportTitle = QStringLiteral("Elenco clienti");
        c.fields = personFields(true);
        c.insertOrder = {"Codice", "RagioneSociale", "Cognome", "Nome", "Indirizzo", "NumeroCivico",
                         "CAP", "Localita", "Nazione", "Telefono", "Fax", "Cellulare", "EMail",
                         "PaginaWeb", "CodiceFiscale", "PartitaIva", "Immagine", "Note", "TxtGruppo"};
        // Copies the list, so insertOrder has to be filled first. Both hold control names, not
        // column names.
        c.updateOrder = c.insertOrder;
        c.filterFields = {{"Codice", "Codice"},
                          {"Ragione sociale:", "[Ragione sociale]"},
                          {"Nome:", "Nome"},
                          {"Cognome:", "Cognome"},
                          {"Codice fiscale:", "[codice fiscale]"},
                          {"Partita iva:", "[Partita iva]"},
                          {"Gruppo:", "Gruppo"},
                          {"Note:", "Note"}};
        PersonLayoutOptions options;
        options.title = c.title;
        // Has to agree with personFields(true) above: the TxtGruppo field needs the combo this
        // option draws.
        options.withGroup = true;
        options.withLabels = true;
        c.layout = personLayout(options);
        return c;
    }();
    return config;
}

} // namespace BRT2Base
