// FormStretch: the appearance settings and the shading of flat controls.
#include "framework/stretch/FormStretch.h"
#include "framework/stretch/FormStretchPrivate.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/drawing/Surface.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace Datovia {

namespace {

const QString kGeneral = QStringLiteral("Generale");

QString generalSetting(const QString& key, const QString& defaultValue = {})
{
    return plat::GetSetting(plat::kAppName, kGeneral, key, defaultValue);
}

// Shading choice to the `light` value: 0 (or no number) -30, 1 30, 2 0;
// any other number leaves it empty, which sets 0.
QVariant lightFor(const QString& choice)
{
    const auto n = plat::parseNumber(choice);
    if (!n || *n == 0)
        return -30;
    if (*n == 1)
        return 30;
    if (*n == 2)
        return 0;
    return {};
}

// Paints its picture behind the widget it watches, before the widget's
// own painting.
class BackgroundPainter : public QObject {
public:
    BackgroundPainter(QWidget* target, const QImage& picture, bool tile)
        : QObject(target)
        , m_target(target)
    {
        setObjectName(QStringLiteral("qt_background_picture"));
        set(picture, tile);
        target->installEventFilter(this);
    }

    void set(const QImage& picture, bool tile)
    {
        m_pixmap = QPixmap::fromImage(picture);
        m_tile = tile;
        m_target->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_target && event->type() == QEvent::Paint && !m_pixmap.isNull()) {
            QPainter painter(m_target);
            if (m_tile)
                painter.drawTiledPixmap(m_target->rect(), m_pixmap);
            else
                painter.drawPixmap(m_target->rect(), m_pixmap);
        }
        return false;
    }

private:
    QWidget* m_target;
    QPixmap m_pixmap;
    bool m_tile = false;
};

} // namespace

void FormStretch::PaintAllTransparent(QWidget* Form)
{
    QVariant toolLight = -30;
    QVariant appLight = -30;
    plat::ignoreErrors([&] { toolLight = lightFor(generalSetting(QStringLiteral("ToolShadow"), QStringLiteral("0"))); });
    plat::ignoreErrors([&] { appLight = lightFor(generalSetting(QStringLiteral("AppShadow"), QStringLiteral("0"))); });

    QList<QWidget*> controls;
    plat::ignoreErrors([&] { controls = Controls(Form); });
    // A control without the shading is passed over (asked first: an error
    // raised and ignored for each would cost more than the shading).
    for (QWidget* c : controls) {
        if (detail::hasProperty(c, "light"))
            plat::ignoreErrors([&] {
                const QVariant toolBar = c->property("ToolBar");
                const QVariant light = (!toolBar.isValid() || toolBar.toBool()) ? toolLight : appLight;
                detail::writeProperty(c, "light", light.isValid() ? light.toInt() : 0);
            });
        if (c->metaObject()->indexOfMethod("PaintTransparent()") >= 0)
            plat::ignoreErrors([&] { QMetaObject::invokeMethod(c, "PaintTransparent"); });
    }
}

QString FormStretch::GetBackgroundImage()
{
    return generalSetting(QStringLiteral("Sfondo"));
}

QString FormStretch::GetToolbarImage()
{
    return generalSetting(QStringLiteral("ToolBar"));
}

qint16 FormStretch::GetDispMode()
{
    const QString mode = generalSetting(QStringLiteral("Mode")).trimmed();
    // The screens read the same key as a truth value, so the words count too.
    if (mode.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || mode.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0)
        return -1;
    if (mode.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
        || mode.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
        return 0;
    return plat::CInt(mode);
}

namespace {

// On a drawing surface (a picture box) the picture is drawn into what the
// box keeps, in its scale units.
void paintOnSurface(plat::Surface& surface, const QWidget& widget, const QImage& picture, bool tile)
{
    const double width = surface.scaleWidth();
    const double height = surface.scaleHeight();
    if (!tile) {
        surface.paintPicture(picture, 0, 0, width, height);
        return;
    }
    const double stepX = widget.width() > 0 ? picture.width() * width / widget.width() : 0;
    const double stepY = widget.height() > 0 ? picture.height() * height / widget.height() : 0;
    if (!(stepX > 0) || !(stepY > 0))
        return;
    for (double y = 0; y < height; y += stepY)
        for (double x = 0; x < width; x += stepX)
            surface.paintPicture(picture, x, y, stepX, stepY);
}

} // namespace

void FormStretch::PaintPicture(QWidget* target, const QImage& picture, bool tile)
{
    if (!target)
        return;
    if (auto* surface = dynamic_cast<plat::Surface*>(target)) {
        if (!picture.isNull())
            paintOnSurface(*surface, *target, picture, tile);
        return;
    }
    auto* painter = dynamic_cast<BackgroundPainter*>(
        target->findChild<QObject*>(QStringLiteral("qt_background_picture"), Qt::FindDirectChildrenOnly));
    if (painter)
        painter->set(picture, tile);
    else if (!picture.isNull())
        new BackgroundPainter(target, picture, tile);
}

} // namespace Datovia
