/*
 * Shows flat rows under column headers and keeps each cell's raw text, putting masks on only when
 * text is drawn, measured or read back. Alignments, masks and set widths live in hashes keyed by
 * column, apart from the headers, so they outlast a rebuild of the columns. Changes to widths,
 * headers or bulk rows ask for one deferred fit, which moves spare width between columns. Scroll
 * bar signals drive the fetching of further rows. Clicks and selection by key leave as signals
 * with row numbers from 1, raised inside plat::guard.
 */
#include "platform/ListView.h"
#include "platform/Controls.h"
#include "platform/Guard.h"
#include "platform/Numbers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

namespace plat {

namespace {

// Alignment and mask of a cell are applied when it is drawn, so rows
// that are never shown cost nothing.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListView* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the option first; what follows overrides only the drawn copy, so
        // the item keeps its unmasked text.
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (m_list->columnAlignment(column) != Qt::AlignLeft)
            option->displayAlignment = m_list->columnAlignment(column) | Qt::AlignVCenter;
        const QString mask = m_list->columnMask(column);
        if (!mask.isEmpty())
            option->text = plat::amountText(option->text, mask);
    }

private:
    ListView* m_list;
};
class Item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the stored text, not the masked one, and as text: "10" comes before "9". An item
    // outside a list has no sort column and compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::compare(text(col), other.text(col), Qt::CaseInsensitive) < 0;
    }
};
} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // Lets the view take one row's height for all instead of measuring each, so every row must
    // have the same height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(0);
    setItemDelegate(new CellDelegate(this));
    setFont(listFont());
    header()->setFont(listFont());
    // A stretched last column would swallow the leftover width, and fitContents would then reckon
    // with a width the screen never set.
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { plat::guard([&] { emit columnClicked(c); }); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it, int) { plat::guard([&] { emit itemClick(indexOfTopLevelItem(it) + 1); }); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* it, int) { plat::guard([&] { emit itemDblClick(indexOfTopLevelItem(it) + 1); }); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { plat::guard([&] { fetchMoreAtEnd(); }); });
    // The range changes when rows arrive or the list is resized, which can bring the end into view
    // without any scrolling.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { plat::guard([&] { fetchMoreAtEnd(); }); });
}

void ListView::setMoreRows(std::function<bool()> more)
{
    // Only stores the function; the first fetch waits for the next change of the scroll bar's
    // value or range.
    m_more = std::move(more);
}

void ListView::fetchMoreAtEnd()
{
    const QScrollBar* bar = verticalScrollBar();
    // A list too short to scroll has value and maximum both 0 and so counts as being at its end.
    // m_fetching stops re-entry: rows added by m_more can move the scroll bar, whose signals lead
    // straight back here.
    if (!m_more || m_fetching || !isVisible() || bar->value() < bar->maximum())
        return;
    m_fetching = true;
    if (!m_more())
        m_more = nullptr;
    m_fetching = false;
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    // Moving the selection with the keys is an item click, as the
    // original control raised it.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* now = currentItem();
    // A key that leaves the current row as it was, such as Up on the first row, raises no click.
    if (now && now != before)
        plat::guard([&] { emit itemClick(indexOfTopLevelItem(now) + 1); });
}

QFont ListView::listFont()
{
    return plat::controlFont(8.25);
}

void ListView::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    // A screen scaled up keeps its lists' font: the columns' widths are
    // measured for it, and the header never follows a scaled font.
    if (event->type() == QEvent::FontChange && !m_keepingFont) {
        // setFont sends another FontChange to this same method, so the flag keeps the nested call
        // from starting over.
        m_keepingFont = true;
        const QFont want = listFont();
        if (font() != want)
            setFont(want);
        if (header()->font() != want)
            header()->setFont(want);
        m_keepingFont = false;
    }
}

void ListView::clearColumnHeaders()
{
    setColumnCount(0);
    setHeaderLabels({});
}

void ListView::addColumnHeader(const QString& text, int width)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    QTreeWidgetItem* h = headerItem();
    h->setText(n, text);
    // A negative width, the default, means the width remembered for this position, or else
    // kDefaultColumnWidth. A width passed in here is applied but not remembered, so columnSized
    // stays as it was.
    if (width < 0)
        width = m_widths.value(n, kDefaultColumnWidth);
    setColumnWidth(n, width);
    scheduleFit();
    if (m_alignments.contains(n))
        h->setTextAlignment(n, m_alignments.value(n) | Qt::AlignVCenter);
}

