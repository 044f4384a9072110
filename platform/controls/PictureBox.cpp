/*
 * Reads a picture file into an image and implements two controls that show one. The first control
 * lays a ground colour, a picture and a transparent canvas over one another. Its drawing calls
 * turn scale units into pixels at 96 dpi, make the canvas large enough, paint on it and ask for a
 * repaint; the paint event later joins the layers. Lines, points, boxes and text share a current
 * point, held in scale units, so a change of scale has to convert it. The second control keeps a
 * picture alone and paints it at its own size or stretched.
 */
#include "platform/controls/PictureBox.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/drawing/TextFit.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/DataFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <cerrno>
#include <climits>
#include <cmath>

namespace plat {

QImage LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The user reads which file, not only that one failed. Read in one
    // step that never waits: a pipe another user put in its place (the
    // logo in a shared folder) is told, never waited on.
    QByteArray bytes;
    // The failing cases have no break: they count on raise() leaving the function.
    switch (readRegular(path, bytes, LinkToo)) {
    case Opened::Ok: break;
    case Opened::NotRegular: raise(ErrFileIo, notRegularText(path));
    case Opened::Failed:
        // errno still holds what the failed read left, so no call that could change it may come
        // between. Failures other than a refused permission go on to the message for a file not
        // found.
        if (errno == EACCES || errno == EPERM)
            raise(ErrFileIo, QStringLiteral("Impossibile leggere il file \"%1\": chiedere il permesso di lettura sul file.")
                                 .arg(QDir::toNativeSeparators(path)));
        [[fallthrough]];
    case Opened::Missing:
        raise(ErrFileNotFound, QStringLiteral("Impossibile trovare il file \"%1\".").arg(QDir::toNativeSeparators(path)));
    }
    // The buffer reads bytes in place, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The format is found from the content, so a picture with the wrong extension still loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        raise(ErrInvalidPicture, QStringLiteral("Il file \"%1\" non contiene un'immagine leggibile.")
                                     .arg(QDir::toNativeSeparators(path)));
    return image;
}

} // namespace plat

namespace {

constexpr double kScreenDpi = 96.0;  // 15 twips a pixel
// 96 / 0.0254 is 3779.5, rounded to 3780 dots per metre.
const int kScreenDotsPerMeter = qRound(kScreenDpi / 0.0254);

// Measures at 96 dpi whatever the real screen has. print() measures on the canvas, which is given
// the same dots per metre, so textWidth() and textHeight() agree with what is drawn.
QFontMetricsF screenMetrics(const QFont& font)
{
    static const QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(kScreenDotsPerMeter);
        image.setDotsPerMeterY(kScreenDotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &probe);
}

} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    plat::installFontSubstitutes();
    m_font = QFont(QStringLiteral("MS Sans Serif"));
    // At 96 dpi 8.25 points are 11 pixels.
    m_font.setPointSizeF(8.25);
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    // An empty picture leaves the box at the size it had.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_picture.isNull())
        resize(m_picture.size());
}

void PictureBox::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void PictureBox::setScaleMode(int mode)
{
    // Refused before anything changes: a unit of no size would make fromPixelsX() divide by zero.
    if (plat::twipsPerUnit(mode, true, kScreenDpi) <= 0)
        plat::raise(plat::ErrInvalidCall);
    // The current point stays on the same pixel: 30 in pixels becomes 450 in twips. It is read in
    // the old mode and written back in the new one, so m_scaleMode must change between the two.
    const double x = toPixelsX(m_currentX);
    const double y = toPixelsY(m_currentY);
    m_scaleMode = mode;
    m_currentX = fromPixelsX(x);
    m_currentY = fromPixelsY(y);
}

