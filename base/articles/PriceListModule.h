#pragma once
// The price-list screens' single instances and the module class
// BRT2Base.Listini through which the host opens the articles' lists.
#include "base/articles/PriceListConfig.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

class PriceListScreen;

// The screen of a configuration; load: create and load it when it is not
// loaded (a failing load throws and leaves none).
PriceListScreen* priceListScreen(const PriceListConfig& config, bool load = true);

// The articles' price lists (FListini).
PriceListScreen* FListini(bool load = true);

// Tests only: destroys every loaded price-list screen without asking.
void resetPriceListScreens();

// BRT2Base.Listini
class Listini : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
