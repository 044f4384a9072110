#pragma once
// The items a PDF floor paints, as a file a separate program reads: the
// sheet, then page after page its texts, lines and boxes in twips, each
// font written once where it first comes. The floor of long_prints writes
// it while it paints, and pdf_minimal paints it again in a process of its
// own: the floor is checked against a program that does nothing else.
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <malloc.h>

namespace bench::floor {

// A writer's page buffers, freed at the top of the heap, went back to the
// system after each page and were asked for again for the next: glibc
// trims the heap's top once it holds 128 KB free, until a program has
// freed large blocks (then it keeps more). In a program that does nothing
// else this doubled the time of writing a PDF; in the suite, whose heap
// has long been through large blocks, it did not (its "Salva PDF..." took
// the same with this and without). The bench's process and pdf_minimal
// both keep the heap's top.
inline void keepHeapTop()
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
}

enum Kind : quint8 { Text, Line, Box, NewFont = 255 };

// Pages made ready off the clock at a time, then painted on it.
constexpr int kBatchPages = 64;

struct Item {
    quint8 kind = Text;
    QRectF rect; // twips
    QString text;
    qint32 font = -1; // a text's font, by the order fonts came in
    QColor color;
    bool filled = false;
};

inline void writeSheet(QDataStream& out, const QPageLayout& layout)
{
    out.setVersion(QDataStream::Qt_6_4);
    out << QByteArray("brontesa-floor-1") << layout.pageSize().size(QPageSize::Point)
        << qint32(layout.orientation()) << layout.margins(QPageLayout::Point);
}

inline bool readSheet(QDataStream& in, QPageLayout* layout)
{
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    QSizeF size;
    qint32 orientation = 0;
    QMarginsF margins;
    in >> magic >> size >> orientation >> margins;
    if (magic != "brontesa-floor-1" || in.status() != QDataStream::Ok)
        return false;
    *layout = QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Orientation(orientation), margins,
                          QPageLayout::Point);
    return true;
}

// A page: its item count, then its items; a new font before the first
// text in it.
inline void writeFont(QDataStream& out, const QFont& font) { out << quint8(NewFont) << font; }

inline void writeItem(QDataStream& out, const Item& item)
{
    out << item.kind << item.rect << item.text << item.font << item.color << item.filled;
}

// The next page's items; false at the end of the file. Fonts met on the
// way are appended to fonts.
inline bool readPage(QDataStream& in, QList<Item>& items, QList<QFont>& fonts)
{
    items.clear();
    qint32 count = -1;
    in >> count;
    if (count < 0 || in.status() != QDataStream::Ok)
        return false;
    while (items.size() < count && in.status() == QDataStream::Ok) {
        quint8 kind = 0;
        in >> kind;
        if (kind == NewFont) {
            QFont font;
            in >> font;
            fonts.append(font);
            continue;
        }
        Item item;
        item.kind = kind;
        in >> item.rect >> item.text >> item.font >> item.color >> item.filled;
        items.append(item);
    }
    return in.status() == QDataStream::Ok;
}

// What a bare writer has set on its painter: each is set again only when
// an item needs another.
struct PainterState {
    int font = -1;
    QColor pen;
    bool penSet = false;
    QBrush brush;
};

// Paints an item as a bare writer does: a text in its font at its place by
// the font's ascent, a line, a box, the font, pen and brush set only when
// they change. unit: the device's dots a twip.
inline void paint(QPainter& painter, const Item& item, double unit, const QList<QFont>& fonts,
                  const QList<double>& ascents, PainterState& state)
{
    const QRectF at(item.rect.left() * unit, item.rect.top() * unit, item.rect.width() * unit,
                    item.rect.height() * unit);
    if (!state.penSet || item.color != state.pen) {
        painter.setPen(state.pen = item.color);
        state.penSet = true;
    }
    switch (item.kind) {
    case Text:
        if (item.font != state.font)
            painter.setFont(fonts[state.font = item.font]);
        painter.drawText(QPointF(at.left(), at.top() + ascents[item.font]), item.text);
        break;
    case Line:
        painter.drawLine(at.topLeft(), at.bottomRight());
        break;
    case Box:
        if (const QBrush brush = item.filled ? QBrush(item.color) : QBrush(); brush != state.brush)
            painter.setBrush(state.brush = brush);
        painter.drawRect(at);
        break;
    }
}

} // namespace bench::floor
