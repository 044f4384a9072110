/*
 * Hands the cash screens to callers as handles through FormHandle; the returned QVariant itself
 * stays empty.
 */
#include "functions/cash/CashModule.h"

#include "functions/cash/CashBook.h"
#include "functions/cash/CashScreen.h"
#include "functions/cash/ReceiptScreen.h"
#include "platform/objects/Handles.h"

namespace BRT2Funzioni {

QVariant Cassa::Main(QVariant& FormHandle)
{
    auto* screen = new CashScreen;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // A screen whose loading fails has been given no handle, and delete-on-close would not free it
    // without a close, so it is deleted here and the error passed on.
    try {
        screen->Form_Load();
    } catch (...) {
        delete screen;
        throw;
    }
    FormHandle = plat::handleFor(screen);
    return {};
}

} // namespace BRT2Funzioni

namespace BRT2Funzioni {

QVariant LibroCassa::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(LCassa());
    return {};
}

QVariant RicevutaV::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(RVersamento());
    return {};
}

QVariant AttPrev::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(APrelievo());
    return {};
}

} // namespace BRT2Funzioni
