/*
 * Hands the shared screen back through FormHandle, the return value staying empty; the static
 * QPointer turns null by itself once the screen is destroyed.
 */
#include "functions/conformity/ConformityModule.h"

#include "base/shared/SingleScreen.h"
#include "functions/conformity/ConformityScreen.h"
#include "platform/objects/Handles.h"

#include <QPointer>

namespace BRT2Funzioni {

QVariant Dichiarazione::Main(QVariant& FormHandle)
{
    static QPointer<ConformityScreen> shared;
    FormHandle = plat::handleFor(BRT2Base::loadOnce(shared, true));
    return {};
}

} // namespace BRT2Funzioni
