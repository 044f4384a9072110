/*
 * Describes the card of a person registry twice over: personFields says which column each control
 * shows, personLayout says where each control is drawn. The two meet only through the control
 * names, so a renamed or added box has to change in both, and the group and first-name switches
 * have to be given the same values. A registry that deviates from the common drawing passes the
 * finished layout through placeControls, which edits it in place.
 */
#include "base/registries/PersonLayout.h"
#include "base/shared/RegistryScreen.h"

#include <algorithm>

namespace BRT2Base {

using K = ControlSpec;

QList<CardField> personFields(bool withGroup, bool withNome)
{
    QList<CardField> f = {{"Codice", "Codice"},
                          {"RagioneSociale", "[Ragione sociale]"},
                          {"Cognome", "Cognome"}};
    if (withNome)
        f.append(CardField{"Nome", "Nome"});
    // Column names with a space or a hyphen carry square brackets because they go into SQL text as
    // they stand.
    f.append(QList<CardField>{{"Indirizzo", "Indirizzo"},
              {"NumeroCivico", "[Numero civico]"},
              {"CAP", "cap"},
              {"Localita", "località"},
              {"Nazione", "Nazione"},
              {"Telefono", "telefono"},
              {"Fax", "fax"},
              {"Cellulare", "cellulare"},
              {"EMail", "[e-mail]"},
              {"PaginaWeb", "[Pagina web]"},
              {"CodiceFiscale", "[Codice fiscale]"},
              {"PartitaIva", "[Partita Iva]"},
              {"Immagine", "immagine"},
              {"Note", "[note]"}});
    if (withGroup)
        f.append(CardField{"TxtGruppo", "gruppo"});
    return f;
}

void placeControls(QList<ControlSpec>& layout, const QList<Placement>& placements)
{
    // Placements apply in order, so a later one sees the positions the earlier ones left.
    for (const Placement& p : placements) {
        auto it = std::find_if(layout.begin(), layout.end(), [&](const ControlSpec& s) { return s.name == p.name; });
        if (it == layout.end())
            continue;
        // The captions are found by the box's old top, so this has to run before the top is
        // overwritten. A box moved from 720 to 1000 takes its caption from 750 to 1030. Only the
        // caption's height changes, not its left edge, and the combo and memo kinds do not take
        // this branch.
        if (it->kind == K::Box) {
            // Its caption is drawn 30 twips below the box's top.
            for (ControlSpec& caption : layout)
                if ((caption.kind == K::Label || caption.kind == K::Link) && caption.parent == it->parent
                    && caption.top == it->top + 30)
                    caption.top = p.top + 30;
        }
        it->left = p.left;
        it->top = p.top;
        it->width = p.width;
        it->height = p.height;
        if (p.maxLength >= 0)
            it->maxLength = p.maxLength;
    }
}

QList<ControlSpec> personLayout(const PersonLayoutOptions& o)
{
    // The button column, the tab strip and the list page.
    QList<ColumnButton> column = {{"BtnNuovo", "Nuovo...", 0},     {"BtnModifica", "Modifica", 0},
                                  {"BtnSalva", "Salva", 0},        {"BtnAnnulla", "Annulla", 0},
                                  {"BtnElimina", "Elimina", 0},    {"Command3", "Stampa elenco", 0}};
    if (o.withLabels)
        column.append({"Command4", "Stampa etichette", 0});
    column.append({"BtnCerca", "Filtro non attivo", 0, true});
    column.append({"BtnChiudi", "Chiudi", 0});
    // One top for each button of the longest column, which has nine; a tenth button would read
    // past the end. Without the labels button the later ones move up a place: BtnCerca goes from
    // 5760 to 4920 and BtnChiudi from 6600 to 5760.
    const int tops[] = {840, 1440, 2040, 2640, 3360, 4200, 4920, 5760, 6600};
    for (int i = 0; i < column.size(); ++i)
        column[i].top = tops[i];
    QList<ControlSpec> l = registryFrame(o.title, column, 7935);

    // Card: names, then the address, other data and tax frames.
    auto row = [&](const QString& parent, int labelLeft, int boxLeft, int top, const QString& caption,
                   const QString& box, int width, int maxLength, const QString& labelName = {}) {
        // A given labelName turns the caption into a link with that name; otherwise it is a plain
        // label named after the box. Its width stops 60 twips short of the box: 1560 - 240 - 60 =
        // 1260.
        l << K{labelName.isEmpty() ? K::Label : K::Link, labelName.isEmpty() ? "Lbl" + box : labelName,
               parent, labelLeft, top + 30, boxLeft - labelLeft - 60, 255, caption};
        l << K{K::Box, box, parent, boxLeft, top, width, 285, {}, maxLength};
    };
    int top = 240;
    row("Cont1", 240, 1560, top, "Codice:", "Codice", 1695, 15);
    row("Cont1", 240, 1560, top += 360, "Ragione sociale:", "RagioneSociale", 3255, 45);
    row("Cont1", 240, 1560, top += 360, o.cognomeCaption, "Cognome", 3255, 45);
    if (o.withNome)
        row("Cont1", 240, 1560, top += 360, "Nome:", "Nome", 3255, 45);
    // The group and the frames below have fixed tops, so leaving out the first name or the group
    // leaves a gap and moves nothing else.
    if (o.withGroup) {
        l << K{K::Label, "LblTxtGruppo", "Cont1", 240, 1830, 1260, 255, "Gruppo:"}
          << K{K::Combo, "TxtGruppo", "Cont1", 1560, 1800, 3255, 375, {}};
    }
    l << K{K::Frame, "Frame1", "Cont1", 120, 2280, 4815, 2535, "Indirizzo"};
    row("Frame1", 120, 1440, 240, "Indirizzo:", "Indirizzo", 3255, 45);
    row("Frame1", 120, 1440, 720, "C.A.P.", "CAP", 1455, 45);
    row("Frame1", 120, 1440, 1200, "Località:", "Localita", 3255, 45);
    // The province is kept in the NumeroCivico box, and so in the [Numero civico] column, despite
    // the name.
    row("Frame1", 120, 1440, 1680, "Provincia:", "NumeroCivico", 855, 5);
    row("Frame1", 120, 1440, 2160, "Nazione:", "Nazione", 2895, 45);
    l << K{K::Button, "BtnSeleziona1", "Frame1", 4440, 2160, 255, 255, "..."};

    l << K{K::Frame, "Frame2", "Cont1", 5040, 0, 4335, 2535, "Altri dati"};
    row("Frame2", 120, 1440, 240, "Telefono:", "Telefono", 2775, 45);
    row("Frame2", 120, 1440, 720, "Fax:", "Fax", 2775, 45);
    row("Frame2", 120, 1440, 1200, "Cellulare:", "Cellulare", 2775, 45);
    row("Frame2", 120, 1440, 1680, "E-mail:", "EMail", 2775, 45, "Label14");
    row("Frame2", 120, 1440, 2160, "Pagina Web:", "PaginaWeb", 2775, 45, "Label15");

    l << K{K::Frame, "Frame3", "Cont1", 5040, 2760, 4335, 1095, "Dati fiscali"};
    row("Frame3", 120, 1440, 240, "Codice fiscale:", "CodiceFiscale", 2775, 18);
    row("Frame3", 120, 1440, 720, "Partita Iva:", "PartitaIva", 2775, 13);

    l << K{K::Button, "FCommand1", "Cont1", 5160, 4440, 1215, 255, "Immagine:"}
      << K{K::Box, "Immagine", "Cont1", 6480, 4440, 2610, 285, {}, 250}
      << K{K::Button, "BtnImg", "Cont1", 9120, 4440, 255, 285, "..."}
      << K{K::Label, "LblNote", "Cont1", 120, 5040, 1215, 255, "Note:"}
      << K{K::Memo, "Note", "Cont1", 120, 5280, 9255, 1995, {}};
    return l;
}

} // namespace BRT2Base
