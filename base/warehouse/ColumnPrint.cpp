/*
 * Lays out rows of values as fixed-width text and prints the result. columnLines pairs each row's
 * values with column positions and passes them to columnRow, which breaks long values into pieces
 * and writes these over blank lines. printColumnList takes finished lines, so a caller builds the
 * whole body first and warns with warnPrintFailed when printing returns false.
 */
#include "base/warehouse/ColumnPrint.h"

#include "base/shared/BaseLibrary.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/PrintPage.h"
#include "platform/printing/TextPrint.h"

namespace BRT2Base {

QStringList columnRow(int width, const QList<std::pair<int, QString>>& cells)
{
    QList<std::pair<int, QStringList>> placed;
    qsizetype lineCount = 1;
    for (const auto& [column, value] : cells) {
        const int from = std::max(column, 1) - 1;
        int next = 0;
        // The cells may come in any order: the limit is the smallest column greater than this one,
        // and 0 means that there is none.
        for (const auto& other : cells)
            if (other.first > column && (next == 0 || other.first < next))
                next = other.first;
        // With columns 1 and 10 the first value gets 10 - 1 - 1 = 8 characters, which keeps
        // position 9 blank. A last column at 105 in a width of 200 gets 200 - 104 = 96.
        const int room = next > 0 ? std::max(next - column - 1, 1) : (width > from ? width - from : int(value.size()));
        QString flat = value;
        flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The last column may pass the line's end rather than split a word
        // (an amount).
        const QStringList pieces = plat::breakToColumns(flat, room, next == 0);
        placed.append({from, pieces});
        lineCount = std::max(lineCount, pieces.size());
    }
    QStringList lines(lineCount, QString(width, QLatin1Char(' ')));
    for (const auto& [from, pieces] : placed)
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QString& line = lines[i];
            // A last column may pass the width, so the line is padded first and the replacement
            // below has blanks to overwrite.
            if (line.size() < from + pieces[i].size())
                line = line.leftJustified(from + pieces[i].size());
            line.replace(from, pieces[i].size(), pieces[i]);
        }
    return lines;
}

QStringList columnLines(int width, const QList<int>& columns, const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows) {
        QList<std::pair<int, QString>> cells;
        // Stops at the shorter of the two lists, so values without a column are left out.
        for (int c = 0; c < columns.size() && c < row.size(); ++c)
            cells.append({columns.at(c), row.at(c)});
        lines << columnRow(width, cells);
    }
    return lines;
}

bool printColumnList(const QString& font, double titleSize, const QStringList& title, double bodySize,
                     const QStringList& body)
{
    QString name = QStringLiteral("Elenco");
    // The job is named after the first title line that is not blank, or "Elenco" when there is
    // none.
    for (const QString& line : title)
        if (!line.trimmed().isEmpty()) {
            name = line.trimmed();
            break;
        }
    return plat::printOrPreview(name, [&] {
        return plat::printTextBlocks({{{font, titleSize}, title}, {{font, bodySize}, body}});
    });
}

void warnPrintFailed()
{
    plat::MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
                 plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

} // namespace BRT2Base