int ListView::columnHeaderCount() const { return columnCount(); }

QString ListView::columnHeaderText(int column) const { return headerItem()->text(column); }

int ListView::headerWidth(int column) const
{
    const QString text = headerItem()->text(column);
    if (text.isEmpty())
        return 0;
    return QFontMetrics(header()->font()).horizontalAdvance(text)
         + 2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
}

void ListView::setColumnHeaderWidth(int column, int width)
{
    // The only place that writes m_widths. fitContents changes widths through setColumnWidth
    // alone, so a fitted width never replaces the remembered one.
    m_widths.insert(column, width);
    setColumnWidth(column, width);
    scheduleFit();
}

void ListView::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    // The zero timer fires once control is back in the event loop, so a screen that sets ten
    // widths in a row gets one fit. Passing this as context drops the call if the list is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fitContents();
    });
}

int ListView::contentWidth(int column) const
{
    // Starts from the header's need; the rows can only raise it.
    int need = headerWidth(column);
    // The rows a screenful shows; a code, a date or a number cannot be cut
    // anywhere, a text with blanks may end in an ellipsis.
    const int rows = std::min(topLevelItemCount(), 100);
    const QFontMetrics fm(font());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int r = 0; r < rows; ++r) {
        const QString text = shownText(topLevelItem(r), column);
        // Trimmed first, so blanks around a lone value do not exempt it: " 120 " is measured, "two
        // words" is not.
        if (text.trimmed().contains(QLatin1Char(' ')))
            continue;
        need = std::max(need, fm.horizontalAdvance(text) + margin);
    }
    return need;
}

void ListView::fitContents()
{
    // A column the screen made too narrow for its header or its whole
    // values takes what it needs from the column with the most room to
    // spare, so the row keeps the width the screen gave it.
    const int n = columnCount();
    // All needs are measured before any width moves. A column of width 0 needs 0 and is neither
    // widened nor able to give.
    QList<int> need(n);
    for (int c = 0; c < n; ++c)
        need[c] = columnWidth(c) > 0 ? contentWidth(c) : 0;
    for (int c = 0; c < n; ++c) {
        const int more = need.at(c) - columnWidth(c);
        if (columnWidth(c) <= 0 || more <= 0)
            continue;
        // The giver must cover the whole shortfall by itself, so it never falls below its own
        // need. With widths 50, 200, 120 and needs 80, 90, 100, column 0 lacks 30; the others can
        // spare 110 and 20, so column 1 gives and the widths become 80, 170, 120, still 370 in
        // total.
        int giver = -1;
        for (int o = 0; o < n; ++o)
            if (o != c && columnWidth(o) - need.at(o) >= more
                && (giver < 0 || columnWidth(o) - need.at(o) > columnWidth(giver) - need.at(giver)))
                giver = o;
        if (giver >= 0)
            setColumnWidth(giver, columnWidth(giver) - more);
        // Without a giver the column is widened all the same, and the row grows by that much.
        setColumnWidth(c, need.at(c));
    }
}

void ListView::fitColumns(std::initializer_list<double> divisors)
{
    // The former state is put back rather than true, so a caller that has already switched updates
    // off keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    int c = 0;
    for (double d : divisors) {
        // The fraction is cut off: a width of 500 divided by 3 gives 166. The column number
        // advances past skipped divisors too, so {4, 0, 2} sets columns 0 and 2.
        if (d > 0)
            setColumnHeaderWidth(c, int(width() / d));
        ++c;
    }
    setUpdatesEnabled(updates);
}

void ListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    // Only the horizontal part is kept; vertical centring is added wherever the alignment is used.
    m_alignments.insert(column, alignment & Qt::AlignHorizontal_Mask);
    // A column not there yet takes it when it is added.
    if (column < columnCount())
        headerItem()->setTextAlignment(column, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    viewport()->update();
}

Qt::Alignment ListView::columnAlignment(int column) const
{
    return m_alignments.value(column, Qt::AlignLeft);
}

void ListView::setColumnMask(int column, const QString& mask)
{
    m_masks.insert(column, mask);
    // CellDelegate looks the mask up at each paint, so a repaint is enough and no item has to
    // change.
    viewport()->update();
}

QString ListView::columnMask(int column) const
{
    return m_masks.value(column);
}

