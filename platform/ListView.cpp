#include "platform/ListView.h"
#include "platform/Guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace plat {

namespace {
class Item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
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
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { plat::guard([&] { emit columnClicked(c); }); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it, int) { plat::guard([&] { emit itemClick(indexOfTopLevelItem(it) + 1); }); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* it, int) { plat::guard([&] { emit itemDblClick(indexOfTopLevelItem(it) + 1); }); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { plat::guard([&] { fetchMoreAtEnd(); }); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { plat::guard([&] { fetchMoreAtEnd(); }); });
}

void ListView::setMoreRows(std::function<bool()> more)
{
    m_more = std::move(more);
}

void ListView::fetchMoreAtEnd()
{
    const QScrollBar* bar = verticalScrollBar();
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
    if (now && now != before)
        plat::guard([&] { emit itemClick(indexOfTopLevelItem(now) + 1); });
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
    setColumnWidth(n, width);
}

int ListView::columnHeaderCount() const { return columnCount(); }

QString ListView::columnHeaderText(int column) const { return headerItem()->text(column); }

void ListView::setColumnHeaderWidth(int column, int width) { setColumnWidth(column, width); }

void ListView::clearItems()
{
    m_more = nullptr;
    clear();
}

QTreeWidgetItem* ListView::addItem(const QString& text)
{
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
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    addTopLevelItems(items);
    if (sorting)
        setSortingEnabled(true);
}

int ListView::itemCount() const { return topLevelItemCount(); }

QString ListView::itemText(int index, int column) const
{
    const QTreeWidgetItem* it = topLevelItem(index - 1);
    return it ? it->text(column) : QString();
}

QStringList ListView::rowTexts(int index) const
{
    QStringList out;
    const QTreeWidgetItem* it = topLevelItem(index - 1);
    if (!it)
        return out;
    for (int c = 0; c < columnCount(); ++c)
        out << it->text(c);
    return out;
}

int ListView::selectedIndex() const
{
    const auto sel = selectedItems();
    if (!sel.isEmpty())
        return indexOfTopLevelItem(sel.first()) + 1;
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
    if (m_sorted) {
        sortItems(m_sortKey, m_sortOrder);
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(m_sortKey, m_sortOrder);
    }
}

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
}

} // namespace plat
