#pragma once
// The repair registers' single screens and the module classes through
// which the host opens them: BRT2Base.MagazzinoS (the jobs) and
// BRT2Base.Apparecchiature (the received devices).
#include <QObject>
#include <QVariant>

namespace BRT2Base {

class FMagazzinoS;
class AApparecchiature;

// The screen; load: create and load it when it is not loaded (a failing
// load throws and leaves none).
FMagazzinoS* jobScreen(bool load = true);
AApparecchiature* intakeScreen(bool load = true);

// Tests only: destroys both screens without asking.
void resetRepairScreens();

// BRT2Base.MagazzinoS
class MagazzinoS : public QObject {
    Q_OBJECT
public:
    static constexpr const char* InterfaceName = "_MagazzinoS";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// BRT2Base.Apparecchiature
class Apparecchiature : public QObject {
    Q_OBJECT
public:
    static constexpr const char* InterfaceName = "_Apparecchiature";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
