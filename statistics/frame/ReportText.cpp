#include "statistics/frame/ReportText.h"

#include "platform/Italian.h"

#include <algorithm>

namespace BRT2Statistiche {

QString blanks(int count)
{
    return QString(std::max(0, count), QLatin1Char(' '));
}

QString padded(const QString& text, int width)
{
    return text + blanks(width - int(text.size()));
}

QString shortName(const QString& name)
{
    return name.size() > 20 ? name.left(16) + QStringLiteral("...") : name;
}

QColor redStep(int i, int n)
{
    if (n <= 0)
        return QColor(0, 0, 0);
    const double step = 256.0 / n;
    return QColor(int(std::min(255.0, plat::roundHalfEven(i * step))), 0, 0);
}

double cellNumber(const QString& text)
{
    return plat::parseNumber(text).value_or(0.0);
}

} // namespace BRT2Statistiche
