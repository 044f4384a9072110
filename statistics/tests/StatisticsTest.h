#pragma once
// What the statistics tests share: a private program folder, a screen
// opened through its module class, clicks where a control is drawn, and
// the report read back.
#include "platform/controls/CommonControls.h"
#include "platform/objects/Handles.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "statistics/Modules.h"
#include "statistics/frame/StatisticsScreen.h"

#include <QTest>

namespace stattest {

// Opens the class's screen at its design size and shows it.
template <class Module>
BRT2Statistiche::StatisticsScreen* open()
{
    QVariant handle;
    Module().Main(handle);
    auto* screen = qobject_cast<BRT2Statistiche::StatisticsScreen*>(plat::widgetFor(handle.toLongLong()));
    if (screen) {
        screen->resize(796, 530);
        screen->show();
        plat::testing::settle();
    }
    return screen;
}

inline void press(QWidget* screen, const QString& name);

// Opens the class's screen, sets its period and runs it.
template <class Module>
BRT2Statistiche::StatisticsScreen* runPeriod(const QDate& from, const QDate& to)
{
    BRT2Statistiche::StatisticsScreen* s = open<Module>();
    plat::testing::control<DTPicker>(s, QStringLiteral("DTPicker1"))->setDate(from);
    plat::testing::control<DTPicker>(s, QStringLiteral("DTPicker2"))->setDate(to);
    press(s, QStringLiteral("Command1"));
    return s;
}

// A left click in the middle of the control as it is drawn.
inline void press(QWidget* screen, const QString& name)
{
    QWidget* w = plat::testing::control(screen, name);
    QVERIFY2(w && w->isVisible() && w->isEnabled(), qPrintable(name));
    plat::testing::clickWhereDrawn(w->window(), w);
    plat::testing::settle();
}

inline QStringList reportLines(BRT2Statistiche::StatisticsScreen* screen)
{
    return screen->reportText().split(QStringLiteral("\r\n"));
}

} // namespace stattest
