#include "host/ScreenTour.h"

#include "host/HostWindow.h"
#include "platform/Dialogs.h"
#include "platform/Factory.h"
#include "platform/LateBinding.h"
#include "platform/RuntimeError.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

namespace host {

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
        m_visit({opener + QStringLiteral(" > ") + name, w, w->windowTitle(), opener, true});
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
            QPointer<QMdiSubWindow> guard(sub);
            sub->close();
            settleEvents();
            // A screen that refuses to close (an edit left open) goes anyway.
            delete guard.data();
        }
    settleEvents();
}

} // namespace

void tourScreens(HostWindow& host, const TourVisit& visit, const QString& filter)
{
    DialogVisitor dialogs(visit);
    for (const QString& name : HostWindow::listedModules()) {
        if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive))
            continue;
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
        visit({name, screen, title, name.section(QLatin1Char('|'), 0, 0), false});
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
