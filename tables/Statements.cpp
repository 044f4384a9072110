/*
 * Assembles an editor's SQL text from its configuration; nothing is executed or escaped here. The
 * column order comes from writtenBoxes, so the values passed to insert and to the updates must
 * follow that order.
 */
#include "tables/Statements.h"

namespace TabelleBRT2::sql {

// Boxes without a column are left out. The pointers point into c.card, so they hold only while the
// configuration exists and its card list is unchanged.
QList<const CardBox*> writtenBoxes(const EditorConfig& c)
{
    QList<const CardBox*> boxes;
    for (const CardBox& b : c.card)
        if (!b.column.isEmpty())
            boxes << &b;
    return boxes;
}

QString insertCheck(const EditorConfig& c, const QString& quotedKey)
{
    return QStringLiteral("select %1 from %2 where %1 = '%3';").arg(c.duplicateColumn, c.table, quotedKey);
}

QString updateCheck(const EditorConfig& c, const QString& quotedKey)
{
    return QStringLiteral("select id,%1 from %2 where %1 = '%3';").arg(c.duplicateColumn, c.table, quotedKey);
}

QString insert(const EditorConfig& c, const QStringList& quotedValues)
{
    QStringList columns;
    for (const CardBox* b : writtenBoxes(c))
        columns << QLatin1Char('[') + b->column + QLatin1Char(']');
    // For table T with columns A and B and values 1 and 2 this gives: INSERT into T ([A], [B])
    // VALUES ('1','2');
    return QStringLiteral("INSERT into ") + c.table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") ") + QStringLiteral("VALUES ('") + quotedValues.join(QStringLiteral("','")) +
           QStringLiteral("');");
}

QString update(const EditorConfig& c, const QStringList& quotedValues, const QString& id)
{
    // Quotes each text here, because updateLiterals adds no quotes: its callers may pass NULL or a
    // number.
    QStringList literals;
    for (const QString& v : quotedValues)
        literals << QLatin1Char('\'') + v + QLatin1Char('\'');
    return updateLiterals(c, literals, id);
}

QString updateLiterals(const EditorConfig& c, const QStringList& literals, const QString& id)
{
    QString s = QStringLiteral("UPDATE ") + c.table + QStringLiteral(" SET ");
    const QList<const CardBox*> boxes = writtenBoxes(c);
    // Stops at the shorter list, so a box without a literal keeps its stored value.
    for (int i = 0; i < boxes.size() && i < literals.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(", ");
        s += QLatin1Char('[') + boxes[i]->column + (i == 0 ? QStringLiteral("] =") : QStringLiteral("]=")) + literals[i];
    }
    return s + QStringLiteral(" WHERE ID=") + id + QLatin1Char(';');
}

QString remove(const EditorConfig& c, const QString& id)
{
    return QStringLiteral("DELETE from ") + c.table + QStringLiteral(" where ID=") + id + QLatin1Char(';');
}

} // namespace TabelleBRT2::sql
