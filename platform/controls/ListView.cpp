#include "platform/controls/ListView.h"
#include "platform/controls/FlatLook.h"
#include "platform/controls/Controls.h"
#include "platform/drawing/FlatScrollBar.h"
#include "platform/work/Guard.h"
#include "platform/text/Numbers.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QGlyphRun>
#include <QPainter>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <string>
#include <string_view>
#include <cmath>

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
        endResetModel();
    }

    void appendRows(const QList<QStringList>& more)
    {
        if (more.isEmpty())
            return;
        const int n = int(rows.size());
        beginInsertRows({}, n, n + int(more.size()) - 1);
        rows.append(more);
        keys.resize(rows.size());
        endInsertRows();
    }

    void replace(const QStringList& h, QList<QStringList> page, QList<QVariant> pageKeys)
    {
        beginResetModel();
        headers = h;
        rows = std::move(page);
        keys = std::move(pageKeys);
        keys.resize(rows.size());
        endResetModel();
    }

    void removeRowAt(int row)
    {
        if (row < 0 || row >= rows.size())
            return;
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        keys.removeAt(row);
        endRemoveRows();
    }

    void setCell(int row, int column, const QString& text)
    {
        if (row < 0 || row >= rows.size() || column < 0)
            return;
        QStringList& r = rows[row];
        while (r.size() <= column)
            r.append(QString());
        r[column] = text;
        const QModelIndex at = index(row, std::min(column, std::max(0, int(headers.size()) - 1)));
        emit dataChanged(at, at);
    }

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
        const QModelIndexList before = persistentIndexList();
        QList<int> order_(rows.size());
        for (int i = 0; i < order_.size(); ++i)
            order_[i] = i;
        // Plain ASCII values sort by their lower-case bytes, the order the
        // case-blind comparison gives them, each folded once and not at
        // every comparison; any other text keeps the comparison.
        std::string bytes;
        std::vector<std::pair<size_t, size_t>> folded; // each value's place in bytes
        folded.reserve(size_t(rows.size()));
        for (const QStringList& r : std::as_const(rows)) {
            const QString v = column < r.size() ? r.at(column) : QString();
            const size_t at = bytes.size();
            bool ascii = true;
            for (const QChar c : v) {
                const char16_t u = c.unicode();
                ascii = ascii && u < 0x80;
                bytes.push_back(char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
            }
            if (!ascii) {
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
        QList<int> where(rows.size());
        sortedRows.reserve(rows.size());
        sortedKeys.reserve(keys.size());
        for (int i = 0; i < order_.size(); ++i) {
            sortedRows.append(rows.at(order_[i]));
            sortedKeys.append(keys.value(order_[i]));
            where[order_[i]] = i;
        }
        rows = std::move(sortedRows);
        keys = std::move(sortedKeys);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(where.value(i.row()), i.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    QStringList headers;
    QList<QStringList> rows;
    QList<QVariant> keys;

private:
    ListView* m_list;
};

namespace {

// A cell's text is a short run of Latin letters, digits and signs: laid
// out by its glyphs and their kerned advances, without the shaping the
// painter and the font metrics give any text (most of what a page cost to
// draw and to fit). False for anything else.
struct Glyphs {
    QRawFont font;
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal width = 0;
};

// The font a list draws in, as glyphs: kept by each list (a font kept past
// the application would outlive the font engines).
struct GlyphFont {
    QFont font;
    QRawFont raw;
    bool valid = false;
};

// Whether the glyph path draws c as the painter does: a letter, digit,
// sign or plain blank. A soft hyphen, a zero-width or direction mark (the
// painter draws none of them, or only at a line's break), a control
// character or a combining mark is the painter's to draw.
bool plainGlyph(QChar c)
{
    if (c.unicode() > 0x24F || c.unicode() < 0x20)
        return false;
    switch (c.category()) {
    case QChar::Letter_Uppercase: case QChar::Letter_Lowercase: case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier: case QChar::Letter_Other:
    case QChar::Number_DecimalDigit: case QChar::Number_Letter: case QChar::Number_Other:
    case QChar::Punctuation_Connector: case QChar::Punctuation_Dash: case QChar::Punctuation_Open:
    case QChar::Punctuation_Close: case QChar::Punctuation_InitialQuote: case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math: case QChar::Symbol_Currency: case QChar::Symbol_Modifier: case QChar::Symbol_Other:
        return true;
    case QChar::Separator_Space:
        return c.unicode() == 0x20;
    default:
        return false;
    }
}

bool glyphsOf(GlyphFont& cache, const QFont& font, const QString& text, Glyphs& out)
{
    for (const QChar c : text)
        if (!plainGlyph(c))
            return false;
    if (!cache.valid || cache.font != font) {
        cache.font = font;
        cache.raw = QRawFont::fromFont(font);
        cache.valid = true;
    }
    const QRawFont& raw = cache.raw;
    if (!raw.isValid())
        return false;
    out.indexes = raw.glyphIndexesForString(text);
    if (out.indexes.size() != text.size() || out.indexes.contains(0u))
        return false;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(out.indexes, QRawFont::KernedAdvances);
    out.positions.clear();
    out.positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& a : advances) {
        out.positions.append(QPointF(x, 0));
        x += a.x();
    }
    out.font = raw;
    out.width = x;
    return true;
}

// The width of a text as a list draws it.
qreal textWidth(GlyphFont& cache, const QFontMetrics& fm, const QFont& font, const QString& text)
{
    Glyphs g;
    return glyphsOf(cache, font, text, g) ? g.width : fm.horizontalAdvance(text);
}

// Draws text in room by its glyphs; false when it cannot be (or does not fit).
bool drawGlyphs(GlyphFont& cache, QPainter* painter, const QFont& font, const QRect& room, Qt::Alignment align,
                const QString& text)
{
    Glyphs g;
    if (!glyphsOf(cache, font, text, g) || g.width > room.width())
        return false;
    QGlyphRun run;
    run.setRawFont(g.font);
    run.setGlyphIndexes(g.indexes);
    run.setPositions(g.positions);
    const qreal left = align & Qt::AlignRight     ? room.right() + 1 - g.width
                     : align & Qt::AlignHCenter   ? room.left() + (room.width() - g.width) / 2
                                                  : room.left();
    const qreal height = g.font.ascent() + g.font.descent();
    const qreal baseline = room.top() + (room.height() - height) / 2 + g.font.ascent();
    painter->drawGlyphRun(QPointF(left, std::round(baseline)), run);
    return true;
}

// A cell is its text on the row's colours: drawn straight, without the
// style's item machinery (a text layout per cell), which made a page
// slower to show than to read.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListView* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                         : !(option.state & QStyle::State_Active)  ? QPalette::Inactive
                                                                                   : QPalette::Normal;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
            const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
            painter->setFont(option.font);
            painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            const Qt::Alignment align = m_list->columnAlignment(index.column());
            if (!drawGlyphs(m_glyphs, painter, option.font, room, align, text)) {
                const QFontMetrics& fm = option.fontMetrics;
                const QString shown = fm.horizontalAdvance(text) <= room.width()
                                          ? text
                                          : fm.elidedText(text, Qt::ElideRight, room.width());
                painter->drawText(room, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
            }
        }
        if (m_list->gridLines()) {
            // Filled, not stroked: a solid rectangle is one pass of the
            // engine, a line a rasterised span per pixel row.
            const QColor grid = option.palette.color(group, QPalette::Midlight);
            const QRect& r = option.rect;
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), grid);
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), grid);
        }
    }

    // Every row is as high as the first: the height is the style's for the
    // font, measured once for it instead of laying out a text per layout.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString key = option.font.key();
        if (key != m_heightFont) {
            // Measured on a line of text whatever the cell holds: an empty
            // first cell does not make every row short.
            QStyleOptionViewItem line = option;
            initStyleOption(&line, index);
            line.text = QStringLiteral("Xg");
            line.features |= QStyleOptionViewItem::HasDisplay;
            m_height = m_list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), m_list).height();
            m_heightFont = key;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
        return {int(std::ceil(textWidth(m_glyphs, option.fontMetrics, option.font, text))) + margin, m_height};
    }

    GlyphFont& glyphs() const { return m_glyphs; }

