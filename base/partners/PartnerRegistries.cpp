/*
 * Describes the three partner registries as data and opens the shared person-registry screen with
 * them. partnerConfig turns a short Partner record into a full PersonRegistryConfig: the fields,
 * the insert and update order, the layout and the filters. Each config function builds its object
 * once and returns the same one afterwards. A host calls Main on a module class, which asks the
 * matching screen function for the registry and hands back a handle to it.
 */
#include "base/partners/PartnerRegistries.h"

#include "base/registries/PersonLayout.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "platform/objects/Handles.h"

namespace BRT2Base {

namespace {

// Where the partner screens draw what the customers' screen draws
// elsewhere (twips): a shorter button column without labels, the upper
// block of names, the frames and the picture row higher up.
QList<Placement> partnerPlacements()
{
    // Each entry is a control name followed by left, top, width and height. The names have to
    // match those personLayout gives its controls.
    return {{"Picture1", 0, 0, 2175, 7875},
            {"Label1", 120, 0, 1905, 600},
            {"TabStrip1", 2160, 15, 9675, 7830},
            {"Cont2", 2205, 360, 9570, 7425},
            {"Cont1", 2205, 360, 9570, 7425},
            {"ListView1", -30, -30, 9615, 7095},
            {"Command1", 0, 7080, 1935, 255},
            {"Command2", 2040, 7080, 1935, 255},
            {"Codice", 1560, 120, 1695, 285},
            {"RagioneSociale", 1560, 600, 3255, 285},
            {"Cognome", 1560, 1080, 3255, 285},
            {"Nome", 1560, 1560, 3255, 285},
            {"Frame1", 120, 1920, 4815, 2535},
            {"CAP", 1440, 720, 1455, 285, 10},
            {"NumeroCivico", 1440, 1680, 735, 285},
            {"Frame2", 5040, 120, 4335, 2535},
            {"FCommand1", 5160, 4200, 1215, 255},
            {"Immagine", 6480, 4200, 2610, 285, 240},
            {"BtnImg", 9120, 4200, 255, 285},
            {"LblNote", 120, 4560, 1215, 255},
            {"Note", 120, 4800, 9255, 2415}};
}

// What tells one partner registry from another.
struct Partner {
    // The texts are literals copied into QStrings by partnerConfig, so a Partner may be a
    // temporary.
    const char* screen;
    const char* title;
    const char* table;
    const char* listColumns;
    const char* prefix;
    const char* helpPage;
    const char* reportTitle;
    bool named; // a name ("Denominazione") in place of surname and first name
};

// The registry of a partner: no groups, no labels, the first list in the
// table's own order, every card column written by insert and update.
PersonRegistryConfig partnerConfig(const Partner& p)
{
    PersonRegistryConfig c;
    c.screenName = QString::fromLatin1(p.screen);
    c.title = QString::fromLatin1(p.title);
    c.table = QString::fromLatin1(p.table);
    c.updateTable = c.table;
    // This holds a whole select statement, not a bare column list. It has no "order by", which is
    // what leaves the rows in the table's own order.
    c.listColumns = QString::fromLatin1(p.listColumns);
    c.codePrefix = QString::fromLatin1(p.prefix);
    c.helpPage = QString::fromLatin1(p.helpPage);
    c.reportTitle = QString::fromLatin1(p.reportTitle);
    // The same flag, !p.named, goes to personFields here and to withNome below, so that the card's
    // fields and the drawn controls agree on whether there is a first name.
    c.fields = personFields(false, !p.named);
    for (const CardField& f : c.fields)
        c.insertOrder << f.control;
    // Copied only after the loop has filled insertOrder; an earlier copy would be empty and leave
    // update without columns.
    c.updateOrder = c.insertOrder;
    PersonLayoutOptions options;
    options.title = c.title;
    options.withGroup = false;
    options.withLabels = false;
    options.withNome = !p.named;
    options.cognomeCaption = p.named ? QStringLiteral("Denominazione:") : QStringLiteral("Cognome:");
    c.layout = personLayout(options);
    // Moves controls that personLayout has just created, so it has to come after it. Later
    // placements override these: for a named partner RagioneSociale goes from top 600 to 720 and
    // Cognome from 1080 to 1320.
    placeControls(c.layout, partnerPlacements());
    // In each filter pair the first text is the caption and the second the column. Column names
    // with a space need square brackets to be valid in the SQL.
    if (!p.named) {
        c.filterFields = {{"Codice", "Codice"},
                          {"Nome:", "Nome"},
                          {"Cognome:", "Cognome"},
                          {"Codice fiscale:", "[codice fiscale]"},
                          {"Partita iva:", "[Partita iva]"},
                          {"Note:", "Note"}};
        return c;
    }
    // One header for each column of the select: Codice and Ragione sociale get an empty text here,
    // and the third, Cognome, is headed "Denominazione". A change to the columns of a named
    // partner's select has to be matched here.
    c.listHeaders = {{}, {}, QStringLiteral("Denominazione")};
    c.filterFields = {{"Codice", "Codice"},
                      {"Ragione sociale:", "[Ragione sociale]"},
                      {"Denominazione:", "Cognome"},
                      {"Partita iva:", "[Partita iva]"},
                      {"Note:", "Note"}};
    // Three rows in the upper block, further apart.
    placeControls(c.layout, {{"RagioneSociale", 1560, 720, 3255, 285}, {"Cognome", 1560, 1320, 3255, 285}});
    return c;
}

} // namespace

const PersonRegistryConfig& collaboratorsConfig()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The final false keeps surname and first name as separate fields.
    static const PersonRegistryConfig config = partnerConfig(
        {"ACollaboratori", "Anagrafica collaboratori", "Collaboratori",
         "select Codice,[Ragione sociale], Nome, Cognome from Collaboratori", "CO", "ACollaboratori",
         "Elenco Collaboratori", false});
    return config;
}

const PersonRegistryConfig& affiliatesConfig()
{
    static const PersonRegistryConfig config = [] {
        // A copy is adjusted before it becomes the constant object. The placement of Label1 comes
        // after those in partnerConfig and so replaces its 120, 0, 1905, 600.
        PersonRegistryConfig c = partnerConfig(
            {"AAffiliato", "Anagrafica negozio affiliato", "Affiliati",
             "select Codice,[Ragione sociale], Cognome from Affiliati", "AF", "AAffiliati", "Elenco Affiliati", true});
        // The title fills the whole band.
        placeControls(c.layout, {{"Label1", 0, 0, 2145, 600}});
        return c;
    }();
    return config;
}

const PersonRegistryConfig& serviceCentresConfig()
{
    static const PersonRegistryConfig config = partnerConfig(
        {"AAssistenza", "Anagrafica centro di assistenza", "Assistenza",
         "select Codice,[Ragione sociale],Cognome from Assistenza", "AS", "AAssistenza", "Elenco Assistenza", true});
    return config;
}

PersonRegistry* ACollaboratori()
{
    return personScreen(collaboratorsConfig());
}

PersonRegistry* AAffiliato()
{
    return personScreen(affiliatesConfig());
}

PersonRegistry* AAssistenza()
{
    return personScreen(serviceCentresConfig());
}

// The result travels through the argument: FormHandle is overwritten with the screen's handle,
// while the return value is an empty QVariant. The other two Main methods keep the same contract.
QVariant Collaboratori::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(ACollaboratori());
    return {};
}

QVariant Affiliato::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(AAffiliato());
    return {};
}

QVariant Assistenza::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(AAssistenza());
    return {};
}

} // namespace BRT2Base
