/*
 * Finds a menu and its entry by caption and clicks each at the place Qt reports for it, then lets
 * the events settle.
 */
#include "platform/testing/Menus.h"

#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace plat::testing {

void chooseMenuEntry(QMenuBar* bar, const QString& group, const QString& entry)
{
    // Gives the first match: "&File" is found as "File"; null when none fits.
    const auto captioned = [](const QList<QAction*>& actions, const QString& caption) -> QAction* {
        for (QAction* a : actions)
            if (QString(a->text()).remove(QLatin1Char('&')) == caption)
                return a;
        return nullptr;
    };
    QAction* menuAction = captioned(bar->actions(), group);
    // A failed check returns from this function only; the calling test runs on unless it looks for
    // the failure itself.
    QVERIFY2(menuAction && menuAction->menu(), qPrintable(group));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    BRONTESA_WAIT_UNTIL(menu->isVisible(), qPrintable(QStringLiteral("the menu %1 never opened").arg(group)));
    QAction* item = captioned(menu->actions(), entry);
    QVERIFY2(item && item->isEnabled(), qPrintable(entry));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settle();
}

} // namespace plat::testing
