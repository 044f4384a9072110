#include "functions/conformity/ConformityModule.h"

#include "functions/conformity/ConformityScreen.h"
#include "platform/Handles.h"

#include <QPointer>

namespace BRT2Funzioni {

QVariant Dichiarazione::Main(QVariant& FormHandle)
{
    static QPointer<ConformityScreen> shared;
    if (!shared) {
        auto* screen = new ConformityScreen;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        try {
            screen->Form_Load();
        } catch (...) {
            delete screen;
            throw;
        }
        shared = screen;
    }
    FormHandle = plat::handleFor(shared.data());
    return {};
}

} // namespace BRT2Funzioni
