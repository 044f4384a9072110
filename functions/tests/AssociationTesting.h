#pragma once
// What the association screens' tests share: opening a module's screen as
// the host does, and the check that a printed line is never cut at the
// right margin.
#include "platform/objects/Handles.h"
#include "platform/printing/PrintPage.h"
#include "platform/testing/Ui.h"

#include <QTabBar>
#include <QTest>

namespace assoc_testing {

// The screen a module class hands out, shown.
template <class Screen, class Module>
Screen* openScreen()
{
    QVariant handle;
    Module().Main(handle);
    auto* screen = qobject_cast<Screen*>(plat::widgetFor(handle.toLongLong()));
    if (screen) {
        screen->show();
        plat::testing::settle();
    }
    return screen;
}

// Clicks a tab of the screen's tab strip where it is drawn (from 1).
inline void clickTab(QWidget* screen, int index)
{
    auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    plat::testing::clickWhereDrawn(tabs->window(), tabs, tabs->tabRect(index - 1).center());
    plat::testing::settle();
}

// Every text of the document ends inside the printable width.
inline bool fitsPage(const plat::PrintDocument& doc, QString* offending = nullptr)
{
    const double width = doc.setup.printableTwips().width();
    for (const plat::PrintPage& page : doc.pages)
        for (const plat::PrintItem& item : page.items) {
            if (item.kind != plat::PrintItem::Text)
                continue;
            QString t = item.text;
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            if (item.rect.left() + plat::twipsTextWidth(item.font, t) > width + 1) {
                if (offending)
                    *offending = t;
                return false;
            }
        }
    return true;
}

} // namespace assoc_testing
