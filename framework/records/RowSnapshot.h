#pragma once
// What a card loaded, as stored: one row of a table (every column, typed as
// the database keeps it) and, when asked, a set of child rows (a document's
// lines). A save checks it inside its write transaction, so it never
// writes over another workstation's change that this card never showed.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

class QWidget;

namespace Datovia {

class DataAccess;

// Another workstation changed the row since the card loaded it.
inline constexpr const char* kRecordChanged =
    "Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica.";

class RowSnapshot {
public:
    RowSnapshot() = default;

    // Reads the row of Table whose KeyColumn is Key (a number goes as a
    // number, anything else as quoted text) and keeps it; forgets any
    // child rows taken before. False (and nothing kept) when there is no
    // such row.
    bool take(DataAccess& db, const QString& Table, const QString& KeyColumn, const QVariant& Key);
    // Also keeps the rows of Table that Where selects (the text after
    // WHERE), every column, in ROWID order. Several sets may be kept; a
    // set alone (no take) serves a table of one row without a key.
    void takeChildren(DataAccess& db, const QString& Table, const QString& Where);
    // Reads again what was taken (after a save of one's own).
    void retake(DataAccess& db);
    void clear();
    bool isTaken() const { return m_taken || !m_children.isEmpty(); }

    // Whether the database still holds what was taken. Nothing taken
    // (a new record): true.
    bool unchanged(DataAccess& db) const;
    // Whether the row is still there at all.
    bool exists(DataAccess& db) const;
    // What the user reads when the database no longer holds what was
    // taken (Changed, or the standard text, or that the record is gone);
    // the empty text when it still does.
    QString conflict(DataAccess& db, const QString& Changed = {}) const;
    // As unchanged; when not, tells the user under Title (critical):
    // Changed, or the standard text, or that the record is gone.
    bool check(DataAccess& db, const QString& Title, const QString& Changed = {}) const;

    // The row as read: its columns' names and stored values.
    const QStringList& columns() const { return m_columns; }
    const QVariantList& values() const { return m_values; }
    // One stored value by column name (case ignored); invalid when Null
    // or there is no such column.
    QVariant value(const QString& Column) const;
    // Whether a box showing Shown still holds what Column was loaded as
    // when both are empty: a record stored without a date or number may
    // be saved back so.
    bool keptEmpty(const QString& Column, const QString& Shown) const;
    // The number a box showing Shown writes into Column: NULL when the
    // column was loaded empty and the box shows it as empty or 0 (its
    // placeholder), so an unchanged save keeps it empty; otherwise the
    // box's number (DataAccess::numberLiteral).
    QString numberLiteral(const QString& Column, const QString& Shown) const;

    // What a card's box was filled with (platform/controls/StoredValues.h):
    // after the card has shown Column in box, box keeps Column's stored
    // value as loaded (nothing when nothing was taken).
    void keepIn(QWidget* box, const QString& Column) const;
    // Whether box still shows what it showed of Column's loaded value: a
    // save writes that value back and reads nothing of the box.
    bool kept(const QWidget* box, const QString& Column) const;
    // The literal a save writes into Column from box: the loaded value as
    // it was stored while box shows it unchanged, typed otherwise.
    QString literal(const QWidget* box, const QString& Column, const QString& typed) const;
    // A stored value as a statement's literal of the same type and value:
    // NULL, an integer, a real with every digit, a quoted text, a blob.
    static QString storedLiteral(const QVariant& value);

private:
    struct Children {
        QString table;
        QString where;
        QString rows;
    };
    QString rowSql() const;
    // Where Column stands among the loaded columns (case ignored), or -1.
    qsizetype columnIndex(const QString& Column) const;
    static QString childrenSql(DataAccess& db, const QString& Table, const QString& Where);
    static QString readChildren(DataAccess& db, const QString& Table, const QString& Where);

    bool m_taken = false;
    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    QStringList m_columns;
    QVariantList m_values;
    QList<Children> m_children;
};

// A card's boxes by name and the columns they are filled from, for the
// snapshot's keepIn, kept and literal by box name.
class CardColumns {
public:
    CardColumns(std::initializer_list<std::pair<const char*, const char*>> boxColumns);
    // After the card has shown its record: every box keeps its column's
    // loaded value.
    void keepIn(const RowSnapshot& loaded, const QWidget* card) const;
    // The column box is filled from; empty when none.
    QString columnOf(const QString& box) const;
    bool kept(const RowSnapshot& loaded, const QWidget* card, const QString& box) const;
    // Whether every box is kept: the card saved with nothing changed.
    bool unchanged(const RowSnapshot& loaded, const QWidget* card) const;
    QString literal(const RowSnapshot& loaded, const QWidget* card, const QString& box, const QString& typed) const;

private:
    QWidget* boxOf(const QWidget* card, const QString& box) const;
    QList<std::pair<QString, QString>> m_boxColumns;
};

// Rows of another table that belong to each listed row (a price list's
// article rows, an event's participants): those whose Link column holds
// the listed row's key.
struct ListedChildren {
    QString table;
    QString link;
};

// What a list page showed, as stored: every column of each listed row of
// one table, by its key (the ID kept with the row, or the code the list
// shows), and of each row's children their count and a digest of every
// column. A write from a list row checks it inside its transaction, as a
// card's write checks its RowSnapshot, so a change to a column the list
// does not show, or to a child row, is not missed either.
class ListedRows {
public:
    // Reads the rows of Table whose KeyColumn is one of Keys, in one
    // statement (and one more for each set of children), and keeps them
    // in place of what was kept before.
    void take(DataAccess& db, const QString& Table, const QString& KeyColumn, const QVariantList& Keys,
              const QList<ListedChildren>& Children = {});
    void clear();
    bool holds(const QVariant& Key) const { return m_rows.contains(Key.toString()); }
    // Empty while the row of Key is stored as it was listed; otherwise
    // what the user reads: the standard text, or that the record is gone
    // (a key never listed counts as changed).
    QString conflict(DataAccess& db, const QVariant& Key) const;

private:
    // The children of the rows whose keys are Keys (literals, comma
    // separated), per key as the database compares it: "count:digest".
    QHash<QString, QString> childSums(DataAccess& db, const ListedChildren& Children, const QString& Keys) const;

    QString m_table;
    QString m_keyColumn;
    QList<ListedChildren> m_children;
    QHash<QString, QString> m_rows;
};

} // namespace Datovia
