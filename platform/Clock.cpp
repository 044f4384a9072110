/*
 * Supplies the date, time and screen size, with setters that replace the real source and return
 * the previous one for the caller to put back.
 */
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QScreen>

namespace plat {

namespace {
ClockSource& clock()
{
    static ClockSource c;
    return c;
}
QSize& screenOverride()
{
    static QSize s;
    return s;
}
} // namespace

QDateTime now() { return clock() ? clock()() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime currentTime() { return now().time(); }

ClockSource setClock(ClockSource c)
{
    ClockSource old = std::move(clock());
    clock() = std::move(c);
    return old;
}

QSize screenSize()
{
    // A default QSize is invalid, so setting one brings back the real screen's size.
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
