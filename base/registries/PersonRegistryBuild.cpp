// Building the person-registry screen from its layout and wiring its
// handlers.
#include "base/registries/PersonRegistry.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/records/ColumnBounds.h"
#include "platform/controls/ListView.h"

#include "platform/controls/CommonControls.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

// Runs from the constructor, before any data is read. buildFrame has to come first, because the
// later steps find the controls by the names given in the layout.
void PersonRegistry::build()
{
    buildFrame(m_cfg.layout);
    keepListedRows(m_cfg.table, QStringLiteral("Codice"));
    for (const CardField& f : m_cfg.fields)
        Datovia::boundByColumn(ctl(f.control), m_cfg.table, f.column);
    // These two change card fields, so they stay off until setEditButtons(true) opens an edit.
    for (const char* off : {"BtnSeleziona1", "BtnImg"})
        setEnabled(QLatin1String(off), false);

    // One table serves every configuration, so it may name a button that a layout leaves out, such
    // as the label button when labelKind is empty; the loop skips those.
    const std::pair<const char*, void (PersonRegistry::*)()> handlers[] = {
        {"BtnNuovo", &PersonRegistry::BtnNuovo_Click},
        {"BtnModifica", &PersonRegistry::BtnModifica_Click},
        {"BtnSalva", &PersonRegistry::BtnSalva_Click},
        {"BtnAnnulla", &PersonRegistry::BtnAnnulla_Click},
        {"BtnElimina", &PersonRegistry::BtnElimina_Click},
        {"BtnCerca", &PersonRegistry::BtnCerca_Click},
        {"BtnChiudi", &PersonRegistry::BtnChiudi_Click},
        {"Command1", &PersonRegistry::previousPage},
        {"Command2", &PersonRegistry::nextPage},
        {"Command3", &PersonRegistry::Command3_Click},
        {"Command4", &PersonRegistry::Command4_Click},
        {"BtnSeleziona1", &PersonRegistry::BtnSeleziona1_Click},
        {"BtnImg", &PersonRegistry::BtnImg_Click},
        {"FCommand1", &PersonRegistry::FCommand1_Click},
        {"Label14", &PersonRegistry::Label14_Click},
        {"Label15", &PersonRegistry::Label15_Click},
    };
    // The member pointer is copied into the lambda, since this table is gone once build returns
    // while the clicks come later.
    for (const auto& [name, handler] : handlers)
        if (ctl(QLatin1String(name)))
            onClick(this, name, [this, h = handler] { (this->*h)(); });

    plat::on(listView(), &plat::ListView::columnClicked, this, [this](int column) { ListView1_ColumnClick(column); });
}

} // namespace BRT2Base
