/*
 * Keeps one pointer per screen type and leads both the module classes and the F functions through
 * it, so a screen opened by either side is the same object for the other.
 */
#include "functions/association/AssociationModule.h"

#include "base/shared/SingleScreen.h"
#include "functions/association/AddressBook.h"
#include "functions/association/AssetsScreen.h"
#include "functions/association/EventsScreen.h"
#include "functions/association/OfficesScreen.h"
#include "platform/objects/Handles.h"

namespace BRT2Funzioni {

namespace {

// One static per instantiation. QPointer turns null when its widget is destroyed, so a closed
// screen leaves no dangling pointer behind.
template <class Screen>
QPointer<Screen>& slot()
{
    static QPointer<Screen> screen;
    return screen;
}

// The screen goes out through FormHandle; the returned QVariant is empty.
template <class Screen>
QVariant hand(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(BRT2Base::loadOnce(slot<Screen>(), true));
    return {};
}

} // namespace

QVariant Cariche::Main(QVariant& FormHandle) { return hand<OfficesScreen>(FormHandle); }
QVariant CEventi::Main(QVariant& FormHandle) { return hand<EventsScreen>(FormHandle); }
QVariant Beni::Main(QVariant& FormHandle) { return hand<AssetsScreen>(FormHandle); }
QVariant Buste::Main(QVariant& FormHandle) { return hand<AddressBook>(FormHandle); }

OfficesScreen* FCariche(bool load) { return BRT2Base::loadOnce(slot<OfficesScreen>(), load); }
EventsScreen* FEventi(bool load) { return BRT2Base::loadOnce(slot<EventsScreen>(), load); }
AssetsScreen* FBeni(bool load) { return BRT2Base::loadOnce(slot<AssetsScreen>(), load); }
AddressBook* FBuste(bool load) { return BRT2Base::loadOnce(slot<AddressBook>(), load); }

} // namespace BRT2Funzioni