double PictureBox::toPixelsX(double v) const
{
    return v * plat::twipsPerUnit(m_scaleMode, true, kScreenDpi) * kScreenDpi / plat::kTwipsPerInch;
}
double PictureBox::toPixelsY(double v) const
{
    return v * plat::twipsPerUnit(m_scaleMode, false, kScreenDpi) * kScreenDpi / plat::kTwipsPerInch;
}
// The scale has no offset, so dividing by the pixels in one unit undoes toPixelsX().
double PictureBox::fromPixelsX(double v) const { return v / toPixelsX(1.0); }
double PictureBox::fromPixelsY(double v) const { return v / toPixelsY(1.0); }

double PictureBox::scaleWidth() const { return fromPixelsX(width()); }
double PictureBox::scaleHeight() const { return fromPixelsY(height()); }

void PictureBox::setFont(const QFont& font)
{
    // Sets the font print() draws with; the widget's own font is left alone.
    Surface::setFont(font);
}

void PictureBox::ensureCanvas()
{
    const QSize want = size().expandedTo(QSize(1, 1));
    // The canvas grows and does not shrink, so a drawing cut off by a smaller box is there again
    // when the box widens. A canvas of 80 x 60 in a box of 100 x 50 becomes 100 x 60.
    if (m_canvas.width() >= want.width() && m_canvas.height() >= want.height())
        return;
    QImage grown(want.expandedTo(m_canvas.size()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the old drawing is copied in.
    grown.fill(Qt::transparent);
    grown.setDotsPerMeterX(kScreenDotsPerMeter);
    grown.setDotsPerMeterY(kScreenDotsPerMeter);
    if (!m_canvas.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_canvas);
    }
    m_canvas = grown;
}

// update() just schedules the repaint, so it may be called while a painter is still open on the
// canvas.
void PictureBox::drawn() { update(); }

void PictureBox::pset(double x, double y, const QColor& color)
{
    ensureCanvas();
    // A point far off the picture (any real the caller gives) stays off it.
    const int px = int(plat::clampedWhole(std::floor(toPixelsX(x)), INT_MAX));
    // floor() sends -0.5 to -1, off the picture, where a plain cast would bring it to pixel 0. The
    // clamp comes before the cast because a double beyond int's range has no defined int value.
    const int py = int(plat::clampedWhole(std::floor(toPixelsY(y)), INT_MAX));
    if (m_canvas.rect().contains(px, py))
        m_canvas.setPixelColor(px, py, color);
    m_currentX = x;
    m_currentY = y;
    drawn();
}

void PictureBox::line(double x1, double y1, double x2, double y2, const QColor& color)
{
    ensureCanvas();
    QPainter p(&m_canvas);
    // A pen of width 0 is cosmetic: one pixel wide.
    p.setPen(QPen(color, 0));
    p.drawLine(QPointF(toPixelsX(x1), toPixelsY(y1)), QPointF(toPixelsX(x2), toPixelsY(y2)));
    m_currentX = x2;
    m_currentY = y2;
    drawn();
}

void PictureBox::box(double x1, double y1, double x2, double y2, const QColor& color, bool filled)
{
    ensureCanvas();
    QPainter p(&m_canvas);
    // The corners may come in either order; the current point still ends at the second one as
    // given.
    const QRectF r = QRectF(QPointF(toPixelsX(x1), toPixelsY(y1)), QPointF(toPixelsX(x2), toPixelsY(y2))).normalized();
    if (filled) {
        p.fillRect(r, color);
    } else {
        p.setPen(QPen(color, 0));
        // The outline reaches one pixel further right and down than the fill: from 10 to 20 the
        // fill covers pixels 10 to 19, the outline 10 to 20.
        p.drawRect(r);
    }
    m_currentX = x2;
    m_currentY = y2;
    drawn();
}

void PictureBox::print(const QString& text, bool newLine)
{
    ensureCanvas();
    QPainter p(&m_canvas);
    p.setFont(m_font);
    p.setPen(m_foreColor);
    const QFontMetricsF fm(m_font, &m_canvas);
    double x = toPixelsX(m_currentX);
    double y = toPixelsY(m_currentY);
    const QStringList lines = plat::splitPrintLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // Later lines start at the left edge, not under the point where the text began.
            x = 0;
            y += fm.lineSpacing();
        }
        // The current point is the top of the line while drawText() takes the baseline, hence the
        // ascent. With a spacing of 13, two lines printed from y 10 have their tops at 10 and 23,
        // and a new line leaves y at 36.
        p.drawText(QPointF(x, y + fm.ascent()), lines[i]);
        x += fm.horizontalAdvance(lines[i]);
    }
    if (newLine) {
        x = 0;
        y += fm.lineSpacing();
    }
    m_currentX = fromPixelsX(x);
    m_currentY = fromPixelsY(y);
    drawn();
}

