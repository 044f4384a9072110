/*
 * Keeps at most one job screen and one intake screen, created on demand through loadOnce, and
 * hands their handles to the host through Main.
 */
#include "base/repairs/RepairModules.h"

#include "base/repairs/IntakeScreen.h"
#include "base/repairs/JobScreen.h"
#include "base/shared/SingleScreen.h"
#include "platform/objects/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

// QPointer turns null when its screen is destroyed, so the slot never points at a deleted widget.
QPointer<FMagazzinoS>& jobSlot()
{
    static QPointer<FMagazzinoS> screen;
    return screen;
}

QPointer<AApparecchiature>& intakeSlot()
{
    static QPointer<AApparecchiature> screen;
    return screen;
}

} // namespace

FMagazzinoS* jobScreen(bool load)
{
    return loadOnce(jobSlot(), load);
}

AApparecchiature* intakeScreen(bool load)
{
    return loadOnce(intakeSlot(), load);
}

void resetRepairScreens()
{
    // Deleting a null pointer does nothing, so either screen may be absent.
    delete jobSlot().data();
    delete intakeSlot().data();
}

QVariant MagazzinoS::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(jobScreen());
    return {};
}

QVariant Apparecchiature::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(intakeScreen());
    return {};
}

} // namespace BRT2Base
