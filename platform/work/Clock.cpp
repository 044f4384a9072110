/*
 * Reads the time and the screen's size from an override when one is set, otherwise from the
 * system; date and time of day both derive from now().
 */
#include "platform/work/Clock.h"

#include "platform/core/Seam.h"

#include <QGuiApplication>
#include <QScreen>

namespace plat {

namespace {
QSize& screenOverride()
{
    static QSize s;
    return s;
}
} // namespace

QDateTime now() { return detail::seam<ClockSource>() ? detail::seam<ClockSource>()() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime currentTime() { return now().time(); }

ClockSource setClock(ClockSource c) { return detail::replaceSeam(std::move(c)); }

QSize screenSize()
{
    // An unset QSize is -1 by -1, hence invalid, and falls through; 0 by 0 counts as valid.
    if (screenOverride().isValid())
        return screenOverride();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->size();
    return {800, 600};
}

QSize setScreenSize(const QSize& size)
{
    const QSize old = screenOverride();
    screenOverride() = size;
    return old;
}

} // namespace plat