double PictureBox::textWidth(const QString& text) const
{
    const QFontMetricsF fm = screenMetrics(m_font);
    double widest = 0;
    for (const QString& piece : plat::splitPrintLines(text))
        widest = qMax(widest, fm.horizontalAdvance(piece));
    return fromPixelsX(widest);
}

double PictureBox::textHeight(const QString& text) const
{
    // Counts the same line spacing that print() moves down by.
    return fromPixelsY(screenMetrics(m_font).lineSpacing() * plat::splitPrintLines(text).size());
}

void PictureBox::paintPicture(const QImage& picture, double x, double y, double w, double h)
{
    if (picture.isNull())
        plat::raise(plat::ErrInvalidCall);
    ensureCanvas();
    QPainter p(&m_canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each side is settled alone: a width given without a height stretches the picture sideways
    // and keeps its own height. The current point does not move.
    const double pw = w > 0 ? toPixelsX(w) : picture.width();
    const double ph = h > 0 ? toPixelsY(h) : picture.height();
    p.drawImage(QRectF(toPixelsX(x), toPixelsY(y), pw, ph), picture);
    drawn();
}

void PictureBox::cls()
{
    // The picture and the canvas's size stay; just the drawing goes.
    if (!m_canvas.isNull())
        m_canvas.fill(Qt::transparent);
    m_currentX = m_currentY = 0;
    drawn();
}

QImage PictureBox::image() const
{
    QImage out(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    out.fill(m_backColor);
    QPainter p(&out);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    if (!m_canvas.isNull())
        p.drawImage(0, 0, m_canvas);
    return out;
}

QColor PictureBox::point(double x, double y) const
{
    // The whole box is composed for each call, so a caller reading many points does better to take
    // image() once. A point outside the box gives an invalid colour.
    const QImage shown = image();
    const int px = int(plat::clampedWhole(std::floor(toPixelsX(x)), INT_MAX));
    const int py = int(plat::clampedWhole(std::floor(toPixelsY(y)), INT_MAX));
    if (!shown.rect().contains(px, py))
        return QColor();
    return shown.pixelColor(px, py);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_backColor.alpha() != 255) {
        p.drawImage(0, 0, image());
        return;
    }
    // On an opaque ground the layers are drawn straight, as image() lays
    // them, and only where the box is drawn again: composing the whole
    // box first cost every repaint of a screen's side panel.
    p.fillRect(rect(), m_backColor);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    if (!m_canvas.isNull())
        p.drawImage(0, 0, m_canvas);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A box not yet drawn on needs no canvas; the first drawing call makes it.
    if (!m_canvas.isNull())
        ensureCanvas();
}

Image::Image(QWidget* parent)
    : QWidget(parent)
{
}

void Image::setPicture(const QImage& picture)
{
    m_picture = picture;
    if (!m_stretch && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void Image::setStretch(bool on)
{
    m_stretch = on;
    if (!on && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretching fills the control in both directions and does not keep the picture's proportions.
    if (m_stretch)
        p.drawImage(rect(), m_picture);
    else
        p.drawImage(0, 0, m_picture);
}
