#include "base/warehouse/WarehouseModules.h"

#include "base/shared/SingleScreen.h"
#include "base/warehouse/StockMovements.h"
#include "platform/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

QPointer<StockMovements>& movementsSlot()
{
    static QPointer<StockMovements> screen;
    return screen;
}

} // namespace

StockMovements* FMagazzinoC(bool load)
{
    return loadOnce(movementsSlot(), load);
}

void resetWarehouseScreens()
{
    delete movementsSlot().data();
    movementsSlot() = nullptr;
}

QVariant MagazzinoC::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(FMagazzinoC());
    return {};
}

} // namespace BRT2Base
