#pragma once
// A screen the library keeps once per process: loaded on first use
// (running its load) and forgotten when it unloads, so the next use loads
// afresh.
#include "platform/work/Guard.h"
#include "platform/work/OpeningRead.h"

#include <QObject>
#include <QPointer>
#include <utility>

namespace BRT2Base {

// The screen in slot, unless it has unloaded: its delete waits until its
// own handlers have returned (an event loop one of them runs may have
// closed it), and meanwhile the next use loads a new one.
template <class Screen>
Screen* keptScreen(QPointer<Screen>& slot)
{
    if (plat::isGoing(slot))
        slot = nullptr;
    return slot;
}

// An unloaded screen goes away once its handlers have returned.
template <class Screen>
void deleteWhenUnloaded(Screen* screen)
{
    QObject::connect(screen, &Screen::unloaded, screen, [screen] { plat::deleteWhenDone(screen); });
}

// The screen in slot; when there is none and load is set, a new one made
// from args and loaded (a failing load throws and leaves none).
template <class Screen, class... Args>
Screen* loadOnce(QPointer<Screen>& slot, bool load, Args&&... args)
{
    if (keptScreen(slot) || !load)
        return slot;
    auto* screen = new Screen(std::forward<Args>(args)...);
    try {
        const plat::ScreenLoad opening;
        screen->Form_Load();
    } catch (...) {
        delete screen;
        throw;
    }
    deleteWhenUnloaded(screen);
    slot = screen;
    return screen;
}

} // namespace BRT2Base
