#include "platform/controls/ListCells.h"
#include "platform/controls/ListView.h"

#include <QEvent>
#include <QGlyphRun>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace plat {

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

namespace detail {

QAbstractItemDelegate* newCellDelegate(ListView* list) { return new CellDelegate(list); }
QHeaderView* newListHeader(ListView* list) { return new ListHeader(list); }
QStyle* listRowsStyle() { return plat::listRowsStyle(); }
void insetScrollBars(ListView* list) { new ScrollBarInset(list); }

qreal cellTextWidth(const QAbstractItemDelegate* delegate, const QFontMetrics& fm, const QFont& font,
                    const QString& text)
{
    auto* cells = dynamic_cast<const CellDelegate*>(delegate);
    return cells ? textWidth(cells->glyphs(), fm, font, text) : fm.horizontalAdvance(text);
}

} // namespace detail

} // namespace plat
