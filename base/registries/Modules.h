#pragma once
// The module classes the host creates by programmatic name: Main loads
// the screen's single instance when needed and returns its window handle
// without showing it.
#include <QObject>
#include <QVariant>

namespace BRT2Base {

// BRT2Base.Azienda
class Azienda : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Clienti
class Clienti : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
