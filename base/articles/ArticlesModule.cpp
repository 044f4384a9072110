#include "base/articles/ArticlesModule.h"

#include "base/articles/ArticlesScreen.h"
#include "base/printing/LabelSources.h"
#include "base/shared/SingleScreen.h"
#include "platform/objects/Handles.h"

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
    return loadOnce(screen(), load);
}

namespace {

// The label sheets print the barcode of the article in the card, loading
// the screen hidden when it is not open.
[[maybe_unused]] const bool barcodeSource = [] {
    LabelSources::setArticleBarcode([] { return articlesScreen()->fieldText(QStringLiteral("CABarre")); });
    return true;
}();

} // namespace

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
