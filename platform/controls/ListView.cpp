#include "platform/controls/ListView.h"
#include "platform/held/ListRows.h"
#include "platform/controls/ListCells.h"
#include "platform/controls/ListModel.h"
#include "platform/controls/FlatLook.h"
#include "platform/controls/Controls.h"
#include "platform/drawing/FlatScrollBar.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace plat {

ListView::ListView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new ListModel(this))
{
    setStyle(detail::listRowsStyle());
    setHeader(detail::newListHeader(this));
    setModel(m_model);
    setItemDelegate(detail::newCellDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFont(listFont());
    header()->setFont(listFont());
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setDefaultSectionSize(kDefaultColumnWidth);
    header()->setMinimumSectionSize(0);
    useFlatScrollBars(this);
    detail::insetScrollBars(this);
    // A column resized is drawn with the next paint, not in one more
    // paint after it.
    disconnect(header(), SIGNAL(sectionResized(int,int,int)), this, SLOT(columnResized(int,int,int)));
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { plat::raiseEvent(this, [&] { emit columnClicked(c); }); });
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { plat::raiseEvent(this, [&] { emit itemClick(i.row() + 1); }); });
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { plat::raiseEvent(this, [&] { emit itemDblClick(i.row() + 1); }); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { plat::raiseEvent(this, [&] { fetchMoreAtEnd(); }); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { plat::raiseEvent(this, [&] { fetchMoreAtEnd(); }); });
    // Any change to the rows makes the page shown another one.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_shownPage.clear(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { m_shownPage.clear(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_shownPage.clear(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_shownPage.clear(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_shownPage.clear(); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { m_shownPage.clear(); });
    const auto remeasure = [this] { m_needs.clear(); };
    connect(m_model, &QAbstractItemModel::modelReset, this, remeasure);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, remeasure);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, remeasure);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, remeasure);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, remeasure);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, remeasure);
    connect(m_model, &QAbstractItemModel::dataChanged, this, remeasure);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, remeasure);
    listMade(this);
}

ListView::~ListView()
{
    listGone(this);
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
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() != before.row())
        plat::raiseEvent(this, [&] { emit itemClick(now.row() + 1); });
}

QFont ListView::listFont()
{
    return plat::controlFont(8.25);
}

void ListView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_needs.clear();
    // A screen scaled up keeps its lists' font: the columns' widths are
    // measured for it, and the header never follows a scaled font.
    if (event->type() == QEvent::FontChange && !m_keepingFont) {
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
    m_model->setHeaders({});
}

void ListView::addColumnHeader(const QString& text, int width)
{
    const int n = columnHeaderCount();
    m_model->appendHeader(text);
    if (width < 0)
        width = m_widths.value(n, kDefaultColumnWidth);
    m_given.insert(n, width);
    setColumnWidth(n, width);
    scheduleFit();
}

int ListView::columnHeaderCount() const { return int(m_model->headers.size()); }

void ListView::setColumnCount(int count)
{
    if (count < columnHeaderCount()) {
        m_model->keepColumns(count);
        return;
    }
    while (columnHeaderCount() < count)
        addColumnHeader(QString());
}

QString ListView::columnHeaderText(int column) const { return m_model->headers.value(column); }

void ListView::setColumnHeaderText(int column, const QString& text)
{
    m_model->setHeaderText(column, text);
    scheduleFit();
}

int ListView::headerWidth(int column) const
{
    const QString text = columnHeaderText(column);
    if (text.isEmpty())
        return 0;
    return QFontMetrics(header()->font()).horizontalAdvance(text)
         + 2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
}

void ListView::setColumnHeaderWidth(int column, int width)
{
    m_widths.insert(column, width);
    m_given.insert(column, width);
    setColumnWidth(column, width);
    scheduleFit();
}

void ListView::paintEvent(QPaintEvent* event)
{
    // Columns are fitted before the rows are drawn, not in a second paint.
    if (m_fitPending) {
        m_fitPending = false;
        fitContents();
    }
    QTreeView::paintEvent(event);
}

void ListView::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_fitPending)
            return;
        m_fitPending = false;
        fitContents();
    });
}

int ListView::cellTextWidth(const QString& text, const QFontMetrics& fm, int margin) const
{
    return int(std::ceil(detail::cellTextWidth(itemDelegate(), fm, font(), text))) + margin;
}

