#pragma once
// The cash module classes: BRT2Funzioni.Cassa opens a further, independent
// cash operations screen on every Main; BRT2Funzioni.LibroCassa hands out
// the library's single cash book, BRT2Funzioni.RicevutaV its deposit
// receipt and BRT2Funzioni.AttPrev its withdrawal certificate.
#include <QObject>
#include <QVariant>

namespace BRT2Funzioni {

class Cassa : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

class LibroCassa : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

class RicevutaV : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

class AttPrev : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Funzioni
