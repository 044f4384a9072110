// Building the services registry from its layout and wiring its handlers.
#include "base/services/ServiceRegistry.h"
#include "base/shared/ScreenBuilder.h"

#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

namespace {

using K = ControlSpec;

// The card (twips, inside Cont1): the service's fields on the left, its
// tariff prices on the right.
QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    // Each container comes before the controls that name it: Frame2 before CmbIva, Frame1 before
    // ListView2 and the two labels. The edges line up: Descrizione ends at 120 + 5295 = 5415, as
    // Frame2 does at 2040 + 3375, and Note ends at 2280 + 4920 = 7200, level with Frame1 at 120 +
    // 7080.
    l << K{K::Label, "Label2", "Cont1", 120, 120, 1500, 255, QStringLiteral("Codice:")}
      << K{K::Box, "Codice", "Cont1", 120, 360, 1695, 285, {}, 15}
      << K{K::Label, "Label3", "Cont1", 120, 720, 1500, 255, QStringLiteral("Descrizione:")}
      << K{K::Box, "Descrizione", "Cont1", 120, 960, 5295, 285, {}, 255}
      << K{K::Label, "Label4", "Cont1", 120, 1320, 1695, 255, QStringLiteral("Costo orario €:")}
      << K{K::Box, "Prezzo", "Cont1", 120, 1560, 1695, 285, {}, 45}
      << K{K::Frame, "Frame2", "Cont1", 2040, 1260, 3375, 645, QStringLiteral("Aliquota Iva")}
      << K{K::Combo, "CmbIva", "Frame2", 120, 240, 3135, 315, {}}
      << K{K::Label, "Label5", "Cont1", 120, 2040, 1500, 255, QStringLiteral("Note:")}
      << K{K::Memo, "Note", "Cont1", 120, 2280, 5295, 4920, {}}
      << K{K::Frame, "Frame1", "Cont1", 5640, 120, 3810, 7080, QStringLiteral("Tariffe")}
      << K{K::List, "ListView2", "Frame1", 120, 240, 3570, 6000, {}}
      << K{K::Label, "Label30", "Frame1", 120, 6360, 3570, 255, {}}
      << K{K::Label, "Label10", "Frame1", 120, 6660, 3570, 255, {}};
    return l;
}

} // namespace

void ServiceRegistry::build()
{
    QList<ControlSpec> layout = registryFrame(QStringLiteral("Anagrafica prestazioni"),
                                              {{"BtnNuovo", "Nuovo...", 840},
                                               {"BtnModifica", "Modifica", 1440},
                                               {"BtnSalva", "Salva", 2040},
                                               {"BtnAnnulla", "Annulla", 2640},
                                               {"BtnElimina", "Elimina", 3360},
                                               {"BtnCerca", "Filtro non attivo", 4080, true},
                                               {"BtnChiudi", "Chiudi", 4800}}, 7875);
    layout << cardLayout();
    // The lookups by name below find the controls made from this list, so the wiring has to stay
    // after it.
    buildFrame(layout);
    keepListedRows(QStringLiteral("prestazioni"), QStringLiteral("Codice"));

    for (const char* name : {"Label30", "Label10"})
        if (auto* label = qobject_cast<Label*>(ctl(QLatin1String(name))))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    plat::ListView* tariffs = listView(QStringLiteral("ListView2"));
    // The order matters: afterResize sizes these columns by index and right-aligns columns 1 and
    // 2, the two prices.
    for (const char* header : {"Tariffa", "Prezzo (Iva esc.)", "Prezzo (Iva inc.)"})
        tariffs->addColumnHeader(QLatin1String(header));

    // The entries share one type, a ServiceRegistry method without arguments; previousPage and
    // nextPage are inherited and convert to it.
    const std::pair<const char*, void (ServiceRegistry::*)()> clicks[] = {
        {"BtnNuovo", &ServiceRegistry::BtnNuovo_Click},
        {"BtnModifica", &ServiceRegistry::BtnModifica_Click},
        {"BtnSalva", &ServiceRegistry::BtnSalva_Click},
        {"BtnAnnulla", &ServiceRegistry::BtnAnnulla_Click},
        {"BtnElimina", &ServiceRegistry::BtnElimina_Click},
        {"BtnCerca", &ServiceRegistry::BtnCerca_Click},
        {"BtnChiudi", &ServiceRegistry::BtnChiudi_Click},
        {"Command1", &ServiceRegistry::previousPage},
        {"Command2", &ServiceRegistry::nextPage},
    };
    // The handler is copied into the lambda as h: a structured binding cannot be captured by its
    // own name before C++20, and the click comes after the loop has ended.
    for (const auto& [name, handler] : clicks)
        onClick(this, name, [this, h = handler] { (this->*h)(); });

    auto* price = findChild<FText*>(QStringLiteral("Prezzo"));
    price->setNumberInput(QStringLiteral("Costo orario €"));
    plat::on(price, &FText::Change, this, [this] { Prezzo_Change(); });
    plat::on(price, &FText::Validate, this, [this](bool&) { Prezzo_Validate(); });
    plat::on(listView(), &plat::ListView::columnClicked, this, [this](int column) { ListView1_ColumnClick(column); });
}

// The notes box takes the card's height; its width stops short of the
// tariffs frame beside it.
void ServiceRegistry::Cont1_Resize()
{
    QWidget* page = ctl(QStringLiteral("Cont1"));
    QWidget* note = ctl(QStringLiteral("Note"));
    QWidget* tariffs = ctl(QStringLiteral("Frame1"));
    if (!page || !note || !tariffs)
        return;
    // The note's left offset serves as the margin on both sides and below. In the layout's figures
    // the width is 5640 - 2 * 120 = 5400, so the box would end at 5520, 120 short of Frame1.
    const int width = tariffs->x() - 2 * note->x();
    const int height = page->height() - note->y() - note->x();
    // On a card too small for the box one of these turns negative; the box then keeps its last
    // size.
    if (width >= 0 && height >= 0)
        note->resize(width, height);
}

void ServiceRegistry::afterResize()
{
    // Column changes on either list stand between beginRefill and endRefill, so a return added in
    // between would leave that list without its endRefill.
    plat::ListView* list = listView();
    list->beginRefill();
    fitCodeColumns(list);
    list->endRefill();

    plat::ListView* tariffs = listView(QStringLiteral("ListView2"));
    tariffs->beginRefill();
    const double w = tariffs->width();
    // Divisors of the list's width, not shares of it: at 400 the columns get 190, 100 and 100, cut
    // to whole numbers, which leaves 10 unused.
    const double parts[] = {2.1, 4, 4};
    for (int c = 0; c < 3 && c < tariffs->columnHeaderCount(); ++c)
        tariffs->setColumnHeaderWidth(c, int(w / parts[c]));
    // Prices read down their columns.
    for (int c : {1, 2})
        tariffs->setColumnAlignment(c, Qt::AlignRight);
    tariffs->endRefill();
}

} // namespace BRT2Base