private:
    ListView* m_list;
    mutable GlyphFont m_glyphs;
    mutable QString m_heightFont;
    mutable int m_height = 0;
};

// The header's height measured once for its font, style and titles: the
// stock header measures every title again after each column resize, and a
// page fitting its columns resizes several.
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    void setModel(QAbstractItemModel* model) override
    {
        QHeaderView::setModel(model);
        m_hint = {};
        if (model) {
            connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { m_hint = {}; });
            connect(model, &QAbstractItemModel::modelReset, this, [this] { m_hint = {}; });
        }
    }
    QSize sizeHint() const override
    {
        if (!m_hint.isValid() || m_count != count())
            m_hint = QHeaderView::sizeHint(), m_count = count();
        return m_hint;
    }

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_hint = {};
        QHeaderView::changeEvent(e);
    }

private:
    mutable QSize m_hint;
    mutable int m_count = -1;
};

} // namespace

namespace {

// A list's rows drawn without the base style's colour work: that style
// derives its frame colours on every call, for every row drawn, though a
// row's panel needs none of them.
class ListRowsStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        // Rows of a list have no branches to show.
        if (pe == PE_IndicatorBranch && !(opt->state & State_Children))
            return;
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(opt);
        if (pe != PE_PanelItemViewRow || !item) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        QPalette::ColorGroup group =
            (w ? w->isEnabled() : bool(item->state & State_Enabled)) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item->state & State_Active))
            group = QPalette::Inactive;
        if ((item->state & State_Selected) && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, opt, w))
            p->fillRect(item->rect, item->palette.brush(group, QPalette::Highlight));
        else if (item->features & QStyleOptionViewItem::Alternate)
            p->fillRect(item->rect, item->palette.brush(group, QPalette::AlternateBase));
    }
};

