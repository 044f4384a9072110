/*
 * Keeps one price-list screen per screen name and hands that instance to C++ callers and to the
 * host's entry alike. The table holds guarded pointers, which turn null when a screen is destroyed
 * elsewhere.
 */
#include "base/articles/PriceListModule.h"

#include "base/articles/PriceListScreen.h"
#include "base/shared/SingleScreen.h"
#include "platform/objects/Handles.h"

#include <QHash>
#include <QPointer>

namespace BRT2Base {

namespace {

QHash<QString, QPointer<PriceListScreen>>& screens()
{
    static QHash<QString, QPointer<PriceListScreen>> loaded;
    return loaded;
}

} // namespace

PriceListScreen* priceListScreen(const PriceListConfig& config, bool load)
{
    return loadOnce(screens()[config.screenName], load, config);
}

PriceListScreen* FListini(bool load)
{
    return priceListScreen(priceListConfig(), load);
}

void resetPriceListScreens()
{
    // Deleting null does nothing, so entries of screens already gone need no check.
    for (auto& screen : screens())
        delete screen.data();
    screens().clear();
}

QVariant Listini::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(FListini());
    return {};
}

} // namespace BRT2Base
