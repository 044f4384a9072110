#pragma once
// The services' screens, kept once per process, and the module classes
// through which the host opens them: BRT2Base.Prestazioni (the services
// registry, APrestazioni) and BRT2Base.Tariffe (the tariffs, FTariffe: the
// price-list screen over services and tariffs).
#include "base/articles/PriceListConfig.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

class PriceListScreen;
class ServiceRegistry;

// The tariffs as a price-list configuration.
const PriceListConfig& tariffsConfig();

// The screens; load: create and load when not loaded (a failing load
// throws and leaves none).
PriceListScreen* FTariffe(bool load = true);
ServiceRegistry* APrestazioni(bool load = true);

// Tests only: destroys the loaded services registry without asking.
void resetServiceScreens();

// BRT2Base.Prestazioni
class Prestazioni : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Tariffe
class Tariffe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
