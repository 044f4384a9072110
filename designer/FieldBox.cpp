/*
 * Draws one template field into a cached pixmap and turns mouse drags over it into grid-snapped
 * moves and resizes. paintBox builds the picture from the template record, zoom, grip size and
 * focus flag that Form1 holds, and paintEvent only copies it, so a change in one of those shows
 * only after another paintBox. A press records the starting point and size, the moves that follow
 * work from them, and Form1::storeGeometry is told which parts changed.
 */
#include "designer/FieldBox.h"

#include "designer/Form1.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace formaro {

namespace {

// The colour is stored with red in the lowest byte: 255 is pure red and 0xFF0000 pure blue.
QColor windowsColor(qint32 c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// Prints text centred in the box, as a placeholder.
void placeholder(QPainter& p, const QFont& font, const QString& text, int w, int h)
{
    p.setFont(font);
    p.setPen(QColor(200, 200, 200));
    const QFontMetrics m(font);
    const int tw = m.horizontalAdvance(text), th = m.height();
    p.drawText(QRect((w - tw) / 2, (h - th) / 2, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

FieldBox::FieldBox(Form1* form, int index, QWidget* sheet) : QWidget(sheet), m_form(form), m_index(index)
{
    setObjectName(QStringLiteral("Field"));
    setGeometry(0, 0, 81, 33);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("Arial"), 8));
    hide();
}

void FieldBox::paintBox()
{
    // Never more pixels than the largest box a template may hold.
    const int cap = report::kMaxBoxPixels * std::max(100, m_form->ZoomPercent) / 100;
    const int w = std::min(width(), cap), h = std::min(height(), cap);
    m_image = QPixmap(std::max(1, w), std::max(1, h));
    m_image.fill(Background);
    QPainter p(&m_image);
    const report::Template& tpl = m_form->tpl();
    // Index 0 is the hidden model box, with no field to draw, so it gets only background and
    // frame.
    if (m_index > 0 && m_index < tpl.Fields.size()) {
        const report::TemplateField& rec = tpl.Fields[m_index];
        QFont f(rec.Font.Name.isEmpty() ? font().family() : rec.Font.Name);
        // At zoom 150 a 12 point font is drawn at 18; a size of zero or less keeps the default.
        if (rec.Font.Size > 0)
            f.setPointSizeF(rec.Font.Size * m_form->ZoomPercent / 100.0);
        f.setBold(rec.Font.Bold);
        f.setItalic(rec.Font.Italic);
        f.setUnderline(rec.Font.Underline);
        f.setStrikeOut(rec.Font.StrikeThru);
        p.setFont(f);
        p.setPen(windowsColor(rec.Font.Color));
        QString caption = rec.Caption;
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        p.drawText(QRect(3, 0, std::max(0, w - 3), h), Qt::AlignLeft | Qt::AlignTop, caption);
        if (rec.Image == 1) {
            QFont big = f;
            big.setPointSizeF(m_form->ZoomPercent * 15 / 100.0);
            placeholder(p, big, QStringLiteral("Immagine"), w, h);
        }
        if (rec.Numbering == 1)
            placeholder(p, QFont(QStringLiteral("Arial"), 10), QStringLiteral("Numerazione"), w, h);
    }
    if (m_form->FieldFocused) {
        const int g = m_form->GripSize;
        const int x0 = w - g - 2, y0 = h - g - 3;
        static const QColor ribs[4] = {QColor(230, 230, 230), QColor(140, 140, 140), QColor(120, 120, 120),
                                       QColor(180, 180, 180)};
        for (int i = 0; i <= g; i += 4)
            for (int k = 0; k < 4; ++k) {
                p.setPen(ribs[k]);
                p.drawLine(x0 + i + k, y0 + g, x0 + g, y0 + i + k);
            }
    }
    p.setPen(m_form->FieldFocused ? QColor(Qt::black) : QColor(200, 200, 200));
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, 0, 0, h);
    p.drawLine(0, h - 1, w, h - 1);
    p.drawLine(w - 1, 0, w - 1, h);
    p.end();
    update();
}

void FieldBox::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_image);
}