int ListView::cellMargin() const
{
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

bool ListView::isItemCut(int index, int column) const
{
    if (index < 1 || index > itemCount() || column < 0 || column >= columnHeaderCount() || isColumnHidden(column))
        return false;
    const QString text = itemText(index, column);
    return !text.isEmpty() && cellTextWidth(text, QFontMetrics(font()), cellMargin()) > columnWidth(column);
}

int ListView::keptWidth(int column) const
{
    return columnWidth(column) > 0 ? std::max(contentWidth(column), m_given.value(column, columnWidth(column)) / 2) : 0;
}

int ListView::roomToSpare(int column) const
{
    int room = 0;
    for (int o = 0; o < columnHeaderCount(); ++o)
        if (o != column)
            room += std::max(0, columnWidth(o) - keptWidth(o));
    return room;
}

const QList<int>& ListView::wholeWidths(int column) const
{
    if (const auto known = m_needs.constFind(column); known != m_needs.constEnd())
        return *known;
    QList<int> needs{headerWidth(column)};
    // The rows a screenful shows; a code, a date or a number cannot be cut
    // anywhere, a text with blanks may end in an ellipsis.
    const int rows = std::min(itemCount(), 100);
    const QFontMetrics fm(font());
    const int margin = cellMargin();
    for (int r = 1; r <= rows; ++r) {
        const QString text = itemText(r, column);
        if (!text.trimmed().contains(QLatin1Char(' ')))
            needs << cellTextWidth(text, fm, margin);
    }
    std::sort(needs.begin(), needs.end());
    needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
    return *m_needs.insert(column, needs);
}

int ListView::contentWidth(int column) const
{
    return wholeWidths(column).last();
}

void ListView::fitContents()
{
    // A column too narrow for its header or its whole values (codes, dates,
    // numbers, addresses) widens only into the room the others can spare:
    // for a value each keeps what its own header and whole values need, and
    // half the width the screen gave it for the texts it shows; for a
    // header, what its own header and whole values need. It widens only as
    // far as the widest value that room lets it show whole: towards a value
    // it can never reach it would only cut the others' texts. The row keeps
    // the width the screen gave it; a value that still does not fit is cut
    // with an ellipsis and shown whole in its tooltip.
    const int n = columnHeaderCount();
    QList<int> need(n), keep(n);
    for (int c = 0; c < n; ++c) {
        need[c] = columnWidth(c) > 0 ? contentWidth(c) : 0;
        keep[c] = keptWidth(c);
    }
    const auto widen = [&](int c, int more, const QList<int>& floor) {
        int got = 0;
        while (more > 0) {
            int giver = -1, spare = 0;
            for (int o = 0; o < n; ++o)
                if (o != c && columnWidth(o) > 0 && columnWidth(o) - floor.at(o) > spare) {
                    giver = o;
                    spare = columnWidth(o) - floor.at(o);
                }
            if (giver < 0)
                break;
            const int take = std::min(more, spare);
            setColumnWidth(giver, columnWidth(giver) - take);
            got += take;
            more -= take;
        }
        if (got > 0)
            setColumnWidth(c, columnWidth(c) + got);
    };
    for (int c = 0; c < n; ++c) {
        if (columnWidth(c) <= 0)
            continue;
        const int reach = columnWidth(c) + roomToSpare(c);
        int target = columnWidth(c);
        for (int w : wholeWidths(c))
            if (w <= reach)
                target = std::max(target, w);
        widen(c, target - columnWidth(c), keep);
    }
    for (int c = 0; c < n; ++c)
        if (columnWidth(c) > 0)
            widen(c, headerWidth(c) - columnWidth(c), need);
}

void ListView::fitColumns(std::initializer_list<double> divisors)
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    int c = 0;
    for (double d : divisors) {
        if (d > 0)
            setColumnHeaderWidth(c, int(width() / d));
        ++c;
    }
    setUpdatesEnabled(updates);
}

void ListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment & Qt::AlignHorizontal_Mask);
    // A column not there yet takes it when it is added.
    if (column < columnHeaderCount())
        emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    viewport()->update();
}

Qt::Alignment ListView::columnAlignment(int column) const
{
    return m_alignments.value(column, Qt::AlignLeft);
}

