/*
 * Remembers database rows as they were loaded, so that a save can tell whether they have changed
 * since and can write untouched values back exactly. RowSnapshot holds one row as typed values and
 * its child rows as text; its checks read both again and compare. CardColumns ties a card's boxes
 * to columns and passes their questions on to a RowSnapshot. ListedRows does the comparison for
 * many rows at once, with a digest for the children. In both classes take() comes first, as it
 * clears what was held before.
 */
#include "framework/records/RowSnapshot.h"

#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "platform/text/Italian.h"
#include "platform/controls/StoredValues.h"
#include "platform/dialogs/MsgBox.h"

#include <QWidget>
#include <cmath>

namespace Datovia {

namespace {

QString bracket(const QString& name)
{
    if (name.startsWith(QLatin1Char('[')))
        return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Numbers go in bare and other types as quoted text, so the key's variant type decides how the
// WHERE clause compares it.
QString keyLiteral(const QVariant& key)
{
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(key.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return DataAccess::numberLiteral(key.toDouble());
    default:
        return QLatin1Char('\'') + DataAccess::quote(key.toString()) + QLatin1Char('\'');
    }
}

// Same type and same value: 5, 5.0 and '5' are three different stored values.
bool sameStored(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].isValid() != b[i].isValid())
            return false;
        // The types are compared first because QVariant treats numbers of different types as
        // equal: 5 and 5.0 would pass on value alone.
        if (a[i].isValid() && (a[i].typeId() != b[i].typeId() || a[i] != b[i]))
            return false;
    }
    return true;
}

} // namespace

QString RowSnapshot::rowSql() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(bracket(m_table), bracket(m_keyColumn), keyLiteral(m_key));
}

// One expression giving a row of Table as text, every column quoted:
// quote() keeps each value's type (5, 5.0, '5', NULL) and reals exactly.
static QString rowText(DataAccess& db, const QString& Table)
{
    QStringList parts;
    for (const QString& c : db.TableColumns(Table))
        parts << QStringLiteral("quote(%1)").arg(bracket(c));
    // The separator keeps neighbouring values apart: without it, 1 and 23 would give the same text
    // as 12 and 3.
    return parts.join(QStringLiteral(" || char(31) || "));
}

// Gives the number of child rows and their texts as one string, in ROWID order so that unchanged
// rows give an equal string. Where is put into the statement as it stands, so it must be a
// finished SQL condition with its values already quoted.
QString RowSnapshot::readChildren(DataAccess& db, const QString& Table, const QString& Where)
{
    const QString row = rowText(db, Table);
    if (row.isEmpty())
        return {};
    // group_concat() gives NULL for no rows, and NULL would swallow the count as well; ifnull()
    // keeps the result at "0" and the separator. The three values are filled in by one arg() call,
    // so a "%1" inside Where is left alone.
    const QString sql = QStringLiteral("SELECT count(*) || char(29) || ifnull(group_concat(r, char(30)), '') FROM "
                                       "(SELECT %1 AS r FROM %2 WHERE %3 ORDER BY ROWID)")
                            .arg(row, bracket(Table), Where);
    return db.ReadValue(sql).toString();
}

bool RowSnapshot::take(DataAccess& db, const QString& Table, const QString& KeyColumn, const QVariant& Key)
{
    // This drops the child rows too, so takeChildren() has to follow take().
    clear();
    m_table = Table;
    m_keyColumn = KeyColumn;
    m_key = Key;
    // rowSql() is built from the three members set above.
    m_values = db.ReadValues(rowSql());
    if (m_values.isEmpty()) {
        clear();
        return false;
    }
    // columnIndex() is used on both lists, so the names must stand in the order in which SELECT *
    // returned the values.
    m_columns = db.TableColumns(Table);
    m_taken = true;
    return true;
}

// Works without a taken row as well: unchanged() compares the children either way. Each call adds
// an entry, so several tables or conditions can be watched.
void RowSnapshot::takeChildren(DataAccess& db, const QString& Table, const QString& Where)
{
    m_children.append({Table, Where, readChildren(db, Table, Where)});
}

// Makes the present database state the new basis for comparison, for instance after the card's own
// save, which would otherwise count as a change.
void RowSnapshot::retake(DataAccess& db)
{
    // Copies: take() starts by forgetting them.
    const QList<Children> children = m_children;
    const QString table = m_table, keyColumn = m_keyColumn;
    const QVariant key = m_key;
    // When the row is gone, take() has already cleared everything, and the children are not read
    // again.
    if (m_taken && !take(db, table, keyColumn, key))
        return;
    // Needed when no row was taken: take() did not run then, and the old entries would stay beside
    // the new ones.
    m_children.clear();
    for (const Children& c : children)
        takeChildren(db, c.table, c.where);
}

void RowSnapshot::clear()
{
    m_taken = false;
    m_table.clear();
    m_keyColumn.clear();
    m_key = QVariant();
    m_columns.clear();
    m_values.clear();
    m_children.clear();
}

// With no row taken there is nothing that could be missing, so the answer is true.
bool RowSnapshot::exists(DataAccess& db) const
{
    return !m_taken || !db.ReadValues(rowSql()).isEmpty();
}