void FieldBox::resizeEvent(QResizeEvent*)
{
    if (m_image.size() != size())
        paintBox();
}

void FieldBox::focusInEvent(QFocusEvent*)
{
    m_form->FieldFocused = true;
    paintBox();
    raise();
}

void FieldBox::focusOutEvent(QFocusEvent*)
{
    // The flag must change before paintBox, which reads it to choose the frame colour and the
    // grip. When focus passes between boxes, Qt delivers this event before the other box's
    // focusInEvent, so the flag ends up true.
    m_form->FieldFocused = false;
    paintBox();
}

void FieldBox::mousePressEvent(QMouseEvent* e)
{
    m_pressX = e->position().x();
    m_pressY = e->position().y();
    m_pressWidth = width();
    m_pressHeight = height();
    m_pressed = true;
}

void FieldBox::mouseMoveEvent(QMouseEvent* e)
{
    const double x = e->position().x(), y = e->position().y();
    const int grip = m_form->GripSize;
    if (e->buttons() != Qt::LeftButton) {
        const bool overGrip = x > width() - grip && y > height() - grip;
        setCursor(overGrip ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
        return;
    }
    const int step = m_form->GridStep;
    const int sheetW = m_form->drawingWidth(), sheetH = m_form->drawingHeight();
    // x is relative to the box, which follows the pointer in a move, so adding this->x() gives the
    // wanted left edge. In a resize the left edge stays put and nl + m_pressWidth is the wanted
    // right edge, so overX serves both cases.
    const int nl = plat::evenInt(this->x() + x - m_pressX), nt = plat::evenInt(this->y() + y - m_pressY);
    const int nw = plat::evenInt(m_pressWidth + x - m_pressX), nh = plat::evenInt(m_pressHeight + y - m_pressY);
    const bool overX = nl + m_pressWidth > sheetW, overY = nt + m_pressHeight > sheetH;
    // With a step of 10, 38 becomes 3.8, then 4, then 40.
    auto snap = [step](double v) { return plat::evenInt(v / step) * step; };
    const QRect before = geometry();
    // The press point, not the present pointer, decides between resize and move, so a drag keeps
    // its kind to the end.
    if (m_pressX > m_pressWidth - grip && m_pressY > m_pressHeight - grip) {
        // The extra pixel puts the far frame line on the grid: at x 10 a width of 21 ends on pixel
        // 30. Below twice the grip the size falls back to two steps plus one.
        int w = nw < 2 * grip ? 2 * step + 1 : overX ? snap(sheetW - this->x()) + 1 : snap(nw) + 1;
        resize(w, height());
        int h = nh < 2 * grip ? 2 * step + 1 : overY ? snap(sheetH - this->y()) + 1 : snap(nh) + 1;
        resize(width(), h);
    } else {
        int l = nl < 0 ? 0 : overX ? snap(sheetW - width()) : snap(nl);
        move(l, this->y());
        int t = nt < 0 ? 0 : overY ? snap(sheetH - height()) : snap(nt);
        move(this->x(), t);
    }
    // Only what the drag changed is stored.
    const QRect after = geometry();
    m_form->storeGeometry(m_index, (after.x() != before.x() ? Form1::PartX : 0) |
                                       (after.y() != before.y() ? Form1::PartY : 0) |
                                       (after.width() != before.width() ? Form1::PartW : 0) |
                                       (after.height() != before.height() ? Form1::PartH : 0));
}

void FieldBox::mouseReleaseEvent(QMouseEvent* e)
{
    // A move carries the box along with the pointer, so a drag that ends inside it emits clicked
    // too.
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked(m_index);
}

} // namespace formaro
