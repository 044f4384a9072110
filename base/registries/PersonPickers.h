#pragma once
// The customer, supplier and member pickers: the classes other screens
// create by name ("BRT2Base.SelezionaClienti", "BRT2Base.SelezionaFornitori",
// "BRT2Base.SelezionaSoci") and the configurations of their dialogs
// (SelClienti, SFornitori, SSoci). ShowSelectDialog shows the dialog
// modally and returns whether the user confirmed a row; the properties
// return the library's selection record, whichever picker wrote it.
#include "base/shared/PickerDialog.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

const PickerConfig& customerPickerConfig(); // SelClienti
const PickerConfig& supplierPickerConfig(); // SFornitori
const PickerConfig& memberPickerConfig();   // SSoci

// The sixteen person slots, in the order the customer and supplier
// pickers write them, read from the registries' columns.
QList<PickerSlot> personSlots();

// What every person picker class offers (the member picker's members).
class PersonPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
    Q_PROPERTY(QString Cognome READ Cognome)
    Q_PROPERTY(QString RagioneSociale READ RagioneSociale)
    Q_PROPERTY(QString PartitaIva READ PartitaIva)
    Q_PROPERTY(QString CodiceFiscale READ CodiceFiscale)
    Q_PROPERTY(QString Indirizzo READ Indirizzo)
public:
    using QObject::QObject;

    // True when the user confirmed a row.
    Q_INVOKABLE QVariant ShowSelectDialog();

    QString Codice() const { return SelectText(SelectResult().Codice); }
    QString Nome() const { return SelectText(SelectResult().Nome); }
    QString Cognome() const { return SelectText(SelectResult().Cognome); }
    QString RagioneSociale() const { return SelectText(SelectResult().RagioneSociale); }
    QString PartitaIva() const { return SelectText(SelectResult().PartitaIva); }
    QString CodiceFiscale() const { return SelectText(SelectResult().CodiceFiscale); }
    QString Indirizzo() const { return SelectText(SelectResult().Indirizzo); }

protected:
    virtual const PickerConfig& dialogConfig() const = 0;
};

// The customer and supplier pickers (and the partner pickers): the
// address and contact slots too.
class FullPersonPicker : public PersonPicker {
    Q_OBJECT
    Q_PROPERTY(QString CAP READ CAP)
    Q_PROPERTY(QString Localita READ Localita)
    Q_PROPERTY(QString Provincia READ Provincia)
    Q_PROPERTY(QString Nazione READ Nazione)
    Q_PROPERTY(QString Telefono READ Telefono)
    Q_PROPERTY(QString Fax READ Fax)
    Q_PROPERTY(QString Cellulare READ Cellulare)
    Q_PROPERTY(QString EMail READ EMail)
    Q_PROPERTY(QString Web READ Web)
public:
    using PersonPicker::PersonPicker;

    QString CAP() const { return SelectText(SelectResult().CAP); }
    QString Localita() const { return SelectText(SelectResult().Localita); }
    QString Provincia() const { return SelectText(SelectResult().Provincia); }
    QString Nazione() const { return SelectText(SelectResult().Nazione); }
    QString Telefono() const { return SelectText(SelectResult().Telefono); }
    QString Fax() const { return SelectText(SelectResult().Fax); }
    QString Cellulare() const { return SelectText(SelectResult().Cellulare); }
    QString EMail() const { return SelectText(SelectResult().EMail); }
    QString Web() const { return SelectText(SelectResult().Web); }
};

// BRT2Base.SelezionaClienti
class SelezionaClienti : public FullPersonPicker {
    Q_OBJECT
public:
    using FullPersonPicker::FullPersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return customerPickerConfig(); }
};

// BRT2Base.SelezionaFornitori
class SelezionaFornitori : public FullPersonPicker {
    Q_OBJECT
public:
    using FullPersonPicker::FullPersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return supplierPickerConfig(); }
};

// BRT2Base.SelezionaSoci
class SelezionaSoci : public PersonPicker {
    Q_OBJECT
public:
    using PersonPicker::PersonPicker;

protected:
    const PickerConfig& dialogConfig() const override { return memberPickerConfig(); }
};

} // namespace BRT2Base
