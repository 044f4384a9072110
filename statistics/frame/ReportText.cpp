#include "statistics/frame/ReportText.h"

#include "base/warehouse/ColumnPrint.h"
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

QString reportRow(const QStringList& cells, const QList<int>& widths)
{
    QList<std::pair<int, QString>> placed;
    int column = 1;
    for (int i = 0; i < cells.size(); ++i) {
        placed.append({column, cells[i]});
        if (i + 1 < cells.size())
            column += widths.value(i);
    }
    const int width = column - 1 + int(std::max<qsizetype>(1, cells.isEmpty() ? 0 : cells.last().size()));
    QString text;
    for (const QString& line : BRT2Base::columnRow(width, placed)) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
            --end;
        text += line.left(end) + kCrLf;
    }
    return text;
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
