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

namespace {

// Every value but the last keeps a blank before the next column and no
// value holds a line break: the row is its values padded, on one line.
template <class Cells, class Widths>
bool fitsOneLine(const Cells& cells, const Widths& widths)
{
    auto width = widths.begin();
    qsizetype i = 0;
    for (const QString& cell : cells) {
        const bool last = ++i == qsizetype(cells.size());
        if (cell.contains(QLatin1Char('\n')))
            return false;
        if (!last && (width == widths.end() || *width < 2 || cell.size() > *width - 1))
            return false;
        if (width != widths.end())
            ++width;
    }
    return true;
}

// The row of fitsOneLine() written at the end of text, with no blanks at
// its end.
template <class Cells, class Widths>
void appendOneLine(QString& text, const Cells& cells, const Widths& widths)
{
    const qsizetype start = text.size();
    auto width = widths.begin();
    qsizetype i = 0;
    for (const QString& cell : cells) {
        text += cell;
        if (++i < qsizetype(cells.size()))
            text.resize(text.size() + (*width++ - cell.size()), QLatin1Char(' '));
    }
    qsizetype end = text.size();
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    text += kCrLf;
}

} // namespace

void appendReportRow(QString& text, std::initializer_list<QString> cells, std::initializer_list<int> widths)
{
    // Most rows fit, and a report may have a row for each of 100,000
    // customers.
    if (fitsOneLine(cells, widths))
        appendOneLine(text, cells, widths);
    else
        text += reportRow(QStringList(cells), QList<int>(widths));
}

QString reportRow(const QStringList& cells, const QList<int>& widths)
{
    if (fitsOneLine(cells, widths)) {
        QString text;
        appendOneLine(text, cells, widths);
        return text;
    }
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
