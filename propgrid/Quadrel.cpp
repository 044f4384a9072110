#include "propgrid/Quadrel.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Factory.h"
#include "platform/Italian.h"
#include "platform/RuntimeError.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace quadrel {

namespace {

// Geometry of the design, in pixels.
constexpr int TopBarHeight = 25;
constexpr int GroupListHeight = 21;
constexpr int RowAreaTop = 24;
constexpr int NameWidth = 105;
constexpr int ValueLeft = 106;
constexpr int CellHeight = 15;
constexpr int SmallButton = 17;
constexpr int ListHeight = 28;
constexpr int MaxRows = 32768;  // row indexes are 16-bit
constexpr int GrowBy = 30;
constexpr int PadMaxLength = 255;

const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");
const QString Yes = QStringLiteral("Sì");
const QString No = QStringLiteral("No");

QString boolText(bool v) { return v ? TrueText : FalseText; }

// The inverse of boolText; numbers read as the runtime read them (not 0 is
// true). Anything else is a type mismatch.
bool readBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(TrueText, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(FalseText, Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = plat::parseNumber(t))
        return *n != 0.0;
    plat::raise(plat::ErrTypeMismatch);
}

quint8 readByte(const QString& text)
{
    const double r = plat::roundHalfEven(plat::CDbl(text));
    if (r < 0.0 || r > 255.0)
        plat::raise(plat::ErrOverflow);
    return static_cast<quint8>(r);
}

// Windows colour values keep red in the low byte.
QColor fromWinColor(qint32 value)
{
    const auto v = static_cast<quint32>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 toWinColor(const QColor& c)
{
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

// The background a control shows; what cannot be read counts as black.
QColor backgroundOf(const QWidget* w)
{
    if (!w)
        return QColor(Qt::black);
    return w->palette().color(w->backgroundRole());
}

void registerTypes()
{
    qRegisterMetaType<FontType>();
    qRegisterMetaType<StringItem>();
    qRegisterMetaType<BooleanItem>();
    qRegisterMetaType<FontItem>();
    qRegisterMetaType<Group>();
    qRegisterMetaType<ValueList>();
    qRegisterMetaType<Item>();
    qRegisterMetaType<ItemType>();
}

} // namespace

QColor LightenColor(const QColor& color, int strength)
{
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const int m = std::max({c.red(), c.green(), c.blue()});
    const double s = strength;
    auto channel = [&](int v) {
        const double r = plat::roundHalfEven(v + s + (m - v) * s / 50.0);
        return int(std::clamp(r, 0.0, 255.0));
    };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

// ---- The row area ------------------------------------------------------------

// Picture2: a bordered frame on which the cells are painted; the editors
// are its children, laid over the cells. Cell coordinates count from the
// inside of the border.
class RowArea : public QFrame {
public:
    explicit RowArea(Quadrel* owner)
        : QFrame(owner)
        , m_owner(owner)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setFocusPolicy(Qt::NoFocus);
    }
    QPoint origin() const { return contentsRect().topLeft(); }
    void place(QWidget* w, const QRect& cell) { w->setGeometry(cell.translated(origin())); }
    QColor background;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.translate(origin());
        m_owner->paintRows(p, QRect(QPoint(0, 0), contentsRect().size()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const int row = m_owner->rowAt(e->position().toPoint() - origin());
        if (row >= 0)
            m_owner->SelectRow(qint16(row));
    }

private:
    Quadrel* m_owner;
};

// ---- The control ---------------------------------------------------------------

Quadrel::Quadrel(QWidget* parent)
    : QuadrelEvents(parent)
{
    registerTypes();
    setObjectName(QStringLiteral("Quadrel"));
    setFont(plat::controlFont());

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setBackgroundRole(QPalette::Button);
    m_picture1->setAutoFillBackground(true);

    m_pobject = new QComboBox(m_picture1);
    m_pobject->setObjectName(QStringLiteral("PObject"));
    m_pobject->setEditable(false);
    m_pobject->setGeometry(0, 0, width(), GroupListHeight);
    connect(m_pobject, &QComboBox::activated, this,
            [this](int) { userAction("group change", &Quadrel::groupChange); });

    m_picture2 = new RowArea(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    // Its design background is the application-workspace colour.
    m_picture2->setBackgroundRole(QPalette::Dark);
    m_picture2->background = LightenColor(backgroundOf(m_picture2), 80);

    m_rowBackColor = LightenColor(backgroundOf(m_picture1), 40);
    m_names.push_back({{}, QRect(0, 0, NameWidth, CellHeight), false, m_rowBackColor});
    m_values.push_back({{}, QRect(ValueLeft, 0, 0, CellHeight), false, {}});

    m_valuePad = new QLineEdit(m_picture2);
    m_valuePad->setObjectName(QStringLiteral("ValuePad"));
    m_valuePad->setFrame(false);
    m_valuePad->setMaxLength(PadMaxLength);
    m_valuePad->setTextMargins(0, 0, 0, 0);
    m_valuePad->hide();
    m_valuePad->installEventFilter(this);

    auto smallButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, m_picture2);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->resize(SmallButton, SmallButton);
        b->hide();
        return b;
    };
    m_btnCombo = smallButton("BtnCombo", QStringLiteral("<"));
    m_btnFont = smallButton("BtnFont", QStringLiteral("..."));
    connect(m_btnCombo, &QPushButton::clicked, this, [this] { userAction("list", &Quadrel::openList); });
    connect(m_btnFont, &QPushButton::clicked, this, [this] { userAction("font", &Quadrel::fontCommit); });

    m_list1 = new QListWidget(m_picture2);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->addItems({Yes, No});
    m_list1->setUniformItemSizes(true);
    m_list1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list1->resize(m_list1->width(), ListHeight);
    m_list1->hide();
    m_list1->installEventFilter(this);
    m_list1->viewport()->installEventFilter(this);
    connect(m_list1, &QListWidget::currentRowChanged, this,
            [this](int) { userAction("list selection", &Quadrel::listSelection); });

    m_groups.reserve(0);
    m_items.reserve(0);
    resize(sizeHint());
    layoutRows();
}

Quadrel::~Quadrel() = default;

void Quadrel::userAction(const char* what, void (Quadrel::*action)())
{
    try {
        (this->*action)();
    } catch (const std::exception& e) {
        // The host sees no message: the action just ends here.
        qWarning("Quadrel: %s stopped: %s", what, e.what());
    }
}

// ---- Storage -------------------------------------------------------------------

template <typename Visit>
void Quadrel::forEachMatch(const QString& parentGroup, const QString& name, Visit visit) const
{
    for (const Item& it : m_items)
        if (it.ParentGroup == parentGroup && it.Name == name)
            visit(it);
}

template <typename Visit>
void Quadrel::forEachMatch(const QString& parentGroup, const QString& name, Visit visit)
{
    for (Item& it : m_items)
        if (it.ParentGroup == parentGroup && it.Name == name)
            visit(it);
}

Item& Quadrel::newItem(const QString& name, const QString& parentGroup, ItemType type)
{
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.capacity() + GrowBy);
    Item& it = m_items.emplace_back();
    it.Name = name;
    it.ParentGroup = parentGroup;
    it.Type = type;
    return it;
}

void Quadrel::AddGroup(const QString& Name)
{
    if (m_groups.size() == m_groups.capacity())
        m_groups.reserve(m_groups.capacity() + GrowBy);
    m_groups.push_back({Name, 0});
    m_pobject->addItem(Name);
}

void Quadrel::AddStringItem(const StringItem& Item)
{
    newItem(Item.Name, Item.ParentGroup, StringValue).Values.Value = Item.Value;
}

void Quadrel::AddBooleanItem(const BooleanItem& Item)
{
    newItem(Item.Name, Item.ParentGroup, BooleanValue).Values.Value = boolText(Item.Value);
}

void Quadrel::AddFontItem(const FontItem& Item)
{
    quadrel::Item& it = newItem(Item.Name, Item.ParentGroup, FontValue);
    // Stored exactly as EditFontItemValue writes it.
    const FontType& f = Item.Font;
    it.Values = {f.Name, QString::number(f.Size), QString::number(f.Color), boolText(f.Bold),
                 boolText(f.Italic), boolText(f.Underline), boolText(f.StrikeThru)};
}

ItemType Quadrel::GetItemType(const QString& ParentGroup, const QString& Name) const
{
    ItemType type = StringValue;
    forEachMatch(ParentGroup, Name, [&](const quadrel::Item& it) { type = it.Type; });
    return type;
}

// A reader walks with the names the record came with and fills it from
// every match, so the last match's values stay.
template <typename Record, typename Fill>
void Quadrel::readInto(Record& record, Fill fill) const
{
    const QString group = record.ParentGroup;
    const QString name = record.Name;
    forEachMatch(group, name, [&](const quadrel::Item& it) {
        record.Name = it.Name;
        record.ParentGroup = it.ParentGroup;
        fill(it.Values);
    });
}

void Quadrel::GetStringItemValue(StringItem& Item) const
{
    readInto(Item, [&](const ValueList& v) { Item.Value = v.Value; });
}

void Quadrel::GetBooleanItemValue(BooleanItem& Item) const
{
    readInto(Item, [&](const ValueList& v) { Item.Value = readBool(v.Value); });
}

void Quadrel::GetFontItemValue(FontItem& Item) const
{
    readInto(Item, [&](const ValueList& v) {
        FontType& f = Item.Font;
        f.Name = v.Value;
        f.Size = readByte(v.Value1);
        f.Color = plat::CLng(v.Value2);
        f.Bold = readBool(v.Value3);
        f.Italic = readBool(v.Value4);
        f.Underline = readBool(v.Value5);
        f.StrikeThru = readBool(v.Value6);
    });
}

qint32 Quadrel::GetGroupIndex(const QString& Name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].Name == Name)
            return qint32(i);
    return qint32(m_groups.size());
}

