#include "base/documents/Fatture.h"

#include "base/documents/FFatture.h"
#include "platform/Handles.h"

namespace BRT2Base {

QVariant Fatture::Main(QVariant& FormHandle)
{
    // The handle first: the load never depends on the new type.
    FFatture* screen = documentScreen();
    FormHandle = plat::handleFor(screen);
    screen->showType(TipoDoc);
    return {};
}

} // namespace BRT2Base
