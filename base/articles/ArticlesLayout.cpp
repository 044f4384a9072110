// The articles screen as drawn (twips) and the wiring of its handlers.
#include "base/articles/ArticlesScreen.h"
#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/StockGauge.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/work/Handlers.h"

#include <QListWidget>
#include <QTextDocument>

namespace BRT2Base {

namespace {

using K = ControlSpec;

// The names are the keys by which wire, designState and setEditState find these buttons; a rename
// here must be made there too.
const QList<ColumnButton> kButtons = {{"BtnNuovo", "Nuovo...", 840},
                                      {"BtnModifica", "Modifica", 1440},
                                      {"BtnSalva", "Salva", 2040},
                                      {"BtnAnnulla", "Annulla", 2640},
                                      {"BtnElimina", "Elimina", 3360},
                                      {"Command4", "Stampa etichette", 4200},
                                      {"BtnCerca", "Filtro non attivo", 5040, true},
                                      {"BtnChiudi", "Chiudi", 6600}};

// A caption and its box on one row.
void row(QList<ControlSpec>& l, const QString& parent, int labelLeft, int boxLeft, int top, const QString& caption,
         const QString& box, int width, int maxLength, K::Kind kind = K::Box)
{
    // The caption sits 30 lower than the box and stops 60 short of it: from 120 to a box at 1680
    // it is 1500 wide and ends at 1620.
    l << K{K::Label, "Lbl" + box, parent, labelLeft, top + 30, boxLeft - labelLeft - 60, 255, caption};
    l << K{kind, box, parent, boxLeft, top, width, kind == K::Combo ? 315 : 285, {}, maxLength};
}

// Lists what this screen adds to the common registry frame. Positions inside a container or frame
// count from that parent's corner, so the rows of "Frame2" start again near 0.
QList<ControlSpec> pages()
{
    // The frame holds "Elenco" (Cont2) and "Scheda" (Cont1); "Immagine"
    // is Cont3.
    QList<ControlSpec> l;
    l << K{K::Container, "Cont3", "", 2205, 360, 9585, 7440, {}};

    // "Scheda": codes and descriptions on the left, costs, rate and prices
    // on the right, stock levels and the two notes below.
    row(l, "Cont1", 120, 1680, 120, "Codice:", "Codice", 1695, 15);
    row(l, "Cont1", 120, 1680, 480, "Codice a barre:", "CABarre", 1695, 15);
    row(l, "Cont1", 120, 1680, 840, "Modello:", "Modello", 2895, 40);
    row(l, "Cont1", 120, 1680, 1200, "Unità di misura:", "UM", 1095, 10);
    row(l, "Cont1", 120, 1680, 1560, "Fornitore:", "Fornitore", 2535, 0);
    // Opens the supplier picker. It starts 45 after the box ends (1680 + 2535 = 4215) and ends at
    // 4575, in line with the right edge of the wider boxes.
    l << K{K::Button, "FCommand1", "Cont1", 4260, 1560, 315, 285, "..."};
    // The names run crosswise to the captions: the control "Descrizione" holds the group, stored
    // in [Descrizione estesa], and "DescrizioneEstesa" holds the description, stored in
    // Descrizione. The save tables rely on this pairing.
    row(l, "Cont1", 120, 1680, 1920, "Gruppo:", "Descrizione", 2895, 0, K::Combo);
    row(l, "Cont1", 120, 1680, 2280, "Descrizione:", "DescrizioneEstesa", 2895, 255);

    // The last row in this frame ends at 1320 + 285 = 1605; the rest of its height is for the
    // stock gauge that buildCard places at 1800.
    l << K{K::Frame, "Frame2", "Cont1", 120, 2640, 4575, 2655, "Scorte"};
    row(l, "Frame2", 120, 2400, 240, "Scorta massima:", "ScortaMassima", 2055, 15);
    row(l, "Frame2", 120, 2400, 600, "Scorta minima:", "ScortaMinima", 2055, 15);
    row(l, "Frame2", 120, 2400, 960, "Giacenza:", "Giacenza", 2055, 15);
    row(l, "Frame2", 120, 2400, 1320, "Riordino:", "Riordino", 2055, 15);

    l << K{K::Label, "LblDescrizioneAltriElementi", "Cont1", 120, 5400, 4575, 255, "Descrizione altri elementi:"}
      << K{K::Memo, "DescrizioneAltriElementi", "Cont1", 120, 5640, 4575, 1680, {}};

    l << K{K::Frame, "Frame1", "Cont1", 4800, 0, 4650, 1455, "Costi"};
    row(l, "Frame1", 120, 2640, 240, "Costo base €:", "CostoBase", 1890, 20);
    row(l, "Frame1", 120, 2640, 600, "Costo altri elementi €:", "CostoAltriElementi", 1890, 20);
    // A displayed sum of the two costs above, refreshed by Costo_Change; neither the insert nor
    // the update stores it.
    row(l, "Frame1", 120, 2640, 960, "Costo acquisto (iva esclusa) €:", "CostoAcquisto", 1890, 20);
    l << K{K::Frame, "Frame3", "Cont1", 4800, 1560, 4650, 735, "Aliquota Iva"}
      << K{K::Combo, "CmbIva", "Frame3", 120, 270, 4410, 315, {}}
      << K{K::Frame, "FFrame2", "Cont1", 4800, 2400, 4650, 2415, "Listini"}
      << K{K::List, "ListView2", "FFrame2", 120, 240, 4410, 2055, {}}
      << K{K::Label, "Label30", "Cont1", 4800, 4860, 4650, 255, {}}
      << K{K::Label, "Label10", "Cont1", 4800, 5100, 4650, 255, {}}
      << K{K::Label, "LblNote", "Cont1", 4800, 5400, 4650, 255, "Note:"}
      << K{K::Memo, "Note", "Cont1", 4800, 5640, 4650, 1680, {}};

    // "Immagine"
    row(l, "Cont3", 120, 1680, 240, "Percorso immagine:", "Immagine", 6000, 255);
    // The image has the same size as the box around it, 9330 by 6360, so a stretched picture
    // covers the whole box.
    l << K{K::Button, "Command5", "Cont3", 7800, 240, 1215, 285, "Sfoglia..."}
      << K{K::Label, "LblAnteprima", "Cont3", 120, 720, 1500, 255, "Anteprima:"}
      << K{K::Picture, "Picture4", "Cont3", 120, 960, 9330, 6360, {}}
      << K{K::Image, "Anteprima", "Picture4", 0, 0, 9330, 6360, {}};
    return l;
}

} // namespace

// The order matters: the later steps look controls up by name, so buildFrame has to create them
// first. The frame's own list comes before pages(), which places its controls in the frame's
// "Cont1".
void AArticoli::build()
{
    buildFrame(registryFrame(QStringLiteral("Anagrafica articoli"), kButtons) + pages());
    keepListedRows(QStringLiteral("articoli"), QStringLiteral("Codice"));
    // Covers the text columns of the insert table; the numeric ones and the rate are left out.
    boundTextBoxes();
    // Added behind the frame's own tabs, so the list and the card keep the numbers 1 and 2 that
    // the handlers pass to selectTab.
    findChild<TabStrip*>(QStringLiteral("TabStrip1"))->AddTab(QStringLiteral("Immagine"));
    // The page overlaps the frame's containers, so it is put on top of them and stays hidden until
    // its tab is chosen.
    ctl(QStringLiteral("Cont3"))->raise();
    ctl(QStringLiteral("Cont3"))->setVisible(false);
    buildCard();
    wire();
}

// Finishes the controls that the layout lists can't describe fully: formats, alignment, price
// columns, the gauge and the change handlers. It dereferences what it looks up without a test, so
// the names and kinds here must match pages().
void AArticoli::buildCard()
{
    // Never shown; it is reached by its object name, and the screen deletes it as its parent.
    auto* rates = new QListWidget(this);
    rates->setObjectName(QStringLiteral("List1"));
    rates->hide();
    qobject_cast<FCombo*>(ctl(QStringLiteral("CmbIva")))->setComboStyle(2);
    for (const char* right : {"Label30", "Label10"})
        qobject_cast<Label*>(ctl(QLatin1String(right)))->setAlignmentCode(1);
    qobject_cast<Image*>(ctl(QStringLiteral("Anteprima")))->setStretch(true);
    // The preview's box stands out from the page.
    qobject_cast<PictureBox*>(ctl(QStringLiteral("Picture4")))->setBackColor(Qt::white);

    auto* prices = listView(QStringLiteral("ListView2"));
    prices->addColumnHeader(QStringLiteral("Listino"));
    prices->addColumnHeader(QStringLiteral("Prezzo (Iva esc.)"));
    prices->addColumnHeader(QStringLiteral("Prezzo (Iva inc.)"));

    // Gives null for a control that is not an FText, so it suits the plain boxes but not
    // "Descrizione", which is a combo.
    auto box = [this](const char* name) { return qobject_cast<FText*>(ctl(QLatin1String(name))); };
    // The gauge must exist before the first save, because BtnSalva_Click asks it whether the
    // minimum is within the maximum.
    m_gauge = new StockGauge(ctl(QStringLiteral("Frame2")), 120, 1800, box("ScortaMassima"), box("ScortaMinima"),
                             box("Giacenza"), box("Riordino"));
    // Each control is paired with the field name for its number check; BtnSalva_Click passes the
    // same pairs to checkTypedNumbers.
    for (const auto& [stock, field] : {std::pair{"ScortaMassima", "Scorta massima"},
                                       std::pair{"ScortaMinima", "Scorta minima"}, std::pair{"Giacenza", "Giacenza"},
                                       std::pair{"Riordino", "Riordino"}}) {
        numberBox(box(stock), QStringLiteral("#,0"), QString::fromUtf8(field));
        // Stock levels line up on the right.
        QTextOption right = box(stock)->document()->defaultTextOption();
        right.setAlignment(Qt::AlignRight);
        // defaultTextOption returns a copy, so the changed alignment has no effect until it is set
        // back on the document.
        box(stock)->document()->setDefaultTextOption(right);
    }
    for (const auto& [cost, field] :
         {std::pair{"CostoBase", "Costo base €"}, std::pair{"CostoAltriElementi", "Costo altri elementi €"}}) {
        // The field names contain the euro sign, which takes several bytes in UTF-8; reading them
        // as Latin-1 would garble it.
        numberBox(box(cost), QStringLiteral("#,0.00"), QString::fromUtf8(field));
        // A change in either cost renews the purchase cost: 10,00 and 2,50 show 12,50. The sum's
        // own box is not connected to this handler, so writing it does not start another round.
        plat::on(box(cost), &FText::Change, this, [this] { Costo_Change(); });
    }
    formattedBox(box("CostoAcquisto"), QStringLiteral("#,0.00"));
    // The figure is derived from the two costs, so the user can't type over it.
    box("CostoAcquisto")->setLocked(true);
    // The box is looked up now and its pointer captured, since the lookup helper and the loop
    // variable are gone by the time the focus leaves.
    for (const char* checked : {"Giacenza", "Riordino"})
        plat::on(box(checked), &FText::LostFocus, this, [this, b = box(checked)] { Giacenza_LostFocus(b); });
}

void AArticoli::wire()
{
    // The table takes handlers without arguments, matched to buttons by name. A new button needs
    // its entry here as well as its place in the layout.
    const std::pair<const char*, void (AArticoli::*)()> handlers[] = {
        {"BtnNuovo", &AArticoli::BtnNuovo_Click},     {"BtnModifica", &AArticoli::BtnModifica_Click},
        {"BtnSalva", &AArticoli::BtnSalva_Click},     {"BtnAnnulla", &AArticoli::BtnAnnulla_Click},
        {"BtnElimina", &AArticoli::BtnElimina_Click}, {"BtnCerca", &AArticoli::BtnCerca_Click},
        {"BtnChiudi", &AArticoli::BtnChiudi_Click},   {"Command1", &AArticoli::Command1_Click},
        {"Command2", &AArticoli::Command2_Click},     {"Command4", &AArticoli::Command4_Click},
        {"Command5", &AArticoli::Command5_Click},     {"FCommand1", &AArticoli::FCommand1_Click},
    };
    // The handler is copied into the lambda because the table is local to this method, while the
    // clicks come long after it has returned.
    for (const auto& [name, handler] : handlers)
        onClick(this, name, [this, h = handler] { (this->*h)(); });

    // Connected apart from the table because this handler needs the number of the clicked column.
    plat::on(listView(), &plat::ListView::columnClicked, this, [this](int column) { ListView1_ColumnClick(column); });
}

// The enabled states as drawn; every load starts from them.
void AArticoli::designState()
{
    // BtnModifica has to be named here: setEditState disables it when an edit starts but does not
    // enable it when the edit ends.
    for (const char* on : {"BtnNuovo", "BtnModifica", "BtnElimina", "Command4", "BtnCerca", "BtnChiudi", "Command2",
                           "FCommand1"})
        setEnabled(QLatin1String(on), true);
    for (const char* off : {"BtnSalva", "BtnAnnulla", "Command1", "Command5"})
        setEnabled(QLatin1String(off), false);
    auto* filter = qobject_cast<FCommand*>(ctl(QStringLiteral("BtnCerca")));
    // Releases the button and restores its drawn caption together, so a reload does not show a
    // filter as active.
    filter->setValue(false);
    filter->setText(QStringLiteral("Filtro non attivo"));
    // Command4_Click reads this flag to decide whether to read the selected card again, so a value
    // left over from an earlier edit would skip that step.
    m_editing = false;
}

} // namespace BRT2Base