void Quadrel::EditStringItemValue(const StringItem& Item)
{
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) { it.Values.Value = Item.Value; });
}

void Quadrel::EditBooleanItemValue(const BooleanItem& Item)
{
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) { it.Values.Value = boolText(Item.Value); });
}

void Quadrel::EditFontItemValue(const FontItem& Item)
{
    const FontType& f = Item.Font;
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) {
        it.Values.Value = f.Name;
        it.Values.Value1 = QString::number(f.Size);
        it.Values.Value2 = QString::number(f.Color);
        it.Values.Value3 = boolText(f.Bold);
        it.Values.Value4 = boolText(f.Italic);
        it.Values.Value5 = boolText(f.Underline);
        it.Values.Value6 = boolText(f.StrikeThru);
    });
}

// ---- Showing the rows -------------------------------------------------------------

QString Quadrel::selectedGroupText() const
{
    const int i = m_pobject->currentIndex();
    return i >= 0 ? m_pobject->itemText(i) : QString();
}

void Quadrel::Refresh()
{
    ClearRows();
    // With no group selected no row is shown.
    if (m_pobject->currentIndex() >= 0) {
        const QString group = selectedGroupText();
        for (size_t i = 0; i < m_items.size(); ++i) {
            const quadrel::Item& it = m_items[i];
            if (it.ParentGroup != group)
                continue;
            const QString value = it.Type == BooleanValue ? (readBool(it.Values.Value) ? Yes : No) : it.Values.Value;
            AddRow(it.Name, value);
        }
    }
    SelectRow(0);
}

