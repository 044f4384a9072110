// The document screen's controls as drawn (twips), 11940 x 7920.
#include "base/documents/FFatture.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QListWidget>

namespace BRT2Base {

namespace {

using K = ControlSpec;

// A caption and its box on one row.
void field(QList<ControlSpec>& l, const char* parent, const char* label, const char* caption, int left, int top,
           int labelWidth, const char* box, int boxWidth, int maxLength = 0, K::Kind kind = K::Box,
           int height = 285)
{
    // The caption sits 30 twips (2 pixels) below the top of its box, to line up with the text
    // inside. The box starts where the caption ends: "NDoc" has left 4020 and label width 1620, so
    // it starts at 5640 and, 1200 wide, ends at 6840, short of the next caption at 7020.
    l << K{K::Label, label, parent, left, top + 30, labelWidth, 255, caption};
    l << K{kind, box, parent, left + labelWidth, top, boxWidth, height, {}, maxLength};
}

// Starts the list that the other page functions append to. Parents come before their children, as
// "ToolBar", then "Picture2", then "Label1", and a child's position is relative to its parent.
QList<ControlSpec> columnAndTabs()
{
    QList<ControlSpec> l;
    l << K{K::Picture, "ToolBar", "", 0, 0, 2175, 7920, {}}
      << K{K::Band, "Picture2", "ToolBar", 0, 0, 2175, 615, {}}
      << K{K::Title, "Label1", "Picture2", 120, 0, 1935, 600, {}};
    const struct {
        const char* name;
        const char* caption;
        bool toggle;
    } buttons[] = {{"BtnNuovo", "Nuovo...", false},          {"BtnModifica", "Modifica", false},
                   {"BtnSalva", "Salva", false},             {"BtnAnnulla", "Annulla", false},
                   {"BtnElimina", "Elimina", false},         {"Command4", "Stampa documento", false},
                   {"BtnCerca", "Gestione stampa", true},    {"BtnNumerazione", "Numerazione...", false},
                   {"BtnChiudi", "Chiudi", false},           {"FCommand13", "", false}};
    // The first button clears the 615 high band. A step of 555 is the height of 495 plus a gap of
    // 60, so the tenth starts at 5715 and ends at 6210, well inside the column's 7920.
    int top = 720;
    for (const auto& b : buttons) {
        l << K{b.toggle ? K::Toggle : K::Button, b.name, "ToolBar", 240, top, 1695, 495, b.caption};
        top += 555;
    }
    l << K{K::Tabs, "TabStrip1", "", 2160, 15, 9765, 7890, {}};
    // The three pages take the same rectangle, inside that of the tab strip. They are its
    // siblings, not its children, so what covers what depends on the stacking order buildLayout
    // sets.
    for (const char* c : {"Cont1", "Cont2", "Cont3"})
        l << K{K::Container, c, "", 2205, 360, 9675, 7500, {}};
    return l;
}

// The list page: the list ends at 6600, with a row of controls at 6660 and another at 7110, inside
// the page's 7500. The three toggles are the ones connectHandlers ties to the document's flags.
void listPage(QList<ControlSpec>& l)
{
    l << K{K::List, "ListView1", "Cont1", 0, 0, 9675, 6600, {}}
      << K{K::Toggle, "FCommand6", "Cont1", 0, 6660, 1815, 330, "Documento emesso"}
      << K{K::Toggle, "FCommand7", "Cont1", 1875, 6660, 1815, 330, "Documento annullato"}
      << K{K::Toggle, "FCommand8", "Cont1", 3750, 6660, 1815, 330, "Documento pagato"}
      << K{K::Label, "Qpagatal", "Cont1", 5700, 6705, 1290, 255, "Quota pagata €:"}
      << K{K::Box, "QPagata", "Cont1", 7020, 6660, 1275, 315, {}, 15}
      << K{K::Button, "FCommand9", "Cont1", 8355, 6660, 1275, 330, "Conferma"}
      << K{K::Button, "Command1", "Cont1", 0, 7110, 2100, 330, "< Precedenti 500 record"}
      << K{K::Button, "Command2", "Cont1", 2160, 7110, 2100, 330, "Successivi 500 record >"}
      << K{K::Button, "FCommand12", "Cont1", 7380, 7110, 2250, 330, "Aggiorna magazzino"};
}

// The card page, three frames stacked under the heading fields. Controls in a frame are placed
// from the frame's own corner, so moving a frame takes them along.
void cardPage(QList<ControlSpec>& l)
{
    const char* c = "Cont2";
    // The document type is a label, so it can be shown but not typed over.
    l << K{K::Label, "Label3", c, 60, 90, 1500, 255, "Tipo documento:"}
      << K{K::Label, "TxtTipo", c, 1560, 90, 2400, 255, {}};
    field(l, c, "Label4", "Numero documento:", 4020, 60, 1620, "NDoc", 1200, 15);
    field(l, c, "Label5", "Data:", 7020, 60, 600, "TxtData", 1320, 15);
    // A button stands where the caption would be, so the addressee is not laid out through
    // field().
    l << K{K::Button, "FCommand5", c, 60, 420, 1440, 315, "Destinatario:"}
      << K{K::Memo, "TxtDestinatario", c, 1560, 420, 3600, 900, {}}
      << K{K::Label, "Label6", c, 5280, 450, 1140, 255, "Destinazione:"}
      << K{K::Memo, "TxtDestinazione", c, 6420, 420, 3180, 900, {}};
    field(l, c, "Label7", "Codice fiscale:", 60, 1380, 1500, "TxtCFiscale", 2100, 20);
    field(l, c, "Label8", "Partita iva:", 3780, 1380, 1020, "TxtPIva", 1800, 15);
    // The 0 for the length is passed just to reach the kind parameter after it, which makes this a
    // combo box.
    field(l, c, "Label9", "Modalità di pagamento:", 60, 1725, 1800, "TxtMPagamento", 4440, 0, K::Combo);
    l << K{K::Frame, "Frame1", c, 60, 2070, 9540, 780, "Banca"};
    field(l, "Frame1", "Label10", "Banca:", 120, 210, 600, "TxtBanca", 2700, 50);
    field(l, "Frame1", "Label11", "C/C:", 3480, 210, 480, "TxtCC", 1500, 0);
    field(l, "Frame1", "Label12", "ABI:", 5520, 210, 480, "TxtABI", 1020, 0);
    field(l, "Frame1", "Label13", "CAB:", 7080, 210, 480, "TxtCAB", 1020, 0);
    field(l, "Frame1", "Label14", "BIC:", 120, 480, 600, "TxtBIC", 2700, 0);
    field(l, "Frame1", "Label15", "IBAN:", 3480, 480, 480, "TxtIBAN", 4140, 0);
    l << K{K::Button, "FCommand1", "Frame1", 8700, 450, 480, 285, "..."};
    // "TxtQT" and "TxtSC" beside the list belong to its selected line: showLineFields fills them
    // from that line and CalcIva writes them back to it.
    l << K{K::Frame, "Frame2", c, 60, 2880, 9540, 2640, "Dettaglio"}
      << K{K::List, "ListView2", "Frame2", 60, 240, 7080, 2340, {}};
    field(l, "Frame2", "Label16", "Quantità:", 7200, 240, 1020, "TxtQT", 1200, 15);
    field(l, "Frame2", "Label17", "Sconto %:", 7200, 570, 1020, "TxtSC", 1200, 15);
    // Five buttons at a step of 330 run from 930 to 2550, within the frame's height of 2640; a
    // sixth would not fit.
    int top = 930;
    for (const auto& [name, caption] : {std::pair{"FCommand2", "Aggiungi articolo..."},
                                        std::pair{"FCommand11", "Aggiungi prestazione..."},
                                        std::pair{"FCommand3", "Aggiungi riga libera..."},
                                        std::pair{"FCommand14", "Modifica"}, std::pair{"FCommand4", "Elimina riga"}}) {
        l << K{K::Button, name, "Frame2", 7200, top, 2220, 300, caption};
        top += 330;
    }
    // "TxtSconto" here is the discount on the whole document, unlike "TxtSC" above, which is that
    // of one line.
    l << K{K::Frame, "Frame3", c, 60, 5550, 9540, 1890, "Totali"};
    const char* f = "Frame3";
    field(l, f, "Label18", "Importo totale:", 120, 240, 1380, "TxtImportoTotale", 1500, 15);
    field(l, f, "Label19", "Sconto %:", 120, 570, 1380, "TxtSconto", 1500, 15);
    field(l, f, "Label20", "Importo netto:", 120, 900, 1380, "TxtINetto", 1500, 15);
    field(l, f, "Label21", "Spese bancarie:", 3120, 240, 1380, "TxtSBanca", 1500, 15);
    field(l, f, "Label22", "Spese trasporto:", 3120, 570, 1380, "TxtSpTrasporto", 1500, 15);
    field(l, f, "Label23", "Totale spese:", 3120, 900, 1380, "TxtTotSpese", 1500, 15);
    // Captions for "List1" and "List2", which buildLayout adds by hand at the same left edges,
    // 6120 and 7800.
    l << K{K::Label, "Label24", f, 6120, 240, 720, 255, "Iva %:"}
      << K{K::Label, "Label25", f, 7800, 240, 900, 255, "Imposta €:"};
    field(l, f, "Label26", "Imponibile:", 120, 1260, 1380, "TxtImponibile", 1500, 15);
    field(l, f, "Label27", "Totale imposta:", 3120, 1260, 1380, "TxtTotImposta", 1500, 15);
    field(l, f, "Label28", "Totale:", 6120, 1260, 900, "TxtTotale", 2400, 15);
}

// The notes page. The short note takes 49 characters at most, while the extended one is a memo
// with no length given.
void notesPage(QList<ControlSpec>& l)
{
    const char* c = "Cont3";
    l << K{K::Label, "Label30", c, 60, 90, 4500, 255, "Annotazione riportata sulla stampa del documento:"}
      << K{K::Box, "Annotazione", c, 60, 360, 9480, 285, {}, 49}
      << K{K::Label, "Label31", c, 60, 750, 3000, 255, "Annotazione estesa:"}
      << K{K::Memo, "AnnotazioneEstesa", c, 60, 1020, 9480, 2400, {}};
    const struct {
        const char* label;
        const char* caption;
        const char* box;
    } rows[] = {{"Label32", "Aspetto esteriore dei beni:", "AspettoEBeni"},
                {"Label33", "Peso lordo:", "PesoLordo"},
                {"Label34", "Colli:", "Colli"},
                {"Label35", "Porto:", "Porto"},
                {"Label36", "Trasporto a cura di:", "TrasportoACuraDi"},
                {"Label37", "Data inizio trasporto:", "DataInizio"},
                {"Label38", "Ora inizio trasporto:", "OraInizio"},
                {"Label39", "Vettore:", "Vettore"},
                {"Label40", "Causale trasporto:", "Causale"}};
    // Nine rows at a step of 360 start below the memo, which ends at 3420; the last is at 6420 and
    // ends at 6705, inside the page's 7500.
    int top = 3540;
    for (const auto& r : rows) {
        field(l, c, r.label, r.caption, 60, top, 2100, r.box, 7380);
        top += 360;
    }
}

// The panel for changing the numbering index, a child of the screen itself so that it can lie over
// the pages. It opens beside the column, level with "BtnNumerazione", whose top is 720 + 7 * 555 =
// 4605.
void numberingPanel(QList<ControlSpec>& l)
{
    l << K{K::Picture, "Picture1", "", 2160, 3840, 3135, 1335, {}};
    field(l, "Picture1", "Label41", "Indice attuale", 120, 150, 1500, "FText1", 1335);
    field(l, "Picture1", "Label42", "Nuovo indice:", 120, 510, 1500, "FText2", 1335, 3);
    l << K{K::Button, "FCommand10", "Picture1", 120, 900, 1335, 315, "OK"}
      << K{K::Button, "IAnnulla", "Picture1", 1620, 900, 1335, 315, "Annulla"};
}

} // namespace

// Collects the specs of the whole screen, has buildScreen create the controls, then sets what a
// spec does not carry. Everything after buildScreen finds its control by name, so a name changed
// in a spec must be changed here and in the handlers too.
void FFatture::buildLayout()
{
    QList<ControlSpec> l = columnAndTabs();
    listPage(l);
    cardPage(l);
    notesPage(l);
    numberingPanel(l);
    // Holders of no size: paintPictures takes the background pictures from them.
    l << K{K::Holder, "Image1", "", 0, 0, 0, 0, {}} << K{K::Holder, "Image2", "", 0, 0, 0, 0, {}};
    buildScreen(this, l, 11940, 7920);
    boundTextBoxes();

    // The column is "ToolBar"; two of its buttons are plain buttons.
    for (auto* b : ctl(QStringLiteral("ToolBar"))->findChildren<FCommand*>()) {
        // The search covers every FCommand inside "ToolBar" at any depth, so a button added to the
        // column gets the tool bar look unless it is named here.
        const bool plain = b->objectName() == QLatin1String("BtnModifica")
                           || b->objectName() == QLatin1String("FCommand13");
        b->setToolBar(!plain);
        b->setLight(plain ? 0 : -30);
    }
    auto* tabs = findChild<TabStrip*>(QStringLiteral("TabStrip1"));
    tabs->SetTabCaption(2, QStringLiteral("Dettagli"));
    tabs->AddTab(QStringLiteral("Annotazioni"));
    // Lifts the pages above the tab strip, which would otherwise cover its siblings. Each raise
    // goes on top of the last, so the numbering panel must come after the pages to lie over them.
    for (const char* c : {"Cont1", "Cont2", "Cont3"})
        ctl(QLatin1String(c))->raise();
    ctl(QStringLiteral("Picture1"))->raise();
    ctl(QStringLiteral("Picture1"))->setVisible(false);

    // The rates and their taxes, side by side.
    QWidget* totals = ctl(QStringLiteral("Frame3"));
    // Made directly as QListWidget because CalcIva and CalcImposta cast to that type and use the
    // result unchecked. Both lists are filled in step: row r of "List2" is the tax for the rate in
    // row r of "List1".
    for (const auto& [name, left] : {std::pair{"List1", 6120}, std::pair{"List2", 7800}}) {
        // The frame owns the list and deletes it; the object name set next is what the later
        // lookups go by.
        auto* box = new QListWidget(totals);
        box->setObjectName(QLatin1String(name));
        // These widgets do not pass through buildScreen, so twips are turned into pixels here, 15
        // to one: "List1" lands at 408, 34 and measures 104 by 46.
        box->setGeometry(left / 15, 510 / 15, 1560 / 15, 690 / 15);
    }
    // CalcIva, CalcImposta and CalcTot write these boxes. The discount and the two charges are
    // left out, being what the user types.
    for (const char* computed : {"TxtImportoTotale", "TxtINetto", "TxtTotSpese", "TxtImponibile", "TxtTotImposta",
                                 "TxtTotale"})
        ctl(QLatin1String(computed))->setProperty("Locked", true);
    // Shows the index in use; the new one is typed in "FText2".
    ctl(QStringLiteral("FText1"))->setProperty("Locked", true);

    auto* docs = list("ListView1");
    docs->setGridLines(true);
    auto* lines = list("ListView2");
    // The order must match the LineColumn enum by which the totals read the cells, from Code at 0
    // to Rate at 7. A header moved or inserted here alone would make them multiply the wrong
    // columns.
    for (const char* h : {"Codice", "Descrizione", "UM", "Quantità", "Prezzo", "Sconto %", "Importo", "Iva %"})
        lines->addColumnHeader(QString::fromUtf8(h));
    lines->setFlatHeaders(true);

    // Figures read down their column: quantities, prices, amounts and rates
    // right-aligned in the line list, the totals in their boxes.
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Columns 3 to 7, "Quantità" to "Iva %"; code, description and unit keep their default
    // alignment.
    for (int c = 3; c < 8; ++c)
        lines->setColumnAlignment(c, Qt::AlignRight);
    // A name whose control is not a QPlainTextEdit is passed over, since the alignment is set on
    // the text document behind the box.
    for (const char* figure : {"TxtImportoTotale", "TxtSconto", "TxtINetto", "TxtSBanca", "TxtSpTrasporto",
                               "TxtTotSpese", "TxtImponibile", "TxtTotImposta", "TxtTotale", "QPagata"})
        if (auto* box = qobject_cast<QPlainTextEdit*>(ctl(QLatin1String(figure))))
            box->document()->setDefaultTextOption(QTextOption(right));
}

} // namespace BRT2Base
