/*
 * Looks up declared text lengths in the database schema and narrows the input limit of the boxes
 * that write those columns. boundByColumns() finds each box by name, boundByColumn() asks
 * textColumnSize() for the length, and that reads the per-table cache filled by sizesOf(). Limits
 * are only lowered, and a length of 0 leaves the box as it is.
 */
#include "framework/records/ColumnBounds.h"

#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace Datovia {

namespace {

using Sizes = QHash<QString, int>; // lower-case column -> declared length

// Read once per table and process: every database of the suite has the
// delivered schema.
const Sizes& sizesOf(const QString& table)
{
    static QHash<QString, Sizes> known;
    const QString key = table.toLower();
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    Sizes sizes;
    bool read = false;
    plat::ignoreErrors([&] {
        DataAccess db;
        db.Connect();
        QString name = table;
        name.replace(QLatin1Char('\''), QLatin1String("''"));
        db.Execute(QStringLiteral("select name, type from pragma_table_info('%1')").arg(name), true);
        static const QRegularExpression textN(QStringLiteral("^\\s*(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const QStringList& row : db.ReadRows(1, 10000)) {
            if (row.size() < 2)
                continue;
            const auto m = textN.match(row.at(1));
            // "TEXT(40)" gives 40; an INTEGER or a bare TEXT column is entered with 0.
            sizes.insert(row.at(0).toLower(), m.hasMatch() ? m.captured(1).toInt() : 0);
        }
        // SQLite gives no rows, and no error, for a table it does not know, so an empty result
        // counts as not read.
        read = !sizes.isEmpty();
    });
    if (!read) {
        static const Sizes none;
        return none; // not kept: a later call may find the database
    }
    // The reference points into the hash, where a later insert can move the entry: use it at once,
    // do not keep it.
    return *known.insert(key, sizes);
}

} // namespace

int textColumnSize(const QString& table, const QString& column)
{
    QString name = column.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2); // as the statements write it
    return sizesOf(table).value(name.toLower(), 0);
}

void boundByColumn(QWidget* box, const QString& table, const QString& column)
{
    if (!box)
        return;
    const int size = textColumnSize(table, column);
    if (size <= 0)
        return;
    // A combo is typed into through its edit line.
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // lineEdit() is null for a combo that is not editable. setMaxLength() also cuts a longer
        // text already in the line.
        if (QLineEdit* line = combo->lineEdit(); line && line->maxLength() > size)
            line->setMaxLength(size);
        return;
    }
    const QVariant current = box->property("MaxLength");
    const QVariant qt = current.isValid() ? current : box->property("maxLength");
    if (!qt.isValid())
        return;
    // With a column of 30, a limit of 0 or 50 becomes 30 and a limit of 20 stays.
    const int limit = qt.toInt();
    if (limit <= 0 || limit > size)
        box->setProperty(current.isValid() ? "MaxLength" : "maxLength", size);
}

void boundByColumns(QWidget* root, const QString& table, std::initializer_list<BoxColumn> boxes)
{
    if (!root)
        return;
    for (const BoxColumn& b : boxes)
        boundByColumn(root->findChild<QWidget*>(QString::fromLatin1(b.box)), table, QString::fromUtf8(b.column));
}

} // namespace Datovia
