/*
 * Measures how text stands out from its ground by comparing luminances. dimCaption tries greys
 * through contrastRatio and keeps each answer in a static table that has no lock, so calls must
 * come from one thread. groundBehind finds a ground by walking up a widget's parents, then blends
 * in the light of the flat controls it passed.
 */
#include "platform/controls/Contrast.h"
#include "platform/controls/Controls.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace plat {

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

// A disabled caption: dimmer than an enabled one, yet 3:1 against its
// ground (with a little to spare for the rounding of the drawn shade).
QColor dimCaption(const QColor& ground)
{
    // A screen asks it for every button on few grounds: worked out once each.
    static QHash<QRgb, QColor> known;
    if (const auto it = known.constFind(ground.rgb()); it != known.constEnd())
        return *it;
    constexpr double kWanted = 3.4;
    // Near 0.18 black and white contrast about equally, 0.23 / 0.05 = 4.6 and 1.05 / 0.23 = 4.57,
    // so both reach kWanted.
    const bool darkInk = luminance(ground) >= 0.18;
    QColor ink = darkInk ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 0; step <= 255; ++step) {
        const int level = darkInk ? 255 - step : step;
        const QColor grey(level, level, level);
        // On white this first holds at level 139, about 3.41.
        if (contrastRatio(grey, ground) >= kWanted) {
            ink = grey;
            break;
        }
    }
    known.insert(ground.rgb(), ink);
    return ink;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the division defined when the darker colour is black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor groundBehind(const QWidget* w)
{
    QList<int> lights; // innermost first
    QColor ground;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* flat = dynamic_cast<const FlatControl*>(p)) {
            lights << flat->light();
            continue;
        }
        if (p->autoFillBackground() || p->isWindow()) {
            ground = p->palette().color(p->backgroundRole());
            break;
        }
    }
    // No ground is found when the topmost widget is itself a flat control. w must not be null.
    if (!ground.isValid())
        ground = w->palette().color(QPalette::Window);
    // Outermost first, as each shade lies over the result so far. A light of -10 gives a = 25 /
    // 255, turning a channel of 200 into 180.
    for (qsizetype i = lights.size() - 1; i >= 0; --i) {
        const double a = qBound(0, qAbs(lights.at(i)) * 255 / 100, 255) / 255.0;
        const double over = lights.at(i) >= 0 ? 255.0 : 0.0;
        const auto mix = [&](int c) { return int(std::lround(c * (1 - a) + over * a)); };
        ground = QColor(mix(ground.red()), mix(ground.green()), mix(ground.blue()));
    }
    return ground;
}

} // namespace plat
