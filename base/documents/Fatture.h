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

// BRT2Base.DDT and BRT2Base.Ricevute: the transport documents and the tax
// receipts have no screen of their own; Main opens the document screen
// on their type, as Fatture does.
class DDT : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

class Ricevute : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
