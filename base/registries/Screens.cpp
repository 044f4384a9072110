/*
 * Keeps one person registry per screen name and one company screen in function-local statics,
 * which loadOnce fills on demand.
 */
#include "base/registries/Screens.h"

#include "base/registries/CompanyScreen.h"
#include "base/registries/PersonRegistry.h"
#include "base/shared/SingleScreen.h"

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

} // namespace

PersonRegistry* personScreen(const PersonRegistryConfig& config, bool load)
{
    // Indexing adds an empty entry for a name not seen before, giving loadOnce a slot to fill. Two
    // configurations sharing a screenName would share one screen.
    return loadOnce(registries()[config.screenName], load, config);
}

CompanyScreen* companyScreen(bool load)
{
    return loadOnce(company(), load);
}

PersonRegistry* Form2()
{
    return personScreen(customersConfig());
}

void resetScreens()
{
    // Deleting a null pointer does nothing, so entries whose screen is already gone need no check.
    for (auto& screen : registries())
        delete screen.data();
    registries().clear();
    delete company().data();
    company() = nullptr;
}

} // namespace BRT2Base
