/*
 * Lets tests check a page layout by exact numbers, without a printer or real fonts. Code under
 * test draws through the plat::Surface interface, and lines, texts and pictures are kept in
 * drawing order until cls() empties the lists. Points and boxes leave no trace.
 */
#pragma once
// A drawing surface with fixed, simple metrics that records what is drawn:
// every character 10 units wide, every line 20 high.
#include "platform/drawing/Surface.h"

#include <QList>
#include <QLineF>
#include <QPointF>

namespace previewtest {

class RecordingSurface : public plat::Surface {
public:
    struct Text {
        QString text;
        QPointF at;
        QFont font;
        QColor color;
    };
    double width = 6460, height = 9130;
    QList<QLineF> lines;
    QList<Text> texts;
    QList<QRectF> pictures;

    double scaleWidth() const override { return width; }
    double scaleHeight() const override { return height; }
    void pset(double, double, const QColor&) override {}
    void line(double x1, double y1, double x2, double y2, const QColor&) override { lines.append(QLineF(x1, y1, x2, y2)); }
    void box(double, double, double, double, const QColor&, bool) override {}
    // Position, font and colour are the base class's current ones at the time of the call;
    // printing does not move the point here.
    void print(const QString& text, bool) override { texts.append({text, {m_currentX, m_currentY}, m_font, m_foreColor}); }
    double textWidth(const QString& text) const override
    {
        int widest = 0;
        // The widest line counts: "AB", a break and "ABCD" give 40.
        for (const QString& l : text.split(QStringLiteral("\r\n")))
            widest = qMax(widest, int(l.size()));
        return widest * 10.0;
    }
    // Empty text is still one line, 20 high, and a break at the end adds another.
    double textHeight(const QString& text) const override { return 20.0 * (1 + text.count(QStringLiteral("\r\n"))); }
    void paintPicture(const QImage&, double x, double y, double w, double h) override { pictures.append({x, y, w, h}); }
    void cls() override
    {
        lines.clear();
        texts.clear();
        pictures.clear();
    }
    // The characters drawn, joined.
    QString joined() const
    {
        QString s;
        for (const Text& t : texts)
            s += t.text;
        return s;
    }
};

} // namespace previewtest
