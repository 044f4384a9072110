#include "base/warehouse/ColumnPrint.h"

#include "base/shared/BaseLibrary.h"
#include "platform/MsgBox.h"
#include "platform/PrintJob.h"
#include "platform/TextPrint.h"

namespace BRT2Base {

QString columnLine(int width, const QList<std::pair<int, QString>>& cells)
{
    QString line(width, QLatin1Char(' '));
    for (const auto& [column, value] : cells) {
        const int from = column - 1;
        if (from < 0 || from >= width)
            continue;
        const int room = std::min<int>(int(value.size()), width - from);
        line.replace(from, room, value.left(room));
    }
    return line;
}

QStringList columnLines(int width, const QList<int>& columns, const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows) {
        QList<std::pair<int, QString>> cells;
        for (int c = 0; c < columns.size() && c < row.size(); ++c)
            cells.append({columns.at(c), row.at(c)});
        lines << columnLine(width, cells);
    }
    return lines;
}

bool printColumnList(const QString& font, double titleSize, const QStringList& title, double bodySize,
                     const QStringList& body)
{
    QString name = QStringLiteral("Elenco");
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