void ListView::setColumnMask(int column, const QString& mask)
{
    m_masks.insert(column, mask);
    m_needs.remove(column); // its values read another way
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

void ListView::beginRefill()
{
    if (m_refills++ == 0) {
        viewport()->setUpdatesEnabled(false);
        // A fill that never ends (an error on the way) draws again anyway.
        QTimer::singleShot(0, this, [this] {
            if (m_refills > 0) {
                m_refills = 0;
                viewport()->setUpdatesEnabled(true);
            }
        });
    }
}

void ListView::endRefill()
{
    if (m_refills > 0 && --m_refills == 0) {
        // The screen has set its widths and rows: fitted now, drawn once.
        if (m_fitPending) {
            m_fitPending = false;
            fitContents();
        }
        viewport()->setUpdatesEnabled(true);
    }
    if (isHidden())
        show();
}

ListView::Kept::Kept(ListView* list)
    : m_list(list)
{
    if (!list)
        return;
    // The model's lists are shared, not copied, until the refill replaces them.
    m_headers = list->m_model->headers;
    m_rows = list->m_model->rows;
    m_keys = list->m_model->keys;
    for (int c = 0; c < m_headers.size(); ++c)
        m_widths << list->columnWidth(c);
    m_selected = list->selectedIndex();
    m_scroll = list->verticalScrollBar()->value();
    m_page = list->m_shownPage;
    m_pageRows = list->m_shownPageRows;
    m_sorted = list->m_sorted;
    m_more = list->m_more;
}

void ListView::Kept::done()
{
    listRead(m_list.data());
    m_list = nullptr;
}

ListView::Kept::~Kept()
{
    ListView* list = m_list.data();
    if (!list)
        return;
    // Read again by its screen once the database another workstation
    // holds is free.
    readAgainOnceFree(list);
    // Refused before the list was touched: nothing to put back, and
    // nothing redrawn or chosen again.
    const ListModel& now = *list->m_model;
    if (now.rows.constData() == m_rows.constData() && now.rows.size() == m_rows.size() &&
        now.keys.constData() == m_keys.constData() && now.headers.constData() == m_headers.constData())
        return;
    try {
        // Put back as it was drawn: no row is chosen anew, no handler runs.
        const QSignalBlocker quiet(list->selectionModel());
        list->m_model->replace(m_headers, std::move(m_rows), std::move(m_keys));
        for (int c = 0; c < m_widths.size(); ++c)
            list->setColumnWidth(c, m_widths.at(c));
        list->executeDelayedItemsLayout();
        if (m_selected > 0 && m_selected <= list->itemCount()) {
            const QModelIndex at = list->m_model->index(m_selected - 1, 0);
            list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        }
        list->verticalScrollBar()->setValue(m_scroll);
        list->m_sorted = m_sorted;
        list->m_more = std::move(m_more);
        list->setShownPage(m_page, m_pageRows);
        list->viewport()->update();
    } catch (...) {
        // Nothing may leave a destructor that runs while an error unwinds.
    }
}

void ListView::showPageAgain()
{
    selectionModel()->clear();
    scrollToTop();
}

void ListView::clearItems()
{
    m_more = nullptr;
    m_model->clearRows();
}

int ListView::addItem(const QString& text)
{
    m_model->appendRows({QStringList{text}});
    return itemCount();
}

void ListView::addSubItem(int index, const QString& text)
{
    if (index < 1 || index > itemCount())
        return;
    // Sub-items fill the next free cell of the row.
    const int column = std::max<int>(1, int(m_model->rows.at(index - 1).size()));
    m_model->setCell(index - 1, column, text);
}

void ListView::addRows(const QList<QStringList>& rows)
{
    m_model->appendRows(rows);
    // Laid out now: a layout left to the paint asks for a second paint.
    executeDelayedItemsLayout();
    scheduleFit();
}

void ListView::showPage(const QStringList& headers, QList<QStringList> rows, QList<QVariant> keys)
{
    m_more = nullptr;
    // A page with the columns already shown keeps their sections: only
    // the rows change.
    m_model->replace(headers, std::move(rows), std::move(keys));
    for (int c = 0; c < headers.size(); ++c) {
        m_given.insert(c, m_widths.value(c, kDefaultColumnWidth));
        setColumnWidth(c, m_given.value(c));
    }
    executeDelayedItemsLayout();
    scheduleFit();
}

void ListView::removeItem(int index)
{
    m_model->removeRowAt(index - 1);
}

int ListView::itemCount() const { return int(m_model->rows.size()); }

QString ListView::itemText(int index, int column) const
{
    return m_model->shown(index - 1, column);
}

QStringList ListView::rowTexts(int index) const
{
    QStringList out;
    if (index < 1 || index > itemCount())
        return out;
    for (int c = 0; c < columnHeaderCount(); ++c)
        out << itemText(index, c);
    return out;
}

QString ListView::cellText(int index, int column) const
{
    return m_model->cell(index - 1, column);
}

void ListView::setItemText(int index, int column, const QString& text)
{
    m_model->setCell(index - 1, column, text);
}

QVariant ListView::itemKey(int index) const
{
    return m_model->keys.value(index - 1);
}

void ListView::setItemKey(int index, const QVariant& key)
{
    if (index >= 1 && index <= m_model->keys.size())
        m_model->keys[index - 1] = key;
}

void ListView::keepStoredRow(int index, const QVariantList& stored)
{
    if (index < 1 || index > itemCount())
        return;
    // Sized only for a list that keeps stored rows: a page of a register
    // costs what its strings cost.
    m_model->stored.resize(m_model->rows.size());
    StoredRow row(stored);
    for (int c = 0; c < stored.size(); ++c)
        row.show(c, cellText(index, c));
    m_model->stored[index - 1] = std::move(row);
}

StoredRow ListView::storedRow(int index) const
{
    return m_model->stored.value(index - 1);
}

std::optional<QVariant> ListView::keptCell(int index, int column) const
{
    if (index < 1 || index > m_model->stored.size())
        return std::nullopt;
    return m_model->stored.at(index - 1).kept(column, cellText(index, column));
}

int ListView::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        int first = rows.first().row();
        for (const QModelIndex& i : rows)
            first = std::min(first, i.row());
        return first + 1;
    }
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

