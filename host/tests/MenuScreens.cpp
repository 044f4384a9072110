/*
 * Drives the host through its menu: menuEntries lists the paths, entry turns a path back into its
 * action, and pick triggers that action and finds the screen it opened. startMenus comes first,
 * because those calls use m_host unchecked. leaveClean follows each case and stopMenus ends the
 * run, both through closeScreens.
 */
#include "MenuScreens.h"

#include "platform/testing/Ui.h"
#include "platform/work/BusyWait.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace plat::testing;

void MenuScreens::startMenus(const std::function<void(TestFolder&)>& fill, int answer)
{
    m_folder = std::make_unique<TestFolder>();
    if (fill)
        fill(*m_folder);
    m_boxes = std::make_unique<MsgBoxRecorder>(answer);
    m_dialogs = std::make_unique<DialogRecorder>();
    m_modals = std::make_unique<ModalDriver>();
    m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
    host::HostWindow::registerInstalledModules();
    m_host = std::make_unique<host::HostWindow>();
    m_host->resize(1024, 768);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_host->buildMenus();
}

void MenuScreens::stopMenus()
{
    closeScreens();
    // The host goes first, and settle runs what it left pending while the recorders and the folder
    // still exist.
    m_host.reset();
    settle();
    m_quiet.reset();
    m_modals.reset();
    m_dialogs.reset();
    m_boxes.reset();
    m_folder.reset();
}

// Submenus are not entered: an enabled action "Clienti" in the menu "Anagrafiche" gives
// "Anagrafiche/Clienti".
QStringList MenuScreens::menuEntries() const
{
    QStringList out;
    for (QAction* top : m_host->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                // Entries that open a module carry its name.
                if (!a->objectName().isEmpty() && a->isEnabled())
                    out << top->text() + u'/' + a->text();
    return out;
}

QAction* MenuScreens::entry(const QString& path) const
{
    for (QAction* top : m_host->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                if (top->text() + u'/' + a->text() == path)
                    return a;
    return nullptr;
}

QWidget* MenuScreens::pick(QAction* a)
{
    const QList<QWidget*> before = m_host->screens();
    {
        // Scoped to the trigger, so it is gone before settle runs.
        const plat::UserAction click;
        a->trigger();
    }
    settle();
    // Null when nothing new opened, even if the pick brought an open screen forward.
    for (QWidget* s : m_host->screens())
        if (!before.contains(s))
            return s;
    return nullptr;
}

void MenuScreens::closeScreens()
{
    if (!m_host)
        return;
    m_host->frame()->closeAllSubWindows();
    settle();
    // An edit left open is given up first.
    for (QWidget* s : m_host->screens())
        if (auto* cancel = s->findChild<QWidget*>(QStringLiteral("BtnAnnulla")); cancel && cancel->isEnabled())
            clickWhereDrawn(m_host.get(), cancel);
    // A screen that stayed because of an open edit can go now that the edit is cancelled.
    m_host->frame()->closeAllSubWindows();
    settle();
}

void MenuScreens::leaveClean()
{
    closeScreens();
    if (!m_host)
        return;
    QStringList left;
    for (QWidget* s : m_host->screens())
        left << s->windowTitle();
    // QVERIFY2 returns on failure, so the gate is checked only once no screen is left.
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("still open after the case: ") + left.join(QStringLiteral(", "))));
    keepsNothingGone();
}

QWidget* MenuScreens::button(QWidget* s, const char* name)
{
    auto* b = s->findChild<QWidget*>(QLatin1String(name));
    // A button hidden within s gives null; a disabled one is still returned.
    return b && b->isVisibleTo(s) ? b : nullptr;
}

void MenuScreens::press(QWidget* b)
{
    clickWhereDrawn(m_host.get(), b);
    settle();
}
