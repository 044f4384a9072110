// FormStretch: drawing helpers for a layout editor (grid, grip, dragging
// boxes in grid steps) and for printing a design page on the printer.
#include "framework/stretch/FormStretch.h"
#include "platform/text/CheckedNumbers.h"
#include "framework/stretch/FormStretchPrivate.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"
#include "platform/drawing/Surface.h"

#include "platform/printing/Printer.h"

#include <QWidget>

namespace Datovia {

using detail::divide;

namespace {

plat::Surface* surfaceOf(QObject* object)
{
    if (!object)
        plat::raise(plat::ErrNoObject);
    auto* surface = dynamic_cast<plat::Surface*>(object);
    if (!surface)
        plat::raise(plat::ErrNotSupported);
    return surface;
}

// A variant field as a number; an unset field is 0.
double numberOf(const QVariant& v)
{
    return v.isValid() ? plat::CDbl(v) : 0.0;
}

qint16 toInteger(double value)
{
    return plat::CInt(value);
}

qint16 add(qint16 a, qint32 b)
{
    return toInteger(double(a) + double(b));
}

} // namespace

void FormStretch::Grid(QObject* Form, qint16 Size)
{
    plat::Surface* s = surfaceOf(Form);
    if (Size < 1)
        plat::raise(plat::ErrInvalidCall); // a step of 0 would never end
    const double width = s->scaleWidth();
    const double height = s->scaleHeight();
    for (double y = 0; y <= height; y += Size)
        for (double x = 0; x <= width; x += Size)
            s->pset(x, y, s->foreColor());
    m_gridStep = Size;
}

void FormStretch::DrawRBox(QObject* Label, qint16 Size)
{
    plat::Surface* s = surfaceOf(Label);
    s->cls();
    const double right = s->scaleWidth() - Size;
    const double bottom = s->scaleHeight() - Size;
    for (int y = 0; y <= Size; ++y)
        for (int x = 0; x <= Size; ++x)
            s->pset(x + right, y + bottom, Qt::black);
    m_gripSize = Size;
}

namespace {

// Whether a position lies on the grid: rounded to a whole number, then
// divided by the step without remainder.
bool onGrid(double value, qint16 step)
{
    if (step == 0)
        plat::raise(plat::ErrDivisionByZero);
    return detail::toLong(value) % step == 0;
}

} // namespace

void FormStretch::MoveLabel(QObject* Label, float X, float Y)
{
    QWidget* box = detail::widgetOf(Label);
    const double pixX = numberOf(PixX);
    const double pixY = numberOf(PixY);
    if (pixX > numberOf(PixW) - m_gripSize && pixY > numberOf(PixH) - m_gripSize) {
        ResizeLabel(Label, X, Y); // the press was on the grip
        return;
    }
    const double left = box->x() + (X - pixX);
    if (onGrid(left, m_gridStep))
        box->move(plat::evenInt(left), box->y());
    const double top = box->y() + (Y - pixY);
    if (onGrid(top, m_gridStep))
        box->move(box->x(), plat::evenInt(top));
}

void FormStretch::ResizeLabel(QObject* Label, float X, float Y)
{
    QWidget* box = detail::widgetOf(Label);
    const double pixX = numberOf(PixX);
    const double pixY = numberOf(PixY);
    if (onGrid(box->x() + X - pixX, m_gridStep))
        box->resize(plat::evenInt(numberOf(PixW) + X - pixX), box->height());
    if (onGrid(box->y() + Y - pixY, m_gridStep))
        box->resize(box->width(), plat::evenInt(numberOf(PixH) + Y - pixY));
    DrawRBox(Label, m_gripSize);
}

void FormStretch::DrawField(qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption, QString& Text, bool List,
                            bool Right)
{
    DrawFieldOn(plat::printer(), X, Y, W, H, Caption, Text, List, Right);
}

void FormStretch::StartPrint()
{
    plat::printer().endDoc();
}

void FormStretch::DrawPicture(qint16& X, qint16& Y, qint16& W, qint16& H, const QImage& Picture)
{
    DrawPictureOn(plat::printer(), X, Y, W, H, Picture);
}

void FormStretch::NewPage()
{
    plat::printer().newPage();
}

QString FormStretch::CutText(const QString& Text, qint32 Width, const plat::Surface* Device)
{
    if (!Device)
        plat::raise(plat::ErrNoObject);
    if (Device->textWidth(Text) <= Width)
        return Text;
    // The shortest beginning that reaches Width less one wide letter.
    const double m = Width - Device->textWidth(QStringLiteral("W"));
    for (qsizetype n = 1; n <= Text.size(); ++n) {
        const QString head = Text.left(n);
        if (Device->textWidth(head) >= m)
            return head;
    }
    return Text;
}

namespace {

// A design-page value on the device: device units / (design units / v).
qint16 scaled(double deviceSize, qint16 sourceSize, qint16 v)
{
    return toInteger(divide(deviceSize, divide(sourceSize, v)));
}

} // namespace

void FormStretch::DrawFieldOn(plat::Surface& device, qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption,
                              QString& Text, bool List, bool Right)
{
    if (X > 0)
        X = scaled(device.scaleWidth(), SourceWidth, X);
    if (Y > 0)
        Y = scaled(device.scaleHeight(), SourceHeight, Y);
    W = scaled(device.scaleWidth(), SourceWidth, W);
    H = scaled(device.scaleHeight(), SourceHeight, H);
    device.setFontSize(6);
    // From here W and H are the right and bottom edges.
    W = add(X, W);
    H = add(H, Y);
    Caption = CutText(Caption, qint32(W) - X, &device);
    device.line(X, Y, W, Y, Qt::black);
    device.line(X, Y, X, H, Qt::black);
    device.line(X, H, W, H, Qt::black);
    device.line(W, Y, W, H, Qt::black);
    device.setCurrentX(add(X, 10));
    device.setCurrentY(add(Y, 10));
    device.print(Caption);
    device.setFontSize(8);
    Text = CutText(Text, qint32(W) - X, &device);
    if (Right)
        X = toInteger(W - device.textWidth(Text) - 20);
    else
        X = add(X, 20);
    if (!List) {
        device.setCurrentX(X);
        device.setCurrentY(add(H, -250));
        device.print(Text);
        return;
    }
    // One line per piece ended by a line end; a last piece without one is
    // not printed.
    const QStringList pieces = Text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& line = pieces.at(i);
        if (Right)
            X = toInteger(W - device.textWidth(line) - 20);
        device.setCurrentX(X);
        device.print(line);
    }
}

void FormStretch::DrawPictureOn(plat::Surface& device, qint16& X, qint16& Y, qint16& W, qint16& H,
                                const QImage& Picture)
{
    if (X > 0)
        X = scaled(device.scaleWidth(), SourceWidth, X);
    if (Y > 0)
        Y = scaled(device.scaleHeight(), SourceHeight, Y);
    W = scaled(device.scaleWidth(), SourceWidth, W);
    H = scaled(device.scaleHeight(), SourceHeight, H);
    device.paintPicture(Picture, X, Y, W, H);
}

} // namespace Datovia
