/*
 * Hands the host the window handles of the company and customer screens through the FormHandle
 * argument; the return value itself stays empty.
 */
#include "base/registries/Modules.h"

#include "base/registries/CompanyScreen.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "platform/objects/Handles.h"

namespace BRT2Base {

QVariant Azienda::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(companyScreen());
    return {};
}

QVariant Clienti::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(Form2());
    return {};
}

} // namespace BRT2Base