void Quadrel::Clear()
{
    m_names.resize(1);
    m_values.resize(1);
    m_pobject->clear();
    m_nextRowTop = 0;
    m_rowCount = 0;
    m_groups = {};
    m_items = {};
    m_picture2->update();
}

void Quadrel::SelectGroup(const QVariant& GroupNameOrIndex)
{
    if (plat::IsNumeric(GroupNameOrIndex)) {
        const qint16 position = plat::CInt(GroupNameOrIndex);
        if (position < -1 || position >= m_pobject->count())
            plat::raise(plat::ErrInvalidCall);
        m_pobject->setCurrentIndex(position);
        groupChange();
    } else {
        const QString name = GroupNameOrIndex.toString();
        for (int i = 0; i < m_pobject->count(); ++i) {
            if (m_pobject->itemText(i) == name) {
                m_pobject->setCurrentIndex(i);
                groupChange();
                break;
            }
        }
    }
    Refresh();
}

void Quadrel::groupChange()
{
    // The event goes out before the rows change.
    emit QuadrelEvents::SelectGroup(selectedGroupText());
    Refresh();
}

// ---- Rows ---------------------------------------------------------------------------

Quadrel::RowView Quadrel::row(int index) const
{
    if (index < 0 || index >= rowPoolSize())
        return {};
    const Cell& n = m_names[size_t(index)];
    const Cell& v = m_values[size_t(index)];
    return {n.text, v.text, n.rect, v.rect, n.visible && v.visible, n.back};
}

