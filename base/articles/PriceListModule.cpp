#include "base/articles/PriceListModule.h"

#include "base/articles/PriceListScreen.h"
#include "platform/Handles.h"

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
    QPointer<PriceListScreen>& slot = screens()[config.screenName];
    if (slot || !load)
        return slot;
    auto* screen = new PriceListScreen(config);
    try {
        screen->Form_Load();
    } catch (...) {
        delete screen;
        throw;
    }
    // An unloaded screen goes away once its handler has returned.
    QObject::connect(screen, &PriceListScreen::unloaded, screen, [screen] { screen->deleteLater(); });
    slot = screen;
    return screen;
}

PriceListScreen* FListini(bool load)
{
    return priceListScreen(priceListConfig(), load);
}

void resetPriceListScreens()
{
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
