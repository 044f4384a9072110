#include "base/articles/ArticlesModule.h"

#include "base/articles/ArticlesScreen.h"
#include "platform/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

// The loaded screen; it goes away once it has unloaded, and the next use
// loads a new one (what must outlive it, the filter's tail, is kept by
// the screen's class).
QPointer<AArticoli>& screen()
{
    static QPointer<AArticoli> object;
    return object;
}

} // namespace

AArticoli* articlesScreen(bool load)
{
    QPointer<AArticoli>& slot = screen();
    if (slot || !load)
        return slot;
    auto* loaded = new AArticoli;
    try {
        loaded->Form_Load();
    } catch (...) {
        delete loaded;
        throw;
    }
    QObject::connect(loaded, &AArticoli::unloaded, loaded, [loaded] { loaded->deleteLater(); });
    slot = loaded;
    return loaded;
}

void resetArticlesScreen()
{
    delete screen().data();
    screen() = nullptr;
    AArticoli::keptFilterTail().clear();
}

QVariant Articoli::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(articlesScreen());
    return {};
}

} // namespace BRT2Base
