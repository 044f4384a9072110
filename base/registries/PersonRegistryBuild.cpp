// Building the person-registry screen from its layout and wiring its
// handlers.
#include "base/registries/PersonRegistry.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "platform/ListView.h"

#include "platform/CommonControls.h"

namespace BRT2Base {

void PersonRegistry::build()
{
    QList<ControlSpec> layout = m_cfg.layout;
    layout << ControlSpec{ControlSpec::Image, "Image1", "", 0, 0, 0, 0, {}}
           << ControlSpec{ControlSpec::Image, "Image2", "", 0, 0, 0, 0, {}};
    buildScreen(this, layout, 11850, 7860);
    ctl(QStringLiteral("Cont1"))->raise();
    ctl(QStringLiteral("Cont2"))->raise();
    ctl(QStringLiteral("Cont1"))->setVisible(false);
    for (const char* off : {"BtnSalva", "BtnAnnulla", "Command1", "BtnSeleziona1", "BtnImg"})
        setEnabled(QLatin1String(off), false);

    const std::pair<const char*, void (PersonRegistry::*)()> handlers[] = {
        {"BtnNuovo", &PersonRegistry::BtnNuovo_Click},
        {"BtnModifica", &PersonRegistry::BtnModifica_Click},
        {"BtnSalva", &PersonRegistry::BtnSalva_Click},
        {"BtnAnnulla", &PersonRegistry::BtnAnnulla_Click},
        {"BtnElimina", &PersonRegistry::BtnElimina_Click},
        {"BtnCerca", &PersonRegistry::BtnCerca_Click},
        {"BtnChiudi", &PersonRegistry::BtnChiudi_Click},
        {"Command1", &PersonRegistry::Command1_Click},
        {"Command2", &PersonRegistry::Command2_Click},
        {"Command3", &PersonRegistry::Command3_Click},
        {"Command4", &PersonRegistry::Command4_Click},
        {"BtnSeleziona1", &PersonRegistry::BtnSeleziona1_Click},
        {"BtnImg", &PersonRegistry::BtnImg_Click},
        {"FCommand1", &PersonRegistry::FCommand1_Click},
        {"Label14", &PersonRegistry::Label14_Click},
        {"Label15", &PersonRegistry::Label15_Click},
    };
    for (const auto& [name, handler] : handlers)
        if (ctl(QLatin1String(name)))
            onClick(this, name, [this, h = handler] { (this->*h)(); });

    auto* tabs = findChild<TabStrip*>(QStringLiteral("TabStrip1"));
    connect(tabs, &TabStrip::Click, this, [this] { TabStrip1_Click(); });
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    // A double click anywhere on the list, below its rows too.
    list->viewport()->installEventFilter(this);
    connect(list, &plat::ListView::columnClicked, this, [this](int column) { ListView1_ColumnClick(column); });
    ctl(QStringLiteral("Cont1"))->installEventFilter(this);
    ctl(QStringLiteral("Cont2"))->installEventFilter(this);
}

void PersonRegistry::paintPictures()
{
    QWidget* background = ctl(QStringLiteral("Image2"));
    paintHolder(background, ctl(QStringLiteral("Cont1")), m_tile);
    paintHolder(background, ctl(QStringLiteral("Cont2")), m_tile);
    paintHolder(ctl(QStringLiteral("Image1")), ctl(QStringLiteral("Picture1")), m_tile);
}

} // namespace BRT2Base
