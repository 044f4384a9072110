#pragma once
// A drawing surface in the runtime's terms: the printer's page or a
// picture box. Coordinates are in the surface's scale units (twips unless
// the surface says otherwise); CurrentX/CurrentY is where the next text
// goes, and printing a line moves down by one line and back to the left.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace plat {

// The runtime's scale modes: the unit of a surface's coordinates.
enum ScaleModeConstants {
    vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3, vbCharacters = 4,
    vbInches = 5, vbMillimeters = 6, vbCentimeters = 7
};

// Twips in one unit of a scale mode, across or down; pixels are the
// device's dots at dotsPerInch. 0 for a mode that is not a unit.
inline double twipsPerUnit(int scaleMode, bool across, double dotsPerInch)
{
    switch (scaleMode) {
    case vbTwips: return 1.0;
    case vbPoints: return 20.0;
    case vbPixels: return dotsPerInch > 0 ? 1440.0 / dotsPerInch : 0.0;
    case vbCharacters: return across ? 120.0 : 240.0;
    case vbInches: return 1440.0;
    case vbMillimeters: return 1440.0 / 25.4;
    case vbCentimeters: return 1440.0 / 2.54;
    default: return 0.0;
    }
}

class Surface {
public:
    virtual ~Surface() = default;

    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    virtual QFont font() const { return m_font; }
    virtual void setFont(const QFont& font) { m_font = font; }
    QString fontName() const { return font().family(); }
    double fontSize() const { return font().pointSizeF(); }
    bool fontBold() const { return font().bold(); }
    bool fontItalic() const { return font().italic(); }
    void setFontSize(double points)
    {
        QFont f = font();
        f.setPointSizeF(points);
        setFont(f);
    }
    void setFontName(const QString& family)
    {
        QFont f = font();
        f.setFamily(family);
        setFont(f);
    }
    void setFontBold(bool bold)
    {
        QFont f = font();
        f.setBold(bold);
        setFont(f);
    }
    void setFontItalic(bool italic)
    {
        QFont f = font();
        f.setItalic(italic);
        setFont(f);
    }

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& c) { m_foreColor = c; }

    // Drawing: a point, a line, a box (filled or not), a text line, a picture.
    virtual void pset(double x, double y, const QColor& color) = 0;
    virtual void line(double x1, double y1, double x2, double y2, const QColor& color) = 0;
    virtual void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled) = 0;
    // Prints text at the current position; with newLine the position then
    // moves to the left edge of the next line, otherwise right of the text.
    // A line end inside the text (CR LF or LF) starts a new line there.
    virtual void print(const QString& text, bool newLine = true) = 0;
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text = QStringLiteral("W")) const = 0;
    virtual void paintPicture(const QImage& picture, double x, double y, double w, double h) = 0;
    // Clears what was drawn and returns to the top left.
    virtual void cls() = 0;

protected:
    double m_currentX = 0;
    double m_currentY = 0;
    QFont m_font{QStringLiteral("Liberation Sans"), 8};
    QColor m_foreColor{Qt::black};
};

} // namespace plat
