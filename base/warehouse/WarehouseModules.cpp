/*
 * Keeps one instance of each warehouse screen and gives the host a handle to it. A module's Main
 * asks the accessor for its screen, which goes through loadOnce with that screen's slot, and turns
 * the pointer into a handle. The slots are QPointers, so a screen destroyed elsewhere reads as
 * null instead of dangling.
 */
#include "base/warehouse/WarehouseModules.h"

#include "base/shared/SingleScreen.h"
#include "base/warehouse/Inventory.h"
#include "base/warehouse/OutOfStock.h"
#include "base/warehouse/StockMovements.h"
#include "platform/objects/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

QPointer<StockMovements>& movementsSlot()
{
    static QPointer<StockMovements> screen;
    return screen;
}

QPointer<OutOfStock>& outOfStockSlot()
{
    static QPointer<OutOfStock> screen;
    return screen;
}

QPointer<Inventory>& inventorySlot()
{
    static QPointer<Inventory> screen;
    return screen;
}

} // namespace

Inventory* FInventario(bool load)
{
    return loadOnce(inventorySlot(), load);
}

OutOfStock* AFScorta(bool load)
{
    return loadOnce(outOfStockSlot(), load);
}

StockMovements* FMagazzinoC(bool load)
{
    return loadOnce(movementsSlot(), load);
}

void resetWarehouseScreens()
{
    // Deleting null does nothing, so a screen that was not loaded needs no test.
    delete movementsSlot().data();
    movementsSlot() = nullptr;
    delete outOfStockSlot().data();
    outOfStockSlot() = nullptr;
    delete inventorySlot().data();
    inventorySlot() = nullptr;
}

QVariant MagazzinoC::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(FMagazzinoC());
    return {};
}

QVariant ArticoliFuoriScorta::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(AFScorta());
    return {};
}

QVariant Inventario::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(FInventario());
    return {};
}

} // namespace BRT2Base
