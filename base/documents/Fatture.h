#pragma once
// BRT2Base.Fatture: the module class through which the host opens the
// document screen for one document type. Every instance shares the one
// screen.
#include <QObject>
#include <QVariant>

namespace BRT2Base {

class Fatture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TipoDoc MEMBER TipoDoc)
public:
    using QObject::QObject;

    QString TipoDoc;

    // Hands over the screen's handle, then shows the type's documents.
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