void Quadrel::AddRow(const QString& Name, const QString& Value)
{
    if (rowPoolSize() - 1 < m_rowCount) {
        if (rowPoolSize() >= MaxRows)
            plat::raise(plat::ErrOverflow);
        // A new row copies row 0.
        m_names.push_back(m_names.front());
        m_values.push_back(m_values.front());
        m_names.back().visible = m_values.back().visible = false;
    }
    Cell& n = m_names[size_t(m_rowCount)];
    Cell& v = m_values[size_t(m_rowCount)];
    n.text = Name;
    v.text = Value;
    n.visible = v.visible = true;
    n.rect.moveTop(m_nextRowTop);
    v.rect.moveTop(m_nextRowTop);
    m_nextRowTop = m_names.front().rect.height() + m_nextRowTop + 1;
    ++m_rowCount;
    m_picture2->update();
}

void Quadrel::ClearRows()
{
    for (Cell& c : m_names)
        c.visible = false;
    for (Cell& c : m_values)
        c.visible = false;
    m_nextRowTop = 0;
    m_rowCount = 0;
    m_names.front().back = m_rowBackColor;
    m_picture2->update();
}

void Quadrel::SelectRow(qint16 Index)
{
    // The row may be gone after Clear: then its colour is not restored.
    if (m_selectedRow >= 0 && m_selectedRow < rowPoolSize())
        m_names[size_t(m_selectedRow)].back = m_rowBackColor;
    if (Index >= 0 && Index < rowPoolSize())
        m_names[size_t(Index)].back = selectionColor();
    m_picture2->update();

    m_valuePad->hide();
    m_btnFont->hide();
    m_btnCombo->hide();
    m_list1->hide();

    // A group without rows brings up no editor.
    if (Index >= 0 && Index < m_rowCount) {
        const Cell& name = m_names[size_t(Index)];
        const Cell& value = m_values[size_t(Index)];
        switch (GetItemType(selectedGroupText(), name.text)) {
        case StringValue:
            m_picture2->place(m_valuePad, value.rect);
            // The limit holds for typing: a longer stored text is shown whole
            // and stored whole again on Enter.
            m_valuePad->setMaxLength(std::max<int>(PadMaxLength, int(value.text.size())));
            m_valuePad->setText(value.text);
            m_valuePad->setCursorPosition(0);
            m_valuePad->show();
            m_valuePad->setFocus(Qt::OtherFocusReason);
            break;
        case BooleanValue:
            m_picture2->place(m_btnCombo, QRect(value.rect.right() + 1 - SmallButton, value.rect.top(),
                                                SmallButton, SmallButton));
            m_btnCombo->show();
            break;
        case FontValue:
            m_picture2->place(m_btnFont, QRect(value.rect.right() + 1 - SmallButton, value.rect.top(),
                                               SmallButton, SmallButton));
            m_btnFont->show();
            break;
        }
    }
    m_selectedRow = Index;
}