void ListView::selectIndex(int index)
{
    selectionModel()->clearSelection();
    if (index < 1 || index > itemCount())
        return;
    const QModelIndex at = m_model->index(index - 1, 0);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListView::isItemSelected(int index) const
{
    return index >= 1 && index <= itemCount() && selectionModel()->isRowSelected(index - 1, {});
}

void ListView::setItemSelected(int index, bool selected)
{
    if (index < 1 || index > itemCount())
        return;
    selectionModel()->select(m_model->index(index - 1, 0), (selected ? QItemSelectionModel::Select
                                                                      : QItemSelectionModel::Deselect)
                                                               | QItemSelectionModel::Rows);
}

QList<int> ListView::selectedItemIndexes() const
{
    QList<int> out;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        out << i.row() + 1;
    std::sort(out.begin(), out.end());
    return out;
}

QRect ListView::itemRect(int index) const
{
    if (index < 1 || index > itemCount())
        return {};
    const QModelIndex at = m_model->index(index - 1, 0);
    QRect r = visualRect(at);
    if (r.isEmpty())
        return r;
    // The whole row, as the user sees it selected.
    r.setLeft(0);
    r.setRight(std::max(r.right(), header()->length() - header()->offset() - 1));
    return r.intersected(viewport()->rect()).isEmpty() ? QRect() : r;
}

void ListView::scrollToItemIndex(int index)
{
    if (index >= 1 && index <= itemCount())
        scrollTo(m_model->index(index - 1, 0));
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
        m_model->sortBy(m_sortKey, m_sortOrder);
        executeDelayedItemsLayout();
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(m_sortKey, m_sortOrder);
    }
}

void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void ListView::setFlatHeaders(bool flat)
{
    m_flat = flat;
    header()->setStyle(flat ? flatHeaderStyle() : nullptr);
    header()->setFont(listFont());
    // The header measures its sections in their new look (it keeps the
    // measure of the old one otherwise) and takes that height at once.
    if (const int n = columnHeaderCount())
        emit m_model->headerDataChanged(Qt::Horizontal, 0, n - 1);
    updateGeometries();
}

namespace {

ListView* listOf(QWidget* control)
{
    auto* list = control ? qobject_cast<ListView*>(control->parentWidget()) : nullptr;
    return list && list->viewport() == control ? list : nullptr;
}

// A row's key: the ID kept with it (or its hidden last cell), else its code.
QVariant rowKey(const ListView* list, int i)
{
    const QVariant key = list->itemKey(i);
    return key.isValid() ? QVariant(key.toString())
                         : QVariant(list->itemText(i) + QLatin1Char('\x1f') + list->cellText(i, list->columnCount()));
}

QVariant chosenRow(QWidget* w)
{
    auto* list = static_cast<ListView*>(w);
    const int i = list->selectedIndex();
    return i >= 1 && i <= list->itemCount() ? rowKey(list, i) : QVariant();
}

int rowIndexAt(ListView* list, const QPoint& at)
{
    const QModelIndex index = list->indexAt(at);
    return index.isValid() ? index.row() + 1 : 0;
}

QVariant rowAt(QWidget* control, const QPoint& at, QString* name)
{
    ListView* list = listOf(control);
    const int i = list ? rowIndexAt(list, at) : 0;
    if (i < 1)
        return {};
    if (name)
        *name = QStringLiteral("la riga \"%1\"").arg(list->itemText(i));
    return rowKey(list, i);
}

// The row of key nearest to where it was, shown on the list: at moves by
// as much as the row did.
bool rowPlace(QWidget* control, const QVariant& key, QPoint& at)
{
    ListView* list = listOf(control);
    if (!list)
        return false;
    const int was = rowIndexAt(list, at);
    if (was >= 1 && rowKey(list, was) == key)
        return true;
    int found = 0;
    for (int i = 1; i <= list->itemCount(); ++i)
        if (rowKey(list, i) == key && (!found || std::abs(i - was) < std::abs(found - was)))
            found = i;
    if (!found)
        return false;
    const QRect row = list->visualRect(list->model()->index(found - 1, 0));
    const QPoint now(at.x(), row.center().y());
    if (!row.isValid() || !control->rect().contains(now))
        return false;
    at = now;
    return true;
}

QWidget* listOfControl(QWidget* control)
{
    return listOf(control);
}

const bool g_registered = (setListRows({listOfControl, chosenRow, rowAt, rowPlace}), true);

} // namespace

} // namespace plat
