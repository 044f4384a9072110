#pragma once
// The report-style list view: column headers, items with sub-items,
// counted from 1 as the screens count them. Text sorts without regard to
// case, as the original control did. Rows and headers share one font,
// the screens' list font, whatever scale the screen is drawn at.
// The rows are a model over the page read: a row is its texts, nothing
// more, so a page of 500 rows costs what its strings cost.
#include "platform/controls/StoredValues.h"
#include "platform/work/Guard.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <functional>

namespace plat {

class ListModel;

class ListView : public QTreeView {
    Q_OBJECT
    Q_PROPERTY(bool FlatHeaders READ flatHeaders WRITE setFlatHeaders)
    Q_PROPERTY(int SortKey READ sortKey WRITE setSortKey)
    Q_PROPERTY(bool Sorted READ isSorted WRITE setSorted)
    Q_PROPERTY(int SelectedIndex READ selectedIndex WRITE selectIndexByName)
    Q_PROPERTY(int ItemCount READ itemCount)
    Q_PROPERTY(bool GridLines READ gridLines WRITE setGridLines)
public:
    static constexpr int kDefaultColumnWidth = 96; // 1440 twips

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // The font of every list: rows and headers alike.
    static QFont listFont();

    // Column headers. A column rebuilt at the same place keeps the width,
    // alignment and number mask the screen gave it.
    void clearColumnHeaders();
    void addColumnHeader(const QString& text, int width = -1);
    int columnHeaderCount() const;
    int columnCount() const { return columnHeaderCount(); }
    // Keeps the first count columns shown; the rows keep their other cells
    // (an ID read with the row and not shown).
    void setColumnCount(int count);
    QString columnHeaderText(int column) const;
    void setColumnHeaderText(int column, const QString& text);
    void setColumnHeaderWidth(int column, int width);
    // Column c takes the list's width / divisors[c], drawn once; a divisor of 0 leaves its column as it is.
    void fitColumns(std::initializer_list<double> divisors);
    // A column set narrower than its header, or than a code, date, number
    // or address in its first rows, widens into the room the other columns
    // can spare (each keeps what its header and such values need, and half
    // its width for its texts); what still does not fit is cut with "…"
    // and shown whole in its tooltip. The screen's width is what it
    // remembers.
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

    // A refill drawn once: rows change with drawing suspended, and the
    // list is shown at the end, as a list hidden while filled was, without
    // the screen behind it drawn again.
    void beginRefill();
    void endRefill();

    // What a list shows, kept while a read replaces it: unless done() is
    // called first, its end puts back the rows, their keys, the headers,
    // the selection, the scroll and the page's name. A read refused half
    // way through a refill leaves the list as it was shown, never emptied
    // or half filled as if that were what was read.
    class Kept {
    public:
        explicit Kept(ListView* list);
        ~Kept();
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
        // The refill was read whole: what it shows stays (and a look that
        // would read it again once the database is free has ended).
        void done();

    private:
        QPointer<ListView> m_list;
        QStringList m_headers;
        QList<QStringList> m_rows;
        QList<QVariant> m_keys;
        QList<int> m_widths;
        int m_selected = 0;
        int m_scroll = 0;
        QString m_page;
        qint64 m_pageRows = -1;
        bool m_sorted = false;
        std::function<bool()> m_more;
    };

