#pragma once
// The report-style list view: column headers, items with sub-items,
// counted from 1 as the screens count them. Text sorts without regard to
// case, as the original control did. Rows and headers share one font,
// the screens' list font, whatever scale the screen is drawn at.
#include <QHash>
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

    // The font of every list: rows and headers alike.
    static QFont listFont();

    // Column headers. A column rebuilt at the same place keeps the width,
    // alignment and number mask the screen gave it.
    void clearColumnHeaders();
    void addColumnHeader(const QString& text, int width = -1);
    int columnHeaderCount() const;
    QString columnHeaderText(int column) const;
    void setColumnHeaderWidth(int column, int width);
    // Column c takes the list's width / divisors[c], drawn once; a divisor of 0 leaves its column as it is.
    void fitColumns(std::initializer_list<double> divisors);
    // A column set narrower than its header, or than a code, date or
    // number in its first rows, is widened by what the column with the
    // most room to spare gives; the screen's width is what it remembers.
    // Whether the screen sized the column (else it has the default width).
    bool columnSized(int column) const { return m_widths.contains(column); }
    // Numbers and amounts: right-aligned, and shown through mask
    // ("#,0.00") when the cell reads as a number.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    void setColumnMask(int column, const QString& mask);
    QString columnMask(int column) const;
    // Both at once for each column listed: a right-aligned amount.
    void setAmountColumns(std::initializer_list<int> columns, const QString& mask = QStringLiteral("#,0.00"));
    // The text a cell shows (its mask applied).
    QString shownText(const QTreeWidgetItem* item, int column) const;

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
    void changeEvent(QEvent* event) override;

private:
    void applySort();
    void fetchMoreAtEnd();
    // What a column needs to show its header whole; and its header and
    // the whole values (codes, dates, numbers) of its first rows.
    int headerWidth(int column) const;
    int contentWidth(int column) const;
    // Widens the columns too narrow for what they show, once the screen
    // has set its widths and rows (at the next turn of the event loop).
    void scheduleFit();
    void fitContents();
    bool m_fitPending = false;
    std::function<bool()> m_more;
    bool m_fetching = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    bool m_flat = false;
    bool m_gridLines = false;
    bool m_keepingFont = false;
    QHash<int, int> m_widths;
    QHash<int, Qt::Alignment> m_alignments;
    QHash<int, QString> m_masks;
};

} // namespace plat
