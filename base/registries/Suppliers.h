#pragma once
// The suppliers registry: the person-registry screen over `fornitori`
// (screen AFornitori, "Anagrafica fornitori"), reached through the module
// class BRT2Base.Fornitori.
#include "base/registries/PersonRegistryConfig.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

class PersonRegistry;

const PersonRegistryConfig& suppliersConfig();

// The screen's single instance, loaded when needed.
PersonRegistry* AFornitori();

// BRT2Base.Fornitori
class Fornitori : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
