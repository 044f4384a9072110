/*
 * Holds a list's rows as string lists and serves them to the view, with a key for each row and,
 * where used, a stored row at the same position. Changes to rows and headers run between the
 * model's begin and end signals, or emit a change signal, and the list view answers those by
 * dropping its measured widths and its note of the page shown. Masks, alignments and cut cells are
 * asked back from the list view when a cell is drawn or read. Rows count from 0 here and from 1 in
 * the list view's own calls.
 */
#pragma once
// A list view's page of rows as their texts: what the view shows, sorts
// and measures. Only the list view uses it.
#include "platform/controls/ListView.h"
#include "platform/text/Numbers.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <string>
#include <string_view>

namespace plat {

// The page's rows as their texts; what a cell shows (its mask, its
// alignment) is worked out only for the cells drawn.
class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(ListView* list)
        : QAbstractTableModel(list)
        , m_list(list)
    {
    }

    // A valid parent is a cell of the table; answering 0 for it keeps the tree view flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(headers.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return shown(index.row(), column);
        case Qt::ToolTipRole:
            // A value cut to its column is shown whole where it is pointed at.
            return m_list->isItemCut(index.row() + 1, column) ? QVariant(shown(index.row(), column)) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_list->columnAlignment(column) | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
            return {};
        if (role == Qt::DisplayRole)
            return headers.at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_list->columnAlignment(section) | Qt::AlignVCenter);
        return {};
    }

    // The column is not checked against the headers: a row may be shorter, which gives an empty
    // text, or longer, and its extra cells can still be read here.
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= rows.size())
            return {};
        return rows.at(row).value(column);
    }

    QString shown(int row, int column) const
    {
        const QString mask = m_list->columnMask(column);
        return mask.isEmpty() ? cell(row, column) : plat::amountText(cell(row, column), mask);
    }

    void setHeaders(const QStringList& h)
    {
        beginResetModel();
        headers = h;
        endResetModel();
    }

    void appendHeader(const QString& text)
    {
        const int n = int(headers.size());
        beginInsertColumns({}, n, n);
        headers.append(text);
        endInsertColumns();
    }

    // Only the headers go. The rows keep their cells, so a column added again at that place shows
    // the old texts. With 5 headers and a count of 3, sections 3 to 4 are removed.
    void keepColumns(int count)
    {
        count = std::max(0, count);
        if (count >= headers.size())
            return;
        beginRemoveColumns({}, count, int(headers.size()) - 1);
        headers = headers.mid(0, count);
        endRemoveColumns();
    }

    void setHeaderText(int column, const QString& text)
    {
        if (column < 0 || column >= headers.size())
            return;
        headers[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    void clearRows()
    {
        if (rows.isEmpty())
            return;
        beginResetModel();
        rows.clear();
        keys.clear();
        stored.clear();
        endResetModel();
    }

    // Keys grow with the rows, each new one an invalid QVariant, because removal and sorting pair
    // them by position. With 10 rows and 3 more, the rows announced are 10 to 12.
    void appendRows(const QList<QStringList>& more)
    {
        if (more.isEmpty())
            return;
        const int n = int(rows.size());
        beginInsertRows({}, n, n + int(more.size()) - 1);
        rows.append(more);
        keys.resize(rows.size());
        if (!stored.isEmpty())
            stored.resize(rows.size());
        endInsertRows();
    }

    void replace(const QStringList& h, QList<QStringList> page, QList<QVariant> pageKeys)
    {
        beginResetModel();
        headers = h;
        rows = std::move(page);
        keys = std::move(pageKeys);
        // Fewer keys than rows are filled up with invalid ones and surplus keys are dropped, so
        // the two lists stay the same length.
        keys.resize(rows.size());
        stored.clear();
        endResetModel();
    }

    void removeRowAt(int row)
    {
        if (row < 0 || row >= rows.size())
            return;
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        keys.removeAt(row);
        if (row < stored.size())
            stored.removeAt(row);
        endRemoveRows();
    }

    void setCell(int row, int column, const QString& text)
    {
        if (row < 0 || row >= rows.size() || column < 0)
            return;
        QStringList& r = rows[row];
        // A short row is filled with empty cells first: one cell and column 3 make a row of four.
        while (r.size() <= column)
            r.append(QString());
        r[column] = text;
        // A cell past the last header has no valid index, so the change is reported on the last
        // column and the list view still hears of it.
        const QModelIndex at = index(row, std::min(column, std::max(0, int(headers.size()) - 1)));
        emit dataChanged(at, at);
    }

    // Sorts by the raw cell texts, not the masked ones, so "10" comes before "9" in ascending
    // order. Equal texts keep their order in both directions.
    void sortBy(int column, Qt::SortOrder order)
    {
        const auto precedes = [&](const QStringList& a, const QStringList& b) {
            const int c = QString::compare(a.value(column), b.value(column), Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        };
        // A page read in the list's order is left as it is, unchanged.
        bool inOrder = true;
        for (qsizetype i = 1; i < rows.size() && inOrder; ++i)
            inOrder = !precedes(rows.at(i), rows.at(i - 1));
        if (inOrder)
            return;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Taken after the signal above, since the selection may save itself as persistent indexes
        // in answer to it; taken earlier, those would be missed.
        const QModelIndexList before = persistentIndexList();
        QList<int> order_(rows.size());
        for (int i = 0; i < order_.size(); ++i)
            order_[i] = i;
        // Plain ASCII values sort by their lower-case bytes, the order the
        // case-blind comparison gives them, each folded once and not at
        // every comparison; any other text keeps the comparison.
        std::string bytes;
        // Offsets and lengths, not pointers, because bytes may move as it grows. "B2" and "a10"
        // give "b2a10" with the places (0, 2) and (2, 3).
        std::vector<std::pair<size_t, size_t>> folded; // each value's place in bytes
        folded.reserve(size_t(rows.size()));
        for (const QStringList& r : std::as_const(rows)) {
            // Only the upper bound needs a check: a negative column reads as empty in every row,
            // which counts as already in order and has returned above.
            const QString v = column < r.size() ? r.at(column) : QString();
            const size_t at = bytes.size();
            bool ascii = true;
            for (const QChar c : v) {
                const char16_t u = c.unicode();
                ascii = ascii && u < 0x80;
                bytes.push_back(char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
            }
            if (!ascii) {
                // One value outside ASCII is enough to drop the folded texts of the whole column;
                // the empty list then selects the slower comparison below.
                folded.clear();
                break;
            }
            folded.emplace_back(at, size_t(v.size()));
        }
        const auto key = [&](int i) {
            return std::string_view(bytes.data() + folded[size_t(i)].first, folded[size_t(i)].second);
        };
        if (!folded.empty())
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
                const int c = key(a).compare(key(b));
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
        else
            std::stable_sort(order_.begin(), order_.end(),
                             [&](int a, int b) { return precedes(rows.at(a), rows.at(b)); });
        QList<QStringList> sortedRows;
        QList<QVariant> sortedKeys;
        QList<StoredRow> sortedStored;
        // The inverse of order_, from old row to new. If order_ is {2, 0, 1}, old row 2 comes
        // first and where is {1, 2, 0}.
        QList<int> where(rows.size());
        sortedRows.reserve(rows.size());
        sortedKeys.reserve(keys.size());
        for (int i = 0; i < order_.size(); ++i) {
            sortedRows.append(rows.at(order_[i]));
            sortedKeys.append(keys.value(order_[i]));
            if (!stored.isEmpty())
                sortedStored.append(stored.value(order_[i]));
            where[order_[i]] = i;
        }
        rows = std::move(sortedRows);
        keys = std::move(sortedKeys);
        stored = std::move(sortedStored);
        // Matches before entry by entry, with the column unchanged, so a selected or current row
        // is followed to its new place.
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(where.value(i.row()), i.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    QStringList headers;
    QList<QStringList> rows;
    // One per row, invalid where the row has no key. The list view also writes single keys here
    // directly, without a signal, as no cell shows them.
    QList<QVariant> keys;
    // Empty unless the list keeps stored rows; then one per row.
    QList<StoredRow> stored;

private:
    ListView* m_list;
};

} // namespace plat
