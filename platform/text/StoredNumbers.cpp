#include "platform/text/StoredNumbers.h"

#include "platform/text/Italian.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace plat {

std::optional<double> readCNumber(const QString& text)
{
    static const QRegularExpression cForm(
        QStringLiteral("^\\s*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
    if (!cForm.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString plainNumber(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return numberText(value);
    // As many decimals as fifteen significant digits take, then the
    // trailing zeros dropped.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    QString s = QString::number(value, 'f', std::clamp(14 - magnitude, 0, 330));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s.replace(u'.', u',');
}

QString storedNumberText(const QString& stored, const QString& mask)
{
    const auto n = parseNumber(stored);
    if (!n)
        return stored;
    const QString shown = formatNumber(*n, mask);
    return parseNumber(shown) == n ? shown : plainNumber(*n);
}

} // namespace plat
