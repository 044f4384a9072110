#pragma once
// A tour of every screen the host offers: each module of the module list
// opened in the host's frame, one at a time, and every dialog shown
// modally on the way (the pickers of every class that offers one
// included), each handed to a visitor while it is shown and closed after.
#include <QString>
#include <functional>

class QWidget;

namespace host {

class HostWindow;

struct TourStop {
    QString name;        // "BRT2Base.Clienti"; a dialog: "<opener> > <dialog>"
    QWidget* screen = nullptr;
    QString frameTitle;  // the host frame's title (a dialog: its own)
    QString progId;      // the module or class that showed it
    bool dialog = false;
};
using TourVisit = std::function<void(const TourStop&)>;

// Modules only those whose name contains filter (all when empty). With
// everyTab, a screen with tabs is visited once more on each of its other
// tabs, chosen as the user chooses them ("BRT2Base.Clienti [Scheda]").
void tourScreens(HostWindow& host, const TourVisit& visit, const QString& filter = {}, bool everyTab = false);

// Lets posted events (deferred deletes, timers due now) run.
void settleEvents();

} // namespace host
