#pragma once
// What the association's screens share: their message title, the list
// order that ends on the row's ID (so a page, its IDs and the next page
// always agree), the button column headed by its title band, and amounts
// as the event screens show them.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/IdList.h"

#include <QString>

class QWidget;

namespace BRT2Funzioni {

inline const QString kMarvessa = QStringLiteral("Marvessa");

using BRT2Base::orderedById;

// The button column "ToolBar" headed by the title band "Picture4" with
// its caption, in twips as drawn.
QList<BRT2Base::ControlSpec> buttonColumn(const char* titleName, const QString& title,
                                          const QList<BRT2Base::ControlSpec>& buttons);

// An amount as the event screens show it ("#,#.00"); "" stays "".
QString eventAmount(const QString& stored);

} // namespace BRT2Funzioni
