/*
 * Holds the descriptions of the three person pickers and the call that runs them. Each
 * configuration is built on first use and then shared, so the reference handed to the dialog stays
 * valid until the program exits. Customers have a layout of their own with a filter frame, while
 * suppliers and members share detailPicker and differ in the company name. A picker class supplies
 * only its configuration through dialogConfig; the results entries say which slots of the shared
 * selection record are filled, and from where.
 */
#include "base/registries/PersonPickers.h"

namespace BRT2Base {

namespace {

using K = PickerControl;
using S = SelectResultRecord;

const QString kTahoma = QStringLiteral("Tahoma");
const QString kSansSerif = QStringLiteral("MS Sans Serif");

// The pickers with a detail pane (suppliers, members): the list on top,
// the frame "Dettagli", the two buttons side by side at the bottom.
QList<PickerControl> detailLayout(int listHeight, bool withCompany)
{
    // The frame and the buttons are stacked under the list with gaps of 3. With the company name
    // and a list of 249, the frame starts at 256 and the buttons at 356; without it, a list of 281
    // puts the frame at 288 and the buttons again at 356.
    const int frameTop = 4 + listHeight + 3;
    const int frameHeight = withCompany ? 97 : 65;
    const int buttonsTop = frameTop + frameHeight + 3;
    // The company row takes the place at 42, which pushes the names down to 66.
    const int nameTop = withCompany ? 66 : 42;
    QList<PickerControl> l = {
        K::make(K::List, "ListView1", "", {8, 4, 532, listHeight}, {}),
        K::make(K::Frame, "FFrame1", "", {8, frameTop, 532, frameHeight}, "Dettagli", 0, kSansSerif),
        K::make(K::Label, "Label1", "FFrame1", {8, 20, 100, 17}, "Codice:", 0, kSansSerif),
        K::make(K::Box, "TxtCodice", "FFrame1", {112, 18, 121, 19}, {}, 15, kSansSerif),
    };
    if (withCompany) {
        l << K::make(K::Label, "Label2", "FFrame1", {8, 44, 100, 17}, "Ragione sociale:", 0, kSansSerif)
          << K::make(K::Box, "TxtRagioneSociale", "FFrame1", {112, 42, 409, 19}, {}, 45, kSansSerif);
    }
    l << K::make(K::Label, "Label3", "FFrame1", {8, nameTop + 2, 100, 17}, "Nome:", 0, kSansSerif)
      << K::make(K::Box, "TxtNome", "FFrame1", {112, nameTop, 161, 19}, {}, 45, kSansSerif)
      << K::make(K::Label, "Label4", "FFrame1", {288, nameTop + 2, 60, 17}, "Cognome:", 0, kSansSerif)
      << K::make(K::Box, "TxtCognome", "FFrame1", {352, nameTop, 169, 19}, {}, 45, kSansSerif)
      << K::make(K::Button, "BtnSeleziona", "", {8, buttonsTop, 262, 17}, "Seleziona", 0, kSansSerif)
      << K::make(K::Button, "BtnAnnulla", "", {278, buttonsTop, 262, 17}, "Annulla", 0, kSansSerif);
    return l;
}

// A picker with a detail pane, in code order, confirmed by a double click
// too; with the company name (suppliers) or without (members).
PickerConfig detailPicker(bool withCompany)
{
    PickerConfig c;
    c.design = {548, 382};
    // The list gives up the bottom margin the buttons keep, as at the left.
    c.layout = detailLayout((withCompany ? 257 : 289) - 8, withCompany);
    c.order = QStringLiteral(" order by codice");
    if (withCompany) {
        c.listColumns = QStringLiteral("Codice,[Ragione sociale],Nome,Cognome");
        // The numbers are zero-based positions in listColumns above, so reordering that list means
        // renumbering here. The widths below follow the same order, one for each column.
        c.details = {{"TxtCodice", 0}, {"TxtRagioneSociale", 1}, {"TxtNome", 2}, {"TxtCognome", 3}};
        c.columnWidths = {1 / 7.0, 1 / 3.0, 1 / 4.0, 1 / 4.0};
    } else {
        c.listColumns = QStringLiteral("Codice,Nome,Cognome");
        c.details = {{"TxtCodice", 0}, {"TxtNome", 1}, {"TxtCognome", 2}};
        c.columnWidths = {1 / 7.0, 1 / 3.0, 1 / 4.0};
    }
    c.doubleClickSelects = true;
    return c;
}

} // namespace

// The column names stand without brackets here, unlike those in the SQL lists. Many of them, such
// as indirizzo, are not among a picker's listColumns, so the displayed columns alone cannot fill
// these slots.
QList<PickerSlot> personSlots()
{
    using P = PickerSlot;
    return {{&S::Codice, P::Column, "Codice"},
            {&S::RagioneSociale, P::Column, "ragione sociale"},
            {&S::Cognome, P::Column, "cognome"},
            {&S::Nome, P::Column, "nome"},
            {&S::CodiceFiscale, P::Column, "codice fiscale"},
            {&S::PartitaIva, P::Column, "partita iva"},
            {&S::Indirizzo, P::Column, "indirizzo"},
            {&S::CAP, P::Column, "cap"},
            {&S::Localita, P::Column, "località"},
            {&S::Provincia, P::Column, "numero civico"}, // the registries keep the province there
            {&S::Nazione, P::Column, "nazione"},
            {&S::Telefono, P::Column, "telefono"},
            {&S::Fax, P::Column, "fax"},
            {&S::Cellulare, P::Column, "cellulare"},
            {&S::EMail, P::Column, "e-mail"},
            {&S::Web, P::Column, "pagina web"}};
}

const PickerConfig& customerPickerConfig()
{
    static const PickerConfig config = [] {
        PickerConfig c;
        c.formName = QStringLiteral("SelClienti");
        c.caption = QStringLiteral("Selezione clienti");
        c.design = {489, 344};
        c.layout = {
            K::make(K::Frame, "FFrame1", "", {8, 0, 473, 137}, "Filtro"),
            K::make(K::Label, "Label2", "FFrame1", {8, 16, 100, 17}, "Codice:", 0, kTahoma),
            K::make(K::Box, "Codice", "FFrame1", {112, 16, 121, 19}, {}, 15),
            K::make(K::Label, "Label16", "FFrame1", {8, 40, 100, 17}, "Ragione sociale:", 0, kTahoma),
            K::make(K::Box, "TxtRSociale", "FFrame1", {112, 40, 201, 19}, {}, 15),
            K::make(K::Label, "Label4", "FFrame1", {8, 64, 100, 17}, "Cognome:"),
            K::make(K::Box, "TxtCognome", "FFrame1", {112, 64, 265, 19}, {}, 40),
            K::make(K::Label, "Label5", "FFrame1", {8, 88, 100, 17}, "Nome:"),
            K::make(K::Box, "TxtNome", "FFrame1", {112, 88, 353, 19}, {}, 0),
            K::make(K::Button, "FCommand2", "FFrame1", {8, 112, 457, 17}, "Applica filtro"),
            K::make(K::List, "ListView1", "", {8, 136, 473, 177}, {}),
            K::make(K::Button, "BtnChiudi", "", {8, 320, 225, 17}, "Seleziona"),
            K::make(K::Button, "FCommand1", "", {256, 320, 225, 17}, "Annulla"),
        };
        c.table = QStringLiteral("Clienti");
        c.listColumns = QStringLiteral("Codice,[Ragione sociale], Cognome,Nome");
        // Pairs each filter box with the column it searches; names must match the boxes in the
        // layout above, and columns are written as SQL needs them, brackets included.
        c.filters = {{"Codice", "codice"},
                     {"TxtRSociale", "[ragione sociale]"},
                     {"TxtCognome", "cognome"},
                     {"TxtNome", "[nome]"}};
        c.applyButton = QStringLiteral("FCommand2");
        // Go by the captions, not the names: BtnChiudi is the button that reads "Seleziona" and
        // confirms, FCommand1 the one that cancels.
        c.selectButton = QStringLiteral("BtnChiudi");
        c.cancelButton = QStringLiteral("FCommand1");
        c.columnWidths = {1 / 8.5, 1 / 5.6, 1 / 5.0, 1 / 2.05};
        c.results = personSlots();
        c.disableSelectWhenEmpty = true;
        return c;
    }();
    return config;
}

const PickerConfig& supplierPickerConfig()
{
    static const PickerConfig config = [] {
        // Starts from the shared detail picker and adds only what is particular to suppliers; the
        // order, the double click and the detail boxes come with it.
        PickerConfig c = detailPicker(true);
        c.formName = QStringLiteral("SFornitori");
        c.caption = QStringLiteral("Seleziona fornitori");
        c.table = QStringLiteral("Fornitori");
        c.results = personSlots();
        c.disableSelectWhenEmpty = true;
        return c;
    }();
    return config;
}

const PickerConfig& memberPickerConfig()
{
    static const PickerConfig config = [] {
        using P = PickerSlot;
        // Without the company name, so the layout has no TxtRagioneSociale box and the results
        // below must not refer to one.
        PickerConfig c = detailPicker(false);
        c.formName = QStringLiteral("SSoci");
        c.caption = QStringLiteral("Seleziona soci");
        c.table = QStringLiteral("Soci");
        // Code and names as the boxes show them (the user may retouch them);
        // the tax code and VAT number as stored.
        c.results = {{&S::Codice, P::Box, "TxtCodice"},
                     {&S::Nome, P::Box, "TxtNome"},
                     {&S::Cognome, P::Box, "TxtCognome"},
                     {&S::RagioneSociale, P::Empty, {}},
                     {&S::CodiceFiscale, P::Column, "codice fiscale"},
                     {&S::PartitaIva, P::Column, "partita iva"}};
        return c;
    }();
    return config;
}

// The derived class chooses the dialog through the virtual dialogConfig, so a new picker needs
// only a class that overrides it.
QVariant PersonPicker::ShowSelectDialog()
{
    return PickerDialog::pick(dialogConfig());
}

} // namespace BRT2Base
