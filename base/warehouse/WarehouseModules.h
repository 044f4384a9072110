#pragma once
// The warehouse screens, kept once per process, and the module classes
// through which the host opens them: BRT2Base.MagazzinoC (the stock
// movement register, FMagazzinoC).
#include <QObject>
#include <QVariant>

namespace BRT2Base {

class StockMovements;

// The screen; load: create and load when not loaded (a failing load
// throws and leaves none).
StockMovements* FMagazzinoC(bool load = true);

// Tests only: destroys the loaded warehouse screens without asking.
void resetWarehouseScreens();

// BRT2Base.MagazzinoC
class MagazzinoC : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
