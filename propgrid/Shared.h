#pragma once
// What the parts of the property grid share inside the library: the
// geometry of the design, the value texts, the conversions of the stored
// text, and the row area.
#include "propgrid/Quadrel.h"

#include <QFrame>

namespace quadrel::detail {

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
constexpr int PadMaxLength = 255;

// What a yes/no row shows.
QString yesText();
QString noText();

// Booleans are stored as one fixed text each and read back by the
// inverse; numbers as decimal text. A text that does not convert is a
// type mismatch (a byte out of range an overflow).
QString boolText(bool v);
bool readBool(const QString& text);
quint8 readByte(const QString& text);

// Windows colour values keep red in the low byte.
QColor fromWinColor(qint32 value);
qint32 toWinColor(const QColor& c);

// Picture2: a bordered frame on which the cells are painted; the editors
// are its children, laid over the cells. Cell coordinates count from the
// inside of the border.
class RowArea : public QFrame {
public:
    explicit RowArea(Quadrel* owner);
    QPoint origin() const { return contentsRect().topLeft(); }
    void place(QWidget* w, const QRect& cell) { w->setGeometry(cell.translated(origin())); }
    QColor background;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Quadrel* m_owner;
};

} // namespace quadrel::detail
