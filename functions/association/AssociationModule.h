#pragma once
// The association's module classes: each hands out the library's one
// screen of its kind, loading it on first use and again after "Chiudi".
#include <QObject>
#include <QVariant>

namespace BRT2Funzioni {

class OfficesScreen;
class EventsScreen;
class AssetsScreen;
class AddressBook;

// BRT2Funzioni.Cariche: the members' offices.
class Cariche : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Funzioni.CEventi: the event calendar.
class CEventi : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Funzioni.Beni: the assets register.
class Beni : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Funzioni.Buste: the address book and its envelopes.
class Buste : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// The loaded screens (null when not loaded), for the library and tests.
OfficesScreen* FCariche(bool load = false);
EventsScreen* FEventi(bool load = false);
AssetsScreen* FBeni(bool load = false);
AddressBook* FBuste(bool load = false);

} // namespace BRT2Funzioni
