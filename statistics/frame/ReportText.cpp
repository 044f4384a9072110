#include "statistics/frame/ReportText.h"

#include "platform/text/Italian.h"
#include "platform/printing/PrintPage.h"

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

// Every value but the last fits its column (one as wide as it meets the
// next value) and no value holds a line break: the row is its values
// padded, on one line.
template <class Cells, class Widths>
bool fitsOneLine(const Cells& cells, const Widths& widths)
{
    auto width = widths.begin();
    qsizetype i = 0;
    for (const QString& cell : cells) {
        const bool last = ++i == qsizetype(cells.size());
        if (cell.contains(QLatin1Char('\n')))
            return false;
        if (!last && (width == widths.end() || *width < 1 || cell.size() > *width))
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
    // Each value's pieces: whole when it fits its column, else broken at
    // blanks with one kept before the next column; a word is never broken
    // (a code longer than its column stays whole). The last value runs on.
    QList<QStringList> pieces;
    QList<int> columns;
    int column = 0;
    qsizetype lineCount = 1;
    for (int i = 0; i < cells.size(); ++i) {
        QString flat = cells[i];
        flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const bool last = i + 1 == cells.size();
        const int width = widths.value(i);
        pieces << (last || flat.size() <= width ? QStringList{flat} : plat::breakToColumns(flat, width - 1, true));
        columns << column;
        column += width;
        lineCount = std::max(lineCount, pieces.last().size());
    }
    // A value that runs past its column pushes the next one on its line
    // a blank after it: nothing is written over another. Only a whole
    // value in its own column meets the next.
    QString text;
    for (qsizetype line = 0; line < lineCount; ++line) {
        QString row;
        bool meets = false;
        for (int i = 0; i < cells.size(); ++i) {
            const QString piece = pieces[i].value(line);
            if (piece.isEmpty())
                continue;
            const bool inColumn =
                row.isEmpty() || row.size() < columns[i] || (row.size() == columns[i] && meets);
            const int at = inColumn ? columns[i] : int(row.size()) + 1;
            row = row.leftJustified(at) + piece;
            meets = inColumn && pieces[i].size() == 1;
        }
        qsizetype end = row.size();
        while (end > 0 && row.at(end - 1) == QLatin1Char(' '))
            --end;
        text += row.left(end) + kCrLf;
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