bool RowSnapshot::unchanged(DataAccess& db) const
{
    // A deleted row is caught here too: it reads as an empty list, while the taken values are not
    // empty.
    if (m_taken && !sameStored(db.ReadValues(rowSql()), m_values))
        return false;
    for (const Children& c : m_children)
        if (readChildren(db, c.table, c.where) != c.rows)
            return false;
    return true;
}

// Returns the message to show, or an empty text when the save may go on. The existence query runs
// only after a difference was found, to tell a deleted row from an altered one. Changed replaces
// the standard text for an altered row, not the one for a deleted row.
QString RowSnapshot::conflict(DataAccess& db, const QString& Changed) const
{
    if (unchanged(db))
        return {};
    if (!exists(db))
        return QString::fromUtf8(kRecordGone);
    return Changed.isEmpty() ? QString::fromUtf8(kRecordChanged) : Changed;
}

bool RowSnapshot::check(DataAccess& db, const QString& Title, const QString& Changed) const
{
    const QString text = conflict(db, Changed);
    if (text.isEmpty())
        return true;
    plat::MsgBox(text, plat::vbOKOnly | plat::vbCritical, Title);
    return false;
}

qsizetype RowSnapshot::columnIndex(const QString& Column) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(Column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column gives an invalid QVariant, which storedLiteral() would write as NULL.
QVariant RowSnapshot::value(const QString& Column) const
{
    const qsizetype i = columnIndex(Column);
    return i < 0 ? QVariant() : m_values.value(i);
}

// True when the column was loaded empty and the box is still blank: a stored NULL or '' with "  "
// shown. A column that was not loaded gives false.
bool RowSnapshot::keptEmpty(const QString& Column, const QString& Shown) const
{
    if (!m_taken || !Shown.trimmed().isEmpty())
        return false;
    const qsizetype i = columnIndex(Column);
    return i >= 0 && m_values.value(i).toString().trimmed().isEmpty();
}

QString RowSnapshot::numberLiteral(const QString& Column, const QString& Shown) const
{
    // A NULL that the card shows as blank or "0,00" stays NULL instead of turning into 0. A stored
    // 0 does not match and is written as a number.
    if (m_taken && (Shown.trimmed().isEmpty() || plat::parseNumber(Shown) == 0.0))
        if (const qsizetype i = columnIndex(Column); i >= 0 && m_values.value(i).isNull())
            return QStringLiteral("NULL");
    return DataAccess::numberLiteral(Shown);
}

void RowSnapshot::keepIn(QWidget* box, const QString& Column) const
{
    if (const qsizetype i = columnIndex(Column); m_taken && i >= 0)
        plat::keepStored(box, Column, m_values.value(i));
}

bool RowSnapshot::kept(const QWidget* box, const QString& Column) const
{
    return m_taken && columnIndex(Column) >= 0 && plat::keptStored(box, Column).has_value();
}

// typed must be a finished SQL literal, as it is returned unaltered when the box no longer holds a
// kept value. A kept value is written with its stored type, whatever text the box shows for it.
QString RowSnapshot::literal(const QWidget* box, const QString& Column, const QString& typed) const
{
    if (!m_taken || columnIndex(Column) < 0)
        return typed;
    const auto kept = plat::keptStored(box, Column);
    return kept ? storedLiteral(*kept) : typed;
}

QString RowSnapshot::storedLiteral(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 n = value.toLongLong();
        // The parentheses let a negative number follow a minus sign: x-(-5) is valid, while x--5
        // would start an SQL comment.
        return n < 0 ? QStringLiteral("(%1)").arg(n) : QString::number(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinity and NaN print as words, which SQL does not read as numbers.
        if (!std::isfinite(d))
            return QStringLiteral("NULL");
        // Every digit, and a point or an exponent, so that it is read back
        // as the same real and not as an integer.
        QString text = QString::number(d, 'g', 17);
        // 5.0 prints as "5" and becomes "5.0"; 0.5 and 1e+20 already read as reals.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return d < 0 ? QStringLiteral("(%1)").arg(text) : text;
    }
    case QMetaType::QByteArray:
        // The bytes 0A FF become X'0aff', a blob literal, so they do not pass through a text
        // encoding.
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        return QLatin1Char('\'') + DataAccess::quote(value.toString()) + QLatin1Char('\'');
    }
}

CardColumns::CardColumns(std::initializer_list<std::pair<const char*, const char*>> boxColumns)
{
    for (const auto& [box, column] : boxColumns)
        m_boxColumns.append({QString::fromUtf8(box), QString::fromUtf8(column)});
}

// Gives null for a missing card or box; the search covers nested children, so a box may lie inside
// a frame.
QWidget* CardColumns::boxOf(const QWidget* card, const QString& box) const
{
    return card ? card->findChild<QWidget*>(box) : nullptr;
}

// Needs a loaded row: before take(), RowSnapshot::keepIn() does nothing.
void CardColumns::keepIn(const RowSnapshot& loaded, const QWidget* card) const
{
    for (const auto& [box, column] : m_boxColumns)
        loaded.keepIn(boxOf(card, box), column);
}

