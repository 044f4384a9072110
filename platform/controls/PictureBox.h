#pragma once
// The runtime's picture box and image controls. A picture box shows its
// picture at the top left and keeps what is drawn on it (points, lines,
// boxes, text) over the picture until Cls, as with AutoRedraw on; it works
// in pixels unless its ScaleMode says otherwise (15 twips a pixel). The
// classes stay outside the namespace: screens find controls by class name.
#include "platform/drawing/Surface.h"

#include <QImage>
#include <QWidget>

namespace plat {

constexpr int ErrInvalidPicture = 481;

// Loads a picture file: an empty path gives an empty picture; a missing
// file fails with error 53, a file that is no picture with error 481.
QImage LoadPicture(const QString& path);

} // namespace plat

class PictureBox : public QWidget, public plat::Surface {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ picture WRITE setPicture)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool AutoRedraw READ autoRedraw WRITE setAutoRedraw)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(int ScaleMode READ scaleMode WRITE setScaleMode)
    Q_PROPERTY(double ScaleWidth READ scaleWidth)
    Q_PROPERTY(double ScaleHeight READ scaleHeight)
    Q_PROPERTY(double CurrentX READ currentX WRITE setCurrentX)
    Q_PROPERTY(double CurrentY READ currentY WRITE setCurrentY)
public:
    explicit PictureBox(QWidget* parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // Drawing always persists here; the property is kept for callers.
    bool autoRedraw() const { return true; }
    void setAutoRedraw(bool) {}
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    int scaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode);

    double scaleWidth() const override;
    double scaleHeight() const override;
    void setFont(const QFont& font) override;
    void pset(double x, double y, const QColor& color) override;
    void line(double x1, double y1, double x2, double y2, const QColor& color) override;
    void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled) override;
    void print(const QString& text, bool newLine = true) override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text = QStringLiteral("W")) const override;
    void paintPicture(const QImage& picture, double x, double y, double w, double h) override;
    Q_INVOKABLE void cls() override;
    Q_INVOKABLE void Cls() { cls(); }

    // What the box shows: back colour, picture and drawing.
    QImage image() const;
    // The colour at a point (scale units), as the runtime's Point.
    QColor point(double x, double y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double toPixelsX(double v) const;
    double toPixelsY(double v) const;
    double fromPixelsX(double v) const;
    double fromPixelsY(double v) const;
    void ensureCanvas();
    void drawn();

    QImage m_picture;
    QImage m_canvas;  // what was drawn, transparent elsewhere
    bool m_autoSize = false;
    QColor m_backColor{Qt::white};
    int m_scaleMode = plat::vbPixels;
};

// The image control: a picture, at its own size or stretched to the control.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ picture WRITE setPicture)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit Image(QWidget* parent = nullptr);

    QImage picture() const { return m_picture; }
    // Without Stretch the control takes the picture's size.
    void setPicture(const QImage& picture);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_stretch = false;
};
