#pragma once
// The clock and the screen as the runtime read them (Now, Date, Time,
// Screen.Width / TwipsPerPixelX); tests set both
// (platform/testing/FixedClock.h).
#include <QDate>
#include <QDateTime>
#include <QSize>
#include <functional>

namespace plat {

QDateTime now();
QDate today();
QTime currentTime();

// Replaces the clock (empty: the system clock); returns the previous one.
using ClockSource = std::function<QDateTime()>;
ClockSource setClock(ClockSource clock);

// Twips per pixel, as on a 96 dpi screen.
constexpr int kTwipsPerPixel = 15;

// The primary screen's size in pixels.
QSize screenSize();
// Overrides the screen's size (an invalid size restores the real one);
// returns the previous override.
QSize setScreenSize(const QSize& size);

} // namespace plat
