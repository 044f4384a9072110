/*
 * Walks the host's modules one at a time: opens each, hands it to the visitor callback, if asked
 * does so again for its other tabs, and closes it before the next. It then creates an object of
 * each installed class and runs its picker where it has one. For the whole walk a modal handler
 * stands in for waiting on dialogs, so one raised at any step is visited and rejected at once.
 * Visitors and event handling can destroy a screen, which is why it is watched through QPointer
 * between steps.
 */
#include "host/ScreenTour.h"

#include "host/HostWindow.h"
#include "platform/controls/CommonControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/core/RuntimeError.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

namespace host {

// Deferred deletes are sent explicitly because processEvents alone may leave them queued. Handling
// one round can post more work, hence three rounds; a longer chain stays pending.
void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

namespace {

// Shows each modal window to the visitor instead of waiting on it.
class DialogVisitor {
public:
    // Keeps a reference to the callback, so the callback must outlive this object.
    DialogVisitor(const TourVisit& visit) : m_visit(visit)
    {
        m_previous = plat::setModalHandler([this](QWidget* w) { return show(w); });
    }
    ~DialogVisitor() { plat::setModalHandler(std::move(m_previous)); }
    QString opener;

private:
    int show(QWidget* w)
    {
        w->show();
        settleEvents();
        const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
        // With opener "BRT2Base.Clienti" and a window named "Cerca" the stop is called
        // "BRT2Base.Clienti > Cerca".
        m_visit({opener + QStringLiteral(" > ") + name, w, w->windowTitle(), opener, true});
        // Rejecting takes a dialog's own cancel path; the hide below also covers windows that are
        // no QDialog.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        w->hide();
        return QDialog::Rejected;
    }
    const TourVisit& m_visit;
    plat::ModalHandler m_previous;
};

void closeScreen(HostWindow& host, QWidget* screen)
{
    for (QMdiSubWindow* sub : host.frame()->subWindowList())
        if (sub->widget() == screen) {
            // Closing may already delete the sub-window; the guard is then null and the delete
            // does nothing.
            QPointer<QMdiSubWindow> guard(sub);
            sub->close();
            settleEvents();
            // A screen that refuses to close (an edit left open) goes anyway.
            delete guard.data();
        }
    settleEvents();
}

// Each tab of the screen's tab strips but the one shown, then back.
void visitTabs(QWidget* screen, const TourStop& stop, const TourVisit& visit)
{
    QPointer<QWidget> alive(screen);
    for (TabStrip* tabs : screen->findChildren<TabStrip*>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->selectedIndex();
        for (int i = 1; i <= tabs->count() && alive; ++i) {
            // Tabs are selected from 1 but asked for enabled from 0. With three tabs and the
            // second shown, 1 and 3 are visited.
            if (i == shown || !tabs->isTabEnabled(i - 1))
                continue;
            plat::ignoreErrors([&] { tabs->selectTab(i); });
            settleEvents();
            if (!alive)
                return;
            // A tab that refused the selection is not reported, or another page would go under its
            // name.
            if (tabs->selectedIndex() == i)
                visit({stop.name + QStringLiteral(" [") + tabs->TabCaption(i) + QLatin1Char(']'), screen,
                       stop.frameTitle, stop.progId, false});
        }
        if (alive && tabs->selectedIndex() != shown)
            plat::ignoreErrors([&] { tabs->selectTab(shown); });
        settleEvents();
    }
}

} // namespace

void tourScreens(HostWindow& host, const TourVisit& visit, const QString& filter, bool everyTab)
{
    DialogVisitor dialogs(visit);
    for (const QString& name : HostWindow::listedModules()) {
        if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive))
            continue;
        // Set before opening, since a module may raise a dialog while it loads.
        dialogs.opener = name;
        QWidget* screen = host.openModule(name);
        settleEvents();
        if (!screen)
            continue;
        QPointer<QWidget> alive(screen);
        QString title;
        for (QMdiSubWindow* sub : host.frame()->subWindowList())
            if (sub->widget() == screen)
                title = sub->windowTitle();
        // The progId is the part before the first bar, or the whole name without one.
        const TourStop stop{name, screen, title, name.section(QLatin1Char('|'), 0, 0), false};
        visit(stop);
        if (everyTab && alive)
            visitTabs(screen, stop, visit);
        if (alive)
            closeScreen(host, screen);
    }
    // The pickers every library offers.
    for (const QString& progId : plat::installedClasses()) {
        if (!filter.isEmpty() && !progId.contains(filter, Qt::CaseInsensitive))
            continue;
        QObject* object = nullptr;
        if (!plat::ignoreErrors([&] { object = plat::createObject(progId); }) || !object)
            continue;
        // Matches only a picker that takes no arguments and is known to the meta-object.
        if (object->metaObject()->indexOfMethod("ShowSelectDialog()") >= 0) {
            dialogs.opener = progId;
            plat::ignoreErrors([&] {
                QVariantList args;
                plat::callByName(object, "ShowSelectDialog", args);
            });
            settleEvents();
        }
        delete object;
    }
}

} // namespace host