QStyle* listRowsStyle()
{
    static QStyle* style = new ListRowsStyle;
    return style;
}

// The layouts place a list a few pixels past its container's top and left
// edges to hide its border there; its scroll bars start inside the list's
// border, so their first pixels would lie past the container, the top
// arrow cut. A blank piece before each bar, as long as the part of the
// list its container hides, keeps the bars inside what the container shows.
class ScrollBarInset : public QObject {
public:
    explicit ScrollBarInset(QAbstractScrollArea* area)
        : QObject(area)
        , m_area(area)
    {
        area->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area) {
            switch (event->type()) {
            case QEvent::Move: case QEvent::Resize: case QEvent::Show: case QEvent::ParentChange:
                place();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void place()
    {
        const QWidget* parent = m_area->parentWidget();
        if (!parent)
            return;
        const QRect own = m_area->geometry();
        const int above = std::max(0, -own.top());
        const int before = std::max(0, -own.left());
        m_top = fit(m_top, above, Qt::AlignTop);
        m_left = fit(m_left, before, Qt::AlignLeft);
    }

    QWidget* fit(QWidget* piece, int length, Qt::Alignment where)
    {
        if (!piece && length == 0)
            return nullptr;
        if (!piece) {
            piece = new QWidget;
            piece->setObjectName(QStringLiteral("qt_scrollbar_inset"));
            m_area->addScrollBarWidget(piece, where);
        }
        if (where == Qt::AlignTop)
            piece->setFixedHeight(length);
        else
            piece->setFixedWidth(length);
        return piece;
    }

    QAbstractScrollArea* m_area;
    QWidget* m_top = nullptr;
    QWidget* m_left = nullptr;
};

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new ListModel(this))
{
    setStyle(listRowsStyle());
    setHeader(new ListHeader(this));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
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
    new ScrollBarInset(this);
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
}

ListView::~ListView() = default;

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
    auto* glyphs = dynamic_cast<const CellDelegate*>(itemDelegate());
    return int(std::ceil(glyphs ? textWidth(glyphs->glyphs(), fm, font(), text) : fm.horizontalAdvance(text))) + margin;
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

} // namespace plat