void ListView::setAmountColumns(std::initializer_list<int> columns, const QString& mask)
{
    for (int c : columns) {
        setColumnAlignment(c, Qt::AlignRight);
        setColumnMask(c, mask);
    }
}

QString ListView::shownText(const QTreeWidgetItem* item, int column) const
{
    if (!item)
        return {};
    const QString mask = columnMask(column);
    // Must apply the mask just as CellDelegate does, or contentWidth would measure, and itemText
    // return, something other than what is drawn.
    return mask.isEmpty() ? item->text(column) : plat::amountText(item->text(column), mask);
}

void ListView::clearItems()
{
    // Dropped before the rows go: clearing can change the scroll bar's range, which would
    // otherwise ask the old source for more rows.
    m_more = nullptr;
    clear();
}

QTreeWidgetItem* ListView::addItem(const QString& text)
{
    // Made as Item, not a plain QTreeWidgetItem, so that sorting uses its comparison. The list
    // owns it once it is added.
    auto* it = new Item(QStringList{text});
    addTopLevelItem(it);
    return it;
}

void ListView::addSubItem(int index, const QString& text)
{
    QTreeWidgetItem* it = topLevelItem(index - 1);
    if (!it)
        return;
    // Sub-items fill the next free cell of the row.
    int col = 1;
    // columnCount here is the number of cells the row holds, not the list's columns. A row fresh
    // from addItem holds one, so the first call fills column 1 and the next column 2.
    while (col < it->columnCount())
        ++col;
    it->setText(col, text);
}

void ListView::addRows(const QList<QStringList>& rows)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& r : rows)
        items.append(new Item(r));
    // One insertion, drawn once.
    const bool sorting = isSortingEnabled();
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // With sorting off the rows go in as one block in the given order; switching it back on sorts
    // them once.
    setSortingEnabled(false);
    addTopLevelItems(items);
    if (sorting)
        setSortingEnabled(true);
    setUpdatesEnabled(updates);
    scheduleFit();
}

int ListView::itemCount() const { return topLevelItemCount(); }

QString ListView::itemText(int index, int column) const
{
    return shownText(topLevelItem(index - 1), column);
}

QStringList ListView::rowTexts(int index) const
{
    QStringList out;
    const QTreeWidgetItem* it = topLevelItem(index - 1);
    if (!it)
        return out;
    // Gives one text for each column of the list, empty where the row holds fewer cells; a row
    // that does not exist gives an empty list.
    for (int c = 0; c < columnCount(); ++c)
        out << shownText(it, c);
    return out;
}

int ListView::selectedIndex() const
{
    const auto sel = selectedItems();
    if (!sel.isEmpty())
        return indexOfTopLevelItem(sel.first()) + 1;
    // With nothing selected the current row stands in, and 0 means there is neither.
    return currentItem() ? indexOfTopLevelItem(currentItem()) + 1 : 0;
}

void ListView::selectIndex(int index)
{
    QTreeWidgetItem* it = topLevelItem(index - 1);
    clearSelection();
    if (it) {
        setCurrentItem(it);
        it->setSelected(true);
    }
}

void ListView::setSortKey(int column)
{
    m_sortKey = column;
    applySort();
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    applySort();
}

void ListView::setSorted(bool sorted)
{
    m_sorted = sorted;
    applySort();
}

void ListView::applySort()
{
    // Sorts the rows present at this moment; addRows does not come back here. Setting m_sorted to
    // false leaves the rows and the header's arrow as they are.
    if (m_sorted) {
        sortItems(m_sortKey, m_sortOrder);
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(m_sortKey, m_sortOrder);
    }
}

// Style sheets write the "::" of a class name as "--", so the selectors must follow any change to
// the class's name or namespace.
void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    // Styling the items' borders drops the selection's own colours: the
    // selected row is given them again, or it reads white on white.
    setStyleSheet(on ? QStringLiteral("plat--ListView::item { border-right: 1px solid palette(midlight);"
                                      " border-bottom: 1px solid palette(midlight); }"
                                      " plat--ListView::item:selected { background: palette(highlight);"
                                      " color: palette(highlighted-text); }")
                     : QString());
}

void ListView::setFlatHeaders(bool flat)
{
    m_flat = flat;
    header()->setStyleSheet(flat ? QStringLiteral("QHeaderView::section { border: 0px; padding: 2px; }")
                                 : QString());
    // A new style sheet has the header polished again, so the font is set after it, not before.
    header()->setFont(listFont());
}

} // namespace plat
