/*
 * Gives the host a handle to the services registry or the tariffs screen: each Main gets the
 * screen from its accessor, which loads it by default, and writes the handle into the caller's
 * variant. The registry is held in a slot here, while the tariffs screen is obtained from the
 * price-list code by its configuration.
 */
#include "base/services/ServiceModules.h"

#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/services/ServiceRegistry.h"
#include "base/shared/SingleScreen.h"
#include "platform/objects/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

QPointer<ServiceRegistry>& registrySlot()
{
    // Turns null by itself when the screen is destroyed elsewhere, so the slot never dangles.
    static QPointer<ServiceRegistry> screen;
    return screen;
}

} // namespace

const PriceListConfig& tariffsConfig()
{
    // Built on the first call only; later calls return the same object.
    static const PriceListConfig config = [] {
        PriceListConfig c;
        c.screenName = QStringLiteral("FTariffe");
        c.title = QStringLiteral("Tariffe");
        c.listTable = QStringLiteral("tariffe");
        c.rowTable = QStringLiteral("tariffeprestazioni");
        c.itemTable = QStringLiteral("prestazioni");
        c.codePrefix = QStringLiteral("LI");
        c.itemsCaption = QStringLiteral("Prestazioni:");
        c.descriptionCaption = QStringLiteral("Descrizione tariffa:");
        c.priceCaption = QStringLiteral("Prezzo");
        c.costCaption = QStringLiteral("Costo orario €:");
        c.costColumns = {QStringLiteral("Prezzo")};
        c.vatColumn = QStringLiteral("Iva");
        c.titleFont = QStringLiteral("Arial");
        c.paintBeforeScaling = true;
        return c;
    }();
    return config;
}

PriceListScreen* FTariffe(bool load)
{
    return priceListScreen(tariffsConfig(), load);
}

ServiceRegistry* APrestazioni(bool load)
{
    return loadOnce(registrySlot(), load);
}

void resetServiceScreens()
{
    // With no registry loaded this deletes null, which does nothing.
    delete registrySlot().data();
    registrySlot() = nullptr;
}

QVariant Prestazioni::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(APrestazioni());
    return {};
}

QVariant Tariffe::Main(QVariant& FormHandle)
{
    // The handle leaves through the argument; the returned variant is always empty.
    FormHandle = plat::handleFor(FTariffe());
    return {};
}

} // namespace BRT2Base