    // Items (index from 1).
    void clearItems();
    // Adds a row and returns its index.
    int addItem(const QString& text);
    void addSubItem(int index, const QString& text);
    // Adds many rows at once (cell 0 is the item's text).
    void addRows(const QList<QStringList>& rows);
    void removeItem(int index);
    // A whole page at once, in place of the columns and rows shown: the
    // columns as addColumnHeader makes them, each row with its key when
    // keys are given. One change of the list, however many rows.
    void showPage(const QStringList& headers, QList<QStringList> rows, QList<QVariant> keys = {});
    // Rows fetched as the user scrolls: more() runs when the list is
    // scrolled to its end (or shows its end) and adds the next rows; it
    // returns false once nothing is left. Clearing the items drops it.
    void setMoreRows(std::function<bool()> more);
    bool hasMoreRows() const { return bool(m_more); }
    int itemCount() const;
    // The text a cell shows (its mask applied).
    QString itemText(int index, int column = 0) const;
    QStringList rowTexts(int index) const;
    // A cell as stored, shown or not (the cells after the shown columns too).
    QString cellText(int index, int column) const;
    void setItemText(int index, int column, const QString& text);
    // Whether a cell's text is drawn cut (with "…") in its column.
    bool isItemCut(int index, int column) const;
    // The room the other columns could still give column.
    int roomToSpare(int column) const;
    // A value kept with a row and never shown (its record's ID).
    QVariant itemKey(int index) const;
    void setItemKey(int index, const QVariant& key);
    // What a row was filled with from a stored row (StoredValues.h): the
    // row as stored beside the texts its cells hold now; it moves with the
    // row (sorted, another removed) and goes with it.
    void keepStoredRow(int index, const QVariantList& stored);
    // Empty for a row not filled from a stored row.
    StoredRow storedRow(int index) const;
    // A cell's stored value while it holds what it held when kept.
    std::optional<QVariant> keptCell(int index, int column) const;

    // Selection (index from 1; 0 = none).
    int selectedIndex() const;
    void selectIndex(int index);
    BRONTESA_WRITTEN_BY_NAME(selectIndex, int)
    bool isItemSelected(int index) const;
    void setItemSelected(int index, bool selected);
    QList<int> selectedItemIndexes() const;
    // Where a row is drawn, in the viewport's coordinates (empty when it
    // is scrolled out of sight).
    QRect itemRect(int index) const;
    void scrollToItemIndex(int index);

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

    // A page shown stays as it is while the same page of unchanged data is
    // asked for again: the screens name the page they show, and the list
    // forgets the name whenever its rows change.
    // Its rows count (whether another page follows) is kept with the name.
    QString shownPage() const { return m_shownPage; }
    // The page shown is shown again as a fresh fill leaves it: nothing
    // selected, at its top.
    void showPageAgain();
    qint64 shownPageRows() const { return m_shownPageRows; }
    void setShownPage(const QString& page, qint64 rows = -1)
    {
        m_shownPage = page;
        m_shownPageRows = rows;
    }

signals:
    // A header was clicked (column from 0).
    void columnClicked(int column);
    // An item was clicked or double-clicked (index from 1).
    void itemClick(int index);
    void itemDblClick(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applySort();
    void fetchMoreAtEnd();
    // What a column needs to show its header whole; what its header and
    // each whole value (codes, dates, numbers) of its first rows need,
    // narrowest first; and the widest of these, to show them all.
    int headerWidth(int column) const;
    const QList<int>& wholeWidths(int column) const;
    int contentWidth(int column) const;
    // A cell's text as it is drawn, with the cell's margins.
    int cellTextWidth(const QString& text, const QFontMetrics& fm, int margin) const;
    int cellMargin() const;
    // What a column keeps when others widen: its header and whole values,
    // and half the width the screen gave it.
    int keptWidth(int column) const;
    // Widens the columns too narrow for what they show, once the screen
    // has set its widths and rows (at the next turn of the event loop).
    void scheduleFit();
    void fitContents();
    ListModel* m_model;
    QString m_shownPage;
    qint64 m_shownPageRows = -1;
    bool m_fitPending = false;
    int m_refills = 0;
    std::function<bool()> m_more;
    bool m_fetching = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    bool m_flat = false;
    bool m_gridLines = false;
    bool m_keepingFont = false;
    QHash<int, int> m_widths;
    // The width the screen last gave each column, before any fitting.
    QHash<int, int> m_given;
    // What each column's values and header need, kept until the rows,
    // the headers or the font change (a page shown again is not measured
    // again).
    mutable QHash<int, QList<int>> m_needs;
    QHash<int, Qt::Alignment> m_alignments;
    QHash<int, QString> m_masks;
};

} // namespace plat
