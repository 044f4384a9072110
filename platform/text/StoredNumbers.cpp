#include "platform/text/StoredNumbers.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"

#include <QRegularExpression>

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
    return numberText(value);
}

QString storedNumberText(const QString& stored, const QString& mask)
{
    const auto n = parseNumber(stored);
    if (!n)
        return stored;
    // In mask when it keeps every digit and a box holds it; otherwise with
    // its own decimals, or told too large.
    const QString shown = shownFigure(*n, mask);
    return !isTooLarge(shown) && parseNumber(shown) == n ? shown : shownFigure(*n);
}

} // namespace plat
