#include "base/registries/Screens.h"

#include "base/registries/CompanyScreen.h"
#include "base/registries/PersonRegistry.h"

#include <QHash>
#include <QPointer>

namespace BRT2Base {

namespace {

QHash<QString, QPointer<PersonRegistry>>& registries()
{
    static QHash<QString, QPointer<PersonRegistry>> screens;
    return screens;
}

QPointer<CompanyScreen>& company()
{
    static QPointer<CompanyScreen> screen;
    return screen;
}

// An unloaded screen goes away once its handler has returned.
template <class Screen>
void forgetOnUnload(Screen* screen)
{
    QObject::connect(screen, &Screen::unloaded, screen, [screen] { screen->deleteLater(); });
}

} // namespace

PersonRegistry* personScreen(const PersonRegistryConfig& config, bool load)
{
    QPointer<PersonRegistry>& slot = registries()[config.screenName];
    if (slot || !load)
        return slot;
    auto* screen = new PersonRegistry(config);
    try {
        screen->Form_Load();
    } catch (...) {
        delete screen;
        throw;
    }
    forgetOnUnload(screen);
    slot = screen;
    return screen;
}

CompanyScreen* companyScreen(bool load)
{
    QPointer<CompanyScreen>& slot = company();
    if (slot || !load)
        return slot;
    auto* screen = new CompanyScreen;
    screen->Form_Load();
    forgetOnUnload(screen);
    slot = screen;
    return screen;
}

PersonRegistry* Form2()
{
    return personScreen(customersConfig());
}

void resetScreens()
{
    for (auto& screen : registries())
        delete screen.data();
    registries().clear();
    delete company().data();
    company() = nullptr;
}

} // namespace BRT2Base
