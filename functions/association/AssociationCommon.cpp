/*
 * Builds the shared button column and formats event amounts; both functions turn their arguments
 * into a result and keep no state.
 */
#include "functions/association/AssociationCommon.h"

#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"


namespace BRT2Funzioni {

QList<BRT2Base::ControlSpec> buttonColumn(const char* titleName, const QString& title,
                                          const QList<BRT2Base::ControlSpec>& buttons)
{
    using K = BRT2Base::ControlSpec;
    QList<K> l{K{K::Picture, "ToolBar", {}, 0, 0, 2175, 7935, {}},
               K{K::Band, "Picture4", "ToolBar", 0, 0, 2175, 495, {}},
               K{K::Title, titleName, "Picture4", 0, 60, 2130, 405, title}};
    return l << buttons;
}

QString eventAmount(const QString& stored)
{
    // An empty amount returns before the pattern is applied, so it stays distinct from zero.
    if (stored.isEmpty())
        return {};
    return plat::amountText(stored, QStringLiteral("#,#.00"));
}

} // namespace BRT2Funzioni
