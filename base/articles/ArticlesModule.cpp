#include "base/articles/ArticlesModule.h"

#include "base/articles/ArticlesScreen.h"
#include "platform/Handles.h"

#include <QPointer>

namespace BRT2Base {

namespace {

// The screen object outlives its window: closing unloads the window, and
// the object keeps its variables (the filter's tail among them).
QPointer<AArticoli>& screen()
{
    static QPointer<AArticoli> object;
    return object;
}

} // namespace

AArticoli* articlesScreen(bool load)
{
    QPointer<AArticoli>& slot = screen();
    if (!slot)
        slot = new AArticoli;
    if (load && !slot->isLoaded())
        slot->Form_Load();
    return slot;
}

void resetArticlesScreen()
{
    delete screen().data();
    screen() = nullptr;
}

QVariant Articoli::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(articlesScreen());
    return {};
}

} // namespace BRT2Base
