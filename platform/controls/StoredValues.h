#pragma once
// What a card's box was filled with, kept apart from what it shows: the
// record's value as the engine returned it (Null, a number, a text of any
// form) and what the box showed of it. While the box still shows that, a
// save writes the stored value back, so a value the box cannot show
// whole (a date of any year or with a time, a code not in its list, more
// decimals than it shows, '' beside Null) is never rewritten by a save
// that changed nothing.
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

class QComboBox;

namespace plat {

// The box now shows the stored value of column (filled from the record).
void keepStored(QWidget* box, const QString& column, const QVariant& stored);
// The stored value of column while the box still shows what it showed
// when filled; none when the box was changed since (typed, picked, set
// from code to something else), emptied, or filled from no such column.
std::optional<QVariant> keptStored(const QWidget* box, const QString& column);
// Whether box was filled from its record and still shows what it showed
// then: nothing typed, picked or set since.
bool showsStoredValue(const QWidget* box);
// Every box of form (form included) forgets what it was filled with: a
// new record, a card cleared.
void forgetStored(QWidget* form);

// Held over a box reshaping what it shows of its own value (a number
// formatted as the box is left, an empty box made "0"): a box that still
// showed its stored value before goes on keeping it after. Visiting a box
// is no change, so a save writes back what it loaded.
class KeptThroughReshow {
public:
    explicit KeptThroughReshow(QWidget* box);
    ~KeptThroughReshow();
    KeptThroughReshow(const KeptThroughReshow&) = delete;
    KeptThroughReshow& operator=(const KeptThroughReshow&) = delete;

private:
    QPointer<QWidget> m_box;
    bool m_kept;
};

// A combo's entry for a stored value: the entry that reads so (case
// ignored, as the database compares); a value that is no entry is shown
// as it is (typed into an editable combo, drawn as the empty combo's text
// otherwise), never replaced by an entry or emptied. Selecting from code
// raises the combo's click as a user's choice does.
void showStoredEntry(QComboBox* combo, const QString& stored);
// The same for a value the caller found among no entry: no entry is
// selected, and the value is shown as it is.
void showUnlisted(QComboBox* combo, const QString& stored);

// The same for a row of a grid filled from a stored row (a document's
// line, a price list's article): the row as the engine returned it, every
// column, and the text each cell showed of its column. While a cell still
// shows that, a save writes its column's stored value back; the columns no
// cell shows are written back as they are.
class StoredRow {
public:
    StoredRow() = default;
    explicit StoredRow(QVariantList stored)
        : m_stored(std::move(stored))
    {
    }
    // A row the user added: nothing stored behind it.
    bool isEmpty() const { return m_stored.isEmpty(); }
    const QVariantList& stored() const { return m_stored; }
    // Column's cell now shows shown.
    void show(int column, const QString& shown) { m_shown.insert(column, shown); }
    // Column's stored value while its cell shows what it showed; none when
    // the cell was changed since, or shows nothing of it.
    std::optional<QVariant> kept(int column, const QString& shown) const;

private:
    QVariantList m_stored;
    QHash<int, QString> m_shown;
};

} // namespace plat
