#pragma once
// The report-style list view: column headers, items with sub-items,
// counted from 1 as the screens count them. Text sorts without regard to
// case, as the original control did.
#include <QStringList>
#include <QTreeWidget>
#include <functional>

namespace plat {

class ListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool FlatHeaders READ flatHeaders WRITE setFlatHeaders)
    Q_PROPERTY(int SortKey READ sortKey WRITE setSortKey)
    Q_PROPERTY(bool Sorted READ isSorted WRITE setSorted)
    Q_PROPERTY(int SelectedIndex READ selectedIndex WRITE selectIndex)
    Q_PROPERTY(int ItemCount READ itemCount)
    Q_PROPERTY(bool GridLines READ gridLines WRITE setGridLines)
public:
    static constexpr int kDefaultColumnWidth = 96; // 1440 twips

    explicit ListView(QWidget* parent = nullptr);

    // Column headers.
    void clearColumnHeaders();
    void addColumnHeader(const QString& text, int width = kDefaultColumnWidth);
    int columnHeaderCount() const;
    QString columnHeaderText(int column) const;
    void setColumnHeaderWidth(int column, int width);

    // Items (index from 1).
    void clearItems();
    QTreeWidgetItem* addItem(const QString& text);
    void addSubItem(int index, const QString& text);
    // Adds many rows at once (cell 0 is the item's text).
    void addRows(const QList<QStringList>& rows);
    // Rows fetched as the user scrolls: more() runs when the list is
    // scrolled to its end (or shows its end) and adds the next rows; it
    // returns false once nothing is left. Clearing the items drops it.
    void setMoreRows(std::function<bool()> more);
    bool hasMoreRows() const { return bool(m_more); }
    int itemCount() const;
    QString itemText(int index, int column = 0) const;
    QStringList rowTexts(int index) const;

    // Selection (index from 1; 0 = none).
    int selectedIndex() const;
    void selectIndex(int index);

    // Sorting as the screens drive it on a header click.
    int sortKey() const { return m_sortKey; }
    void setSortKey(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order);
    bool isSorted() const { return m_sorted; }
    void setSorted(bool sorted);

    // Lines between rows and columns.
    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);

    bool flatHeaders() const { return m_flat; }
    void setFlatHeaders(bool flat);

signals:
    // A header was clicked (column from 0).
    void columnClicked(int column);
    // An item was clicked or double-clicked (index from 1).
    void itemClick(int index);
    void itemDblClick(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applySort();
    void fetchMoreAtEnd();
    std::function<bool()> m_more;
    bool m_fetching = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    bool m_flat = false;
    bool m_gridLines = false;
};

} // namespace plat
