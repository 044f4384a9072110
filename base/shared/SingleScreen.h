#pragma once
// A screen the library keeps once per process: loaded on first use
// (running its load) and forgotten when it unloads, so the next use loads
// afresh.
#include <QObject>
#include <QPointer>
#include <utility>

namespace BRT2Base {

// The screen in slot; when there is none and load is set, a new one made
// from args and loaded (a failing load throws and leaves none).
template <class Screen, class... Args>
Screen* loadOnce(QPointer<Screen>& slot, bool load, Args&&... args)
{
    if (slot || !load)
        return slot;
    auto* screen = new Screen(std::forward<Args>(args)...);
    try {
        screen->Form_Load();
    } catch (...) {
        delete screen;
        throw;
    }
    // An unloaded screen goes away once its handler has returned.
    QObject::connect(screen, &Screen::unloaded, screen, [screen] { screen->deleteLater(); });
    slot = screen;
    return screen;
}

} // namespace BRT2Base
