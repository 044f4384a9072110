#pragma once
// The warehouse screens, kept once per process, and the module classes
// through which the host opens them: BRT2Base.MagazzinoC (the stock
// movement register, FMagazzinoC) and BRT2Base.ArticoliFuoriScorta (the
// articles outside their stock thresholds, AFScorta) and BRT2Base.Inventario
// (the inventory valuation, FInventario).
#include <QObject>
#include <QVariant>

namespace BRT2Base {

class Inventory;
class OutOfStock;
class StockMovements;

// The screen; load: create and load when not loaded (a failing load
// throws and leaves none).
StockMovements* FMagazzinoC(bool load = true);
OutOfStock* AFScorta(bool load = true);
Inventory* FInventario(bool load = true);

// Tests only: destroys the loaded warehouse screens without asking.
void resetWarehouseScreens();

// BRT2Base.MagazzinoC
class MagazzinoC : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.ArticoliFuoriScorta
class ArticoliFuoriScorta : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Inventario
class Inventario : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
