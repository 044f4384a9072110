// The rows: a pool of name and value cells painted on the row area, the
// selection and its editor, the layout on resize.
#include "propgrid/Shared.h"

#include "platform/core/RuntimeError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

namespace quadrel {

using namespace detail;

RowArea::RowArea(Quadrel* owner)
    : QFrame(owner)
    , m_owner(owner)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // A click on a row takes no focus by itself; SelectRow gives it to the text pad when a string
    // row comes up.
    setFocusPolicy(Qt::NoFocus);
}

void RowArea::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // Moves the painter past the border, so that cell (0, 0) lands on pixel (1, 1) of the frame.
    p.translate(origin());
    m_owner->paintRows(p, QRect(QPoint(0, 0), contentsRect().size()));
}

// Any button selects the row under it.
void RowArea::mousePressEvent(QMouseEvent* e)
{
    // The reverse of the shift in paintEvent: a click on pixel (1, 1) is tested as (0, 0).
    const int row = m_owner->rowAt(e->position().toPoint() - origin());
    // A click between cells or below the rows gives -1 and leaves the selection alone. The cast
    // fits because MaxRows keeps the highest index at 32767.
    if (row >= 0)
        m_owner->SelectRow(qint16(row));
}

// ---- Rows ---------------------------------------------------------------------------

Quadrel::RowView Quadrel::row(int index) const
{
    // The index runs over the pool, which can hold hidden rows left from a longer group; callers
    // tell them by the visible flag.
    if (index < 0 || index >= rowPoolSize())
        return {};
    const Cell& n = m_names[size_t(index)];
    const Cell& v = m_values[size_t(index)];
    return {n.text, v.text, n.rect, v.rect, n.visible && v.visible, n.back};
}

void Quadrel::AddRow(const QString& Name, const QString& Value)
{
    // The pool grows when its cells are used up. ClearRows just hides them, so a group with no
    // more rows than an earlier one reuses what is there.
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
    // Moves the cell without changing its size, so the width from the last layout stays.
    n.rect.moveTop(m_nextRowTop);
    v.rect.moveTop(m_nextRowTop);
    // Tops run 0, 16, 32: 15 pixels of cell and one free line where the background shows through.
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
    // AddRow copies row 0, so a selection colour left on it would spread to new rows.
    m_names.front().back = m_rowBackColor;
    m_picture2->update();
}

// Moves the highlight, hides all editors and brings up the one for the row's type. The old row's
// colour is restored first, so that selecting the same row again leaves it highlighted.
void Quadrel::SelectRow(qint16 Index)
{
    // The row may be gone after Clear: then its colour is not restored.
    if (m_selectedRow >= 0 && m_selectedRow < rowPoolSize())
        m_names[size_t(m_selectedRow)].back = m_rowBackColor;
    // Tested against the pool, not the row count: for an empty group hidden row 0 is coloured,
    // which paintRows skips.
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
        // The type is looked up by name, not kept in the row. Two items with the same group and
        // name both get the editor of the one added last.
        switch (GetItemType(selectedGroupText(), name.text)) {
        case StringValue:
            m_picture2->place(m_valuePad, value.rect);
            // The limit holds for typing: a longer stored text is shown whole
            // and stored whole again on Enter.
            m_valuePad->setMaxLength(std::max<int>(PadMaxLength, int(value.text.size())));
            m_valuePad->setProperty("FieldCaption", name.text);
            // Has to follow setMaxLength, as the line edit cuts a text to the limit in force.
            m_valuePad->setText(value.text);
            m_valuePad->setCursorPosition(0);
            m_valuePad->show();
            m_valuePad->setFocus(Qt::OtherFocusReason);
            break;
        case BooleanValue:
            // Aligns the right edges, since right() is the last pixel inside. A cell from 106 to
            // 199 puts the button at 183 to 199; it is two pixels taller than the cell.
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
    // Stored last because the code above needs the old row, and stored even when no such row
    // exists, so users of it check the range.
    m_selectedRow = Index;
}

// The free pixels belong to no row: x = 105 between name and value, or y = 15 below the first row,
// gives -1.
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
    // Filled first; what the cells leave uncovered becomes the grid lines.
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
        // The first line, left-aligned, clipped at the cell's edge, where the
        // text pad shows it when it lies over the cell.
        static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
        // Takes what comes before the first CR or LF, so "a\r\nb" draws as "a".
        const QString firstLine = c.text.section(lineEnd, 0, 0);
        p.drawText(c.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, firstLine);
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
    // The bar is 25 pixels high and the row area starts at 24, so they share one line. The row
    // area was created later and lies on top.
    m_picture1->setGeometry(0, 0, w, TopBarHeight);
    // A size that would be negative is not applied.
    if (w >= 0)
        m_pobject->resize(w, GroupListHeight);
    m_picture2->setGeometry(0, RowAreaTop, w >= 0 ? w : m_picture2->width(), h >= 0 ? h : m_picture2->height());
    // The border is already left out: a control 202 wide has 200 inside, which leaves 94 for the
    // values.
    const int valueWidth = m_picture2->contentsRect().width() - ValueLeft;
    // Hidden cells are widened too, as AddRow reuses and copies them. A control too narrow keeps
    // the last width.
    if (valueWidth >= 0)
        for (Cell& c : m_values)
            c.rect.setWidth(valueWidth);
    placeEditors();
    m_picture2->update();
}

// An editor that is up follows its cell.
void Quadrel::placeEditors()
{
    // Clear shrinks the pool without resetting m_selectedRow, so the index can point past the end.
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
    // The list opens under the button, not under the cell: for a cell at 0 it starts at 17.
    if (m_list1->isVisible())
        m_picture2->place(m_list1, QRect(cell.left(), button.bottom() + 1, cell.width(), ListHeight));
}

} // namespace quadrel