int Quadrel::rowAt(const QPoint& inside) const
{
    for (int i = 0; i < rowPoolSize(); ++i) {
        const Cell& n = m_names[size_t(i)];
        const Cell& v = m_values[size_t(i)];
        if ((n.visible && n.rect.contains(inside)) || (v.visible && v.rect.contains(inside)))
            return i;
    }
    return -1;
}

void Quadrel::paintRows(QPainter& p, const QRect& inside) const
{
    p.fillRect(inside, m_picture2->background);
    const QColor text = palette().color(QPalette::Text);
    const QColor valueBack = palette().color(QPalette::Base);
    auto draw = [&](const Cell& c, const QColor& back) {
        if (!c.visible || c.rect.isEmpty())
            return;
        p.fillRect(c.rect, back);
        p.save();
        p.setClipRect(c.rect);
        p.setPen(text);
        // One line, left-aligned, clipped at the cell's edge.
        p.drawText(c.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, c.text);
        p.restore();
    };
    for (size_t i = 0; i < m_names.size(); ++i) {
        draw(m_names[i], m_names[i].back);
        draw(m_values[i], valueBack);
    }
}

void Quadrel::resizeEvent(QResizeEvent* e)
{
    QuadrelEvents::resizeEvent(e);
    layoutRows();
}

void Quadrel::layoutRows()
{
    const int w = width();
    const int h = height() - RowAreaTop;
    m_picture1->setGeometry(0, 0, w, TopBarHeight);
    // A size that would be negative is not applied.
    if (w >= 0)
        m_pobject->resize(w, GroupListHeight);
    m_picture2->setGeometry(0, RowAreaTop, w >= 0 ? w : m_picture2->width(), h >= 0 ? h : m_picture2->height());
    const int valueWidth = m_picture2->contentsRect().width() - ValueLeft;
    if (valueWidth >= 0)
        for (Cell& c : m_values)
            c.rect.setWidth(valueWidth);
    placeEditors();
    m_picture2->update();
}

// An editor that is up follows its cell.
void Quadrel::placeEditors()
{
    if (m_selectedRow < 0 || m_selectedRow >= rowPoolSize())
        return;
    const QRect cell = m_values[size_t(m_selectedRow)].rect;
    if (m_valuePad->isVisible())
        m_picture2->place(m_valuePad, cell);
    const QRect button(cell.right() + 1 - SmallButton, cell.top(), SmallButton, SmallButton);
    if (m_btnCombo->isVisible())
        m_picture2->place(m_btnCombo, button);
    if (m_btnFont->isVisible())
        m_picture2->place(m_btnFont, button);
    if (m_list1->isVisible())
        m_picture2->place(m_list1, QRect(cell.left(), button.bottom() + 1, cell.width(), ListHeight));
}

// ---- Editors ------------------------------------------------------------------------

bool Quadrel::selectedRowName(QString& name) const
{
    if (m_selectedRow < 0 || m_selectedRow >= rowPoolSize())
        return false;
    name = m_names[size_t(m_selectedRow)].text;
    return true;
}

