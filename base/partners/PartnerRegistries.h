#pragma once
// The partner registries: collaborators (ACollaboratori), affiliated shops
// (AAffiliato) and service centres (AAssistenza), each the person-registry
// screen over its own table, and the module classes the host opens them
// through.
#include "base/registries/PersonRegistryConfig.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

class PersonRegistry;

const PersonRegistryConfig& collaboratorsConfig();
const PersonRegistryConfig& affiliatesConfig();
const PersonRegistryConfig& serviceCentresConfig();

// The screens' single instances, loaded when needed.
PersonRegistry* ACollaboratori();
PersonRegistry* AAffiliato();
PersonRegistry* AAssistenza();

// BRT2Base.Collaboratori
class Collaboratori : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Affiliato
class Affiliato : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{D68A7522-280C-4B67-9D06-CD8C0DC0F47B}";
    static constexpr const char* InterfaceId = "{909B4343-CBF8-4B97-A934-AB10D3F503B2}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Assistenza
class Assistenza : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{92FBA612-6248-415C-AFD7-00E4EF730D9B}";
    static constexpr const char* InterfaceId = "{1823A833-7FCB-4AA7-9F21-2FA0FD75D480}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
