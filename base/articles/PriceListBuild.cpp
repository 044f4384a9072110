// Building the price-list screen from its layout and wiring its handlers.
#include "base/articles/PriceListScreen.h"
#include "base/shared/ScreenBuilder.h"

#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

namespace {

using K = ControlSpec;

// The card: the grid of items, the list's details and the prices of the
// clicked item (twips, inside Cont1).
QList<ControlSpec> cardLayout(const PriceListConfig& c)
{
    // Frame1 and Frame3 stand side by side under the grid: Frame1 ends at 120 + 3735 = 3855,
    // Frame3 starts at 3960 and ends at 9465, which is also the grid's right edge (120 + 9345).
    QList<ControlSpec> l;
    l << K{K::Label, "Label2", "Cont1", 120, 120, 1500, 255, c.itemsCaption}
      << K{K::List, "ListView2", "Cont1", 120, 360, 9345, 4500, {}}
      << K{K::Frame, "Frame1", "Cont1", 120, 5040, 3735, 2280, QStringLiteral("Dettagli")}
      << K{K::Frame, "Frame3", "Cont1", 3960, 5040, 5505, 2280, c.priceCaption};
    // Adds a caption and its text box as a pair, placed relative to the frame. For "Codice" at top
    // 300 the label LblCodice stands at 300 and the box at 540, ending at 825, clear of the next
    // pair at 960. The "Lbl" prefix keeps the two names apart, as later code finds controls by
    // name.
    auto box = [&](const char* frame, int left, int top, const QString& caption, const char* name, int width,
                   int maxLength) {
        l << K{K::Label, QStringLiteral("Lbl") + QLatin1String(name), QLatin1String(frame), left, top, width, 255,
               caption};
        l << K{K::Box, QLatin1String(name), QLatin1String(frame), left, top + 240, width, 285, {}, maxLength};
    };
    box("Frame1", 120, 300, QStringLiteral("Codice:"), "Codice", 1695, 15);
    box("Frame1", 120, 960, c.descriptionCaption, "Descrizione", 3495, 255);
    box("Frame3", 120, 300, c.costCaption, "Costo", 2535, 20);
    box("Frame3", 120, 960, QStringLiteral("% Ricarico:"), "Ricarico", 2535, 20);
    box("Frame3", 120, 1620, QStringLiteral("% Sconto:"), "Sconto", 2535, 20);
    box("Frame3", 2820, 300, QStringLiteral("Prezzo finale (Iva escl.) €"), "Imponibile", 2535, 20);
    box("Frame3", 2820, 960, QStringLiteral("Prezzo finale (Iva incl.) €:"), "Prezzofinale", 2535, 20);
    return l;
}

} // namespace