bool Quadrel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_valuePad) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                userAction("text commit", &Quadrel::textCommit);
                return true;
            }
            // Escape has no meaning of its own: the pad stays up as it is.
            if (key == Qt::Key_Escape)
                return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Switching to another window keeps what was typed.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
                m_valuePad->hide();
        }
    } else if (watched == m_list1) {
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
            m_list1->hide();
    } else if (watched == m_list1->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            // A click on an entry commits it, even the entry already selected.
            const auto* me = static_cast<QMouseEvent*>(e);
            const int r = m_list1->indexAt(me->position().toPoint()).row();
            if (r >= 0) {
                if (r != m_list1->currentRow())
                    m_list1->setCurrentRow(r);
                else
                    userAction("list selection", &Quadrel::listSelection);
            }
            return true;
        }
    }
    return QuadrelEvents::eventFilter(watched, e);
}

void Quadrel::textCommit()
{
    StringItem item;
    if (!selectedRowName(item.Name))
        return;
    item.ParentGroup = selectedGroupText();
    item.Value = m_valuePad->text();
    EditStringItemValue(item);
    Refresh();
    emit Change(item.ParentGroup, item.Name, StringValue);
}

void Quadrel::openList()
{
    if (m_selectedRow < 0 || m_selectedRow >= rowPoolSize())
        return;
    const QRect cell = m_values[size_t(m_selectedRow)].rect;
    const QRect button = m_btnCombo->geometry().translated(-m_picture2->origin());
    m_picture2->place(m_list1, QRect(cell.left(), button.top() + button.height(), cell.width(), ListHeight));
    m_listArmed = false;
    m_list1->setCurrentRow(m_values[size_t(m_selectedRow)].text == Yes ? 0 : 1);
    m_list1->show();
    m_list1->raise();
    m_list1->setFocus(Qt::OtherFocusReason);
    m_listArmed = true;
}

void Quadrel::listSelection()
{
    if (!m_listArmed)
        return;
    BooleanItem item;
    if (!selectedRowName(item.Name))
        return;
    item.ParentGroup = selectedGroupText();
    const int r = m_list1->currentRow();
    item.Value = r >= 0 && m_list1->item(r)->text() == Yes;
    EditBooleanItemValue(item);
    Refresh();
    QPointer<Quadrel> self(this);
    emit Change(item.ParentGroup, item.Name, BooleanValue);
    if (self)
        m_list1->hide();
}

void Quadrel::fontCommit()
{
    // Every step but the dialog goes on past its own failure.
    FontItem item;
    plat::ignoreErrors([&] { selectedRowName(item.Name); });
    item.ParentGroup = selectedGroupText();
    plat::ignoreErrors([&] { GetFontItemValue(item); });

    plat::FontChoice preset;
    preset.font = font();
    plat::ignoreErrors([&] {
        FontType& f = item.Font;
        preset.font.setFamily(f.Name);
        if (f.Size > 0)
            preset.font.setPointSize(f.Size);
        preset.font.setBold(f.Bold);
        preset.font.setItalic(f.Italic);
        preset.font.setUnderline(f.Underline);
        preset.font.setStrikeOut(f.StrikeThru);
        preset.color = fromWinColor(f.Color);
    });
    const auto choice = plat::ShowFontDialog(preset);
    if (!choice)
        return;

    FontType& f = item.Font;
    f.Name = choice->font.family();
    const double size = plat::roundHalfEven(choice->font.pointSizeF());
    if (size >= 0.0 && size <= 255.0)
        f.Size = quint8(size);
    // An untouched colour keeps its stored value (a system colour stays one).
    if (choice->color.isValid() && choice->color != preset.color)
        f.Color = toWinColor(choice->color);
    f.Bold = choice->font.bold();
    f.Italic = choice->font.italic();
    f.Underline = choice->font.underline();
    f.StrikeThru = choice->font.strikeOut();
    plat::ignoreErrors([&] { EditFontItemValue(item); });
    plat::ignoreErrors([&] { Refresh(); });
    emit Change(item.ParentGroup, item.Name, FontValue);
}

} // namespace quadrel

BRONTESA_EXPORT_CLASSES(plat::exportClass<quadrel::Quadrel>("Quadrel"))