// Box names are matched with regard to case, unlike column names. An empty result means the box is
// tied to no column, and kept() and literal() test for that.
QString CardColumns::columnOf(const QString& box) const
{
    for (const auto& [name, column] : m_boxColumns)
        if (name == box)
            return column;
    return {};
}

bool CardColumns::kept(const RowSnapshot& loaded, const QWidget* card, const QString& box) const
{
    const QString column = columnOf(box);
    return !column.isEmpty() && loaded.kept(boxOf(card, box), column);
}

// One box without a kept value is enough for false, so a snapshot with no row taken gives false as
// soon as one box is listed.
bool CardColumns::unchanged(const RowSnapshot& loaded, const QWidget* card) const
{
    for (const auto& [box, column] : m_boxColumns)
        if (!loaded.kept(boxOf(card, box), column))
            return false;
    return true;
}

QString CardColumns::literal(const RowSnapshot& loaded, const QWidget* card, const QString& box,
                             const QString& typed) const
{
    const QString column = columnOf(box);
    return column.isEmpty() ? typed : loaded.literal(boxOf(card, box), column, typed);
}

// Keys as the database compares them: text without regard to case.
static QString keyText(const QString& key)
{
    return key.toCaseFolded();
}

// Maps each folded key to "count:digest" of its child rows. Keys is a comma-separated list of SQL
// literals. A row without children gets no entry, and the callers put "0:0" in its place.
QHash<QString, QString> ListedRows::childSums(DataAccess& db, const ListedChildren& Children,
                                              const QString& Keys) const
{
    QHash<QString, QString> sums;
    QStringList columns;
    for (const QString& c : db.TableColumns(Children.table))
        columns << bracket(c);
    if (columns.isEmpty())
        return sums;
    // One walk of the link's index over the children of the rows asked
    // for, each row's values hashed as they are read: no text is built.
    const QList<QStringList> rows =
        db.ReadAll(QStringLiteral("SELECT %1 || '', count(*) || ':' || RowsDigest(%2) FROM %3 WHERE %1 IN (%4) "
                                  "GROUP BY %1")
                       .arg(bracket(Children.link), columns.join(QStringLiteral(", ")), bracket(Children.table), Keys));
    sums.reserve(rows.size());
    for (const QStringList& r : rows)
        sums.insert(keyText(r.value(0)), r.value(1));
    return sums;
}

void ListedRows::take(DataAccess& db, const QString& Table, const QString& KeyColumn, const QVariantList& Keys,
                      const QList<ListedChildren>& Children)
{
    clear();
    m_table = Table;
    m_keyColumn = KeyColumn;
    m_children = Children;
    QStringList literals;
    // Unset and empty keys are skipped; if none is left, the statement would have an empty IN
    // list, so nothing is read.
    for (const QVariant& key : Keys)
        if (key.isValid() && !key.toString().isEmpty())
            literals << keyLiteral(key);
    if (literals.isEmpty())
        return;
    const QString row = rowText(db, Table);
    if (row.isEmpty())
        return;
    const QList<QStringList> rows = db.ReadAll(QStringLiteral("SELECT %1 || '', %2 FROM %3 WHERE %1 IN (%4)")
                                                   .arg(bracket(KeyColumn), row, bracket(Table),
                                                        literals.join(QLatin1Char(','))));
    m_rows.reserve(rows.size());
    for (const QStringList& r : rows)
        m_rows.insert(r.value(0), r.value(1));
    for (const ListedChildren& c : Children) {
        const QHash<QString, QString> sums = childSums(db, c, literals.join(QLatin1Char(',')));
        // Each child table adds its part in the order of Children. conflict() appends in the same
        // order, and the two must stay alike or untouched rows would look changed.
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
            it.value() += QChar(29) + sums.value(keyText(it.key()), QStringLiteral("0:0"));
    }
}

void ListedRows::clear()
{
    m_table.clear();
    m_keyColumn.clear();
    m_children.clear();
    m_rows.clear();
}

// Checks one listed row against the database: a row that is no longer found is reported as gone
// before anything is compared. take() must have run, since the table and key column come from it.
QString ListedRows::conflict(DataAccess& db, const QVariant& Key) const
{
    // Read as take() read, so that equal rows give equal texts.
    const QList<QStringList> now = db.ReadAll(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                                  .arg(rowText(db, m_table), bracket(m_table), bracket(m_keyColumn),
                                                       keyLiteral(Key)));
    if (now.isEmpty())
        return QString::fromUtf8(kRecordGone);
    QString stored = now.first().value(0);
    for (const ListedChildren& c : m_children)
        stored += QChar(29) + childSums(db, c, keyLiteral(Key)).value(keyText(Key.toString()), QStringLiteral("0:0"));
    const auto listed = m_rows.constFind(Key.toString());
    // A key that take() did not read has nothing to be compared with and is reported as changed.
    if (listed == m_rows.constEnd() || stored != *listed)
        return QString::fromUtf8(kRecordChanged);
    return {};
}

} // namespace Datovia
