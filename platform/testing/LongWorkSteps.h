#pragma once
// Counts the steps long work makes, by the text its bar shows, while the
// counter lives; at a chosen step of a chosen text it runs what a user
// does (stopWork below), and then counts the steps made after.
#include "platform/work/LongWork.h"
#include "platform/testing/Ui.h"

#include <QAbstractButton>
#include <QMap>
#include <QProgressBar>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <utility>

namespace plat::testing {

struct LongWorkSteps {
    QMap<QString, int> byPhase;
    QString pressIn;
    int pressAt = 0;
    std::function<void()> press;
    int afterPress = -1; // steps the work made once stopped

    LongWorkSteps()
    {
        plat::LongWork::setStepHook([this](plat::LongWork& work) {
            if (afterPress >= 0) {
                ++afterPress;
                return;
            }
            const int n = ++byPhase[work.text()];
            if (work.text() == pressIn && n == pressAt) {
                press();
                afterPress = work.stopped() ? 0 : -1;
            }
        });
    }
    ~LongWorkSteps() { plat::LongWork::setStepHook({}); }
    LongWorkSteps(const LongWorkSteps&) = delete;
    LongWorkSteps& operator=(const LongWorkSteps&) = delete;
};

// Stops the long work under way on window as a user does: how is
// "Annulla" (clicked where drawn), "Esc" or "close".
inline void stopWork(QWidget* window, const QString& how)
{
    if (how == QLatin1String("Annulla")) {
        QWidget* panel = window->findChild<QWidget*>(QStringLiteral("LongWork"));
        QVERIFY(panel && panel->isVisible());
        clickWhereDrawn(window, panel->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
    } else if (how == QLatin1String("Esc")) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        window->close();
    }
}

// Steps made by the long work showing text that start (a click) runs on
// window, the bar shown at once; when how is given, the work is stopped
// that way at its step stopAt. Also the steps made after the stop (-1:
// not stopped).
inline std::pair<int, int> workSteps(QWidget* window, const QString& text, const QString& how, int stopAt,
                                     const std::function<void()>& start)
{
    const auto timing = plat::setLongWorkTiming(0, 0);
    LongWorkSteps steps;
    steps.pressIn = text;
    steps.pressAt = how.isEmpty() ? 0 : stopAt;
    steps.press = [&] { stopWork(window, how); };
    start();
    plat::setLongWorkTiming(timing.first, timing.second);
    return {steps.byPhase.value(text), steps.afterPress};
}

// What a user sees of long work in a window: every progress bar and
// "Annulla" showing there.
inline QList<QWidget*> workBarsShown(QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (w->isVisible() && (qobject_cast<QProgressBar*>(w) || (button && button->text() == QLatin1String("Annulla"))))
            shown << w;
    }
    return shown;
}

} // namespace plat::testing