void PriceListScreen::build()
{
    QList<ControlSpec> layout = registryFrame(m_cfg.title, {{"BtnNuovo", "Nuovo...", 840},
                                                            {"BtnModifica", "Modifica", 1440},
                                                            {"BtnSalva", "Salva", 2040},
                                                            {"BtnAnnulla", "Annulla", 2640},
                                                            {"BtnElimina", "Elimina", 3360},
                                                            {"BtnChiudi", "Chiudi", 4200}});
    layout << cardLayout(m_cfg);
    // The controls exist only from here on; every lookup by name further down depends on this call
    // having been made.
    buildFrame(layout);
    // A list row's delete takes its item rows with it: they are kept too.
    keepListedRows(m_cfg.listTable, QStringLiteral("Codice"), {{m_cfg.rowTable, QStringLiteral("codice")}});
    m_paintBeforeScaling = m_cfg.paintBeforeScaling;
    if (!m_cfg.titleFont.isEmpty()) {
        QWidget* title = ctl(QStringLiteral("Label1"));
        QFont font = title->font();
        font.setFamily(m_cfg.titleFont);
        title->setFont(font);
    }

    // The computed boxes look read-only; amounts stand to the right.
    for (const char* name : {"Costo", "Ricarico", "Sconto", "Imponibile", "Prezzofinale"}) {
        auto* box = findChild<FText*>(QLatin1String(name));
        // The option is a copy, so the changed one has to be set back on the document for the
        // alignment to take effect.
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(Qt::AlignRight);
        box->document()->setDefaultTextOption(option);
    }
    // Ricarico and Sconto are left out and keep the look of input boxes. Only the background
    // colour changes here; it does not stop typing, and these three boxes get Validate handlers
    // too.
    for (const char* name : {"Costo", "Imponibile", "Prezzofinale"}) {
        QWidget* box = ctl(QLatin1String(name));
        QPalette p = box->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        box->setPalette(p);
    }
    listView(QStringLiteral("ListView2"))->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The boxes one types in first; the computed prices last.
    const char* const tabOrder[] = {"Codice",     "Descrizione", "Ricarico",  "Sconto",     "BtnNuovo",
                                    "BtnModifica", "BtnSalva",    "BtnAnnulla", "BtnElimina", "BtnChiudi",
                                    "ListView1",   "ListView2",   "Prezzofinale", "Imponibile", "Costo"};
    // Each call links one control to the one before it, so the pairs must run in the order of the
    // array: its 15 names make 14 links, starting with Codice to Descrizione.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(ctl(QLatin1String(tabOrder[i - 1])), ctl(QLatin1String(tabOrder[i])));

    const std::pair<const char*, void (PriceListScreen::*)()> clicks[] = {
        {"BtnNuovo", &PriceListScreen::BtnNuovo_Click},
        {"BtnModifica", &PriceListScreen::BtnModifica_Click},
        {"BtnSalva", &PriceListScreen::BtnSalva_Click},
        {"BtnAnnulla", &PriceListScreen::BtnAnnulla_Click},
        {"BtnElimina", &PriceListScreen::BtnElimina_Click},
        {"BtnChiudi", &PriceListScreen::BtnChiudi_Click},
        {"Command1", &PriceListScreen::Command1_Click},
        {"Command2", &PriceListScreen::Command2_Click},
    };
    // The member pointer is copied into the lambda because the click comes long after this local
    // table and the loop variable are gone.
    for (const auto& [name, handler] : clicks)
        onClick(this, name, [this, h = handler] { (this->*h)(); });

    const std::pair<const char*, void (PriceListScreen::*)()> validations[] = {
        {"Costo", &PriceListScreen::Costo_Validate},
        {"Ricarico", &PriceListScreen::Ricarico_Validate},
        {"Sconto", &PriceListScreen::Sconto_Validate},
        {"Imponibile", &PriceListScreen::Imponibile_Validate},
        {"Prezzofinale", &PriceListScreen::Prezzofinale_Validate},
    };
    // The field name is the cost box's caption without its final colon, like the fixed names in
    // the table below. Trimming comes first, so that a caption such as "Costo: " still ends in the
    // colon and yields "Costo".
    QString costField = m_cfg.costCaption.trimmed();
    if (costField.endsWith(QLatin1Char(':')))
        costField.chop(1);
    const std::pair<const char*, QString> numbers[] = {
        {"Costo", costField},
        {"Ricarico", QStringLiteral("% Ricarico")},
        {"Sconto", QStringLiteral("% Sconto")},
        {"Imponibile", QStringLiteral("Prezzo finale (Iva escl.) €")},
        {"Prezzofinale", QStringLiteral("Prezzo finale (Iva incl.) €")},
    };
    for (const auto& [name, field] : numbers)
        findChild<FText*>(QLatin1String(name))->setNumberInput(field, kMsgTitle);
    // The handlers take no argument, so the bool that Validate passes by reference is left as it
    // came.
    for (const auto& [name, handler] : validations)
        plat::on(findChild<FText*>(QLatin1String(name)), &FText::Validate, this,
                [this, h = handler](bool&) { (this->*h)(); });
    // A change in one of these three runs PrezzoVendita at once. Imponibile and Prezzofinale are
    // not wired to it here; their edits go through their own Validate handlers.
    for (const char* name : {"Costo", "Ricarico", "Sconto"})
        plat::on(findChild<FText*>(QLatin1String(name)), &FText::Change, this, [this] { PrezzoVendita(); });

    plat::on(listView(), &plat::ListView::itemClick, this, [this](int index) { ListView1_ItemClick(index); });
    plat::on(listView(QStringLiteral("ListView2")), &plat::ListView::itemClick, this,
            [this](int index) { ListView2_ItemClick(index); });
}

// Lays the page out from the bottom up: the details frame is pinned to the lower edge, the prices
// frame follows its height on the page, and the grid takes the room left above. If one of the four
// controls is missing, nothing is moved.
void PriceListScreen::Cont1_Resize()
{
    QWidget* page = ctl(QStringLiteral("Cont1"));
    QWidget* details = ctl(QStringLiteral("Frame1"));
    QWidget* prices = ctl(QStringLiteral("Frame3"));
    QWidget* grid = ctl(QStringLiteral("ListView2"));
    if (!page || !details || !prices || !grid)
        return;
    details->move(details->x(), page->height() - details->height() - 10);
    // The prices stand beside the details.
    prices->move(prices->x(), details->y());
    // The grid's height is measured from the details frame's new position, so that frame must be
    // moved first. With a page 500 high, a frame 150 high and the grid at y = 24, the frame goes
    // to 340 and the grid becomes 306 high. The width leaves the same margin on the right as on
    // the left.
    grid->resize(page->width() - 2 * grid->x(), details->y() - grid->y() - 10);
}

void PriceListScreen::afterResize()
{
    sizeColumns(QStringLiteral("ListView1"));
    sizeColumns(QStringLiteral("ListView2"));
}

// Gives the first column a fixed 100 and the second what remains after a further 30: a list 600
// wide gets 100 and 470. A list with fewer than two headers is left alone, as both columns are
// addressed by index.
void PriceListScreen::sizeColumns(const QString& name)
{
    plat::ListView* list = listView(name);
    if (!list || list->columnHeaderCount() < 2)
        return;
    // The early return stands before this call, so beginRefill is reached only when endRefill will
    // follow.
    list->beginRefill();
    list->setColumnHeaderWidth(0, 100);
    list->setColumnHeaderWidth(1, list->width() - 100 - 30);
    list->endRefill();
}

} // namespace BRT2Base
