#pragma once
// The letterhead (BRT2Base.CartaIntestata and its dialog FCartaIntestata)
// and the print-model class BRT2Base.GestioneStampe with its list
// SelezionaStampa.
#include "base/printing/LayoutListDialog.h"

#include <QObject>
#include <QVariant>

namespace BRT2Base {

// "Stampa carta intestata": the letterhead layouts; "&OK" prints the
// selected one through the letterhead report's preview.
class FCartaIntestata : public LayoutListDialog {
    Q_OBJECT
public:
    explicit FCartaIntestata(QWidget* parent = nullptr);

    void Command1_Click(); // "&OK"
    void Command2_Click(); // "&Annulla"
};

// "Modelli di stampa": the layouts of the document DocumentoStampa; "OK"
// closes it.
class SelezionaStampa : public LayoutListDialog {
    Q_OBJECT
public:
    explicit SelezionaStampa(QWidget* parent = nullptr);
};

// BRT2Base.CartaIntestata: Main writes 0 into FormHandle and shows the
// letterhead dialog modally; no screen goes to the host.
class CartaIntestata : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.GestioneStampe: Main writes 0 into FormHandle and fails with
// "object required": it has nothing to show.
class GestioneStampe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
