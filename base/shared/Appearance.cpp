/*
 * Keeps a screen's pictures and proportions in step with its size. start reads the pictures and
 * the tile mode, then hands the screen to FormStretch, which later resizes scale with. Until
 * startScaling has made m_stretch, resize does nothing. Failures are swallowed step by step, so
 * one surface that cannot be painted does not stop the others.
 */
#include "base/shared/Appearance.h"
#include "base/shared/BaseLibrary.h"

#include "framework/stretch/FormStretch.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

// Defined here, where FormStretch is a complete type: the header only declares it, and unique_ptr
// needs the full definition to delete it.
Appearance::Appearance() = default;
Appearance::~Appearance() = default;

void Appearance::readSettings(QWidget* background, QWidget* toolbar)
{
    m_background = background;
    m_toolbar = toolbar;
    ignoreErrors([&] { m_tile = readAppearance(background, toolbar); });
}

void Appearance::startScaling(QWidget* screen)
{
    m_screen = screen;
    m_resizes.reset();
    ignoreErrors([&] {
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(screen);
    });
}

void Appearance::start(QWidget* screen, QWidget* background, QWidget* toolbar)
{
    readSettings(background, toolbar);
    startScaling(screen);
}

void Appearance::paint(const QList<QWidget*>& surfaces, QWidget* column) const
{
    // The backgrounds go first, the toolbar picture last.
    for (QWidget* surface : surfaces)
        ignoreErrors([&] { paintHolder(m_background, surface, m_tile); });
    ignoreErrors([&] { paintHolder(m_toolbar, column, m_tile); });
}

void Appearance::scale()
{
    if (m_stretch && m_screen)
        ignoreErrors([&] { m_stretch->Resize(m_screen); });
}

void Appearance::repaintControls()
{
    if (m_stretch && m_screen)
        ignoreErrors([&] { m_stretch->PaintAllTransparent(m_screen); });
}

void Appearance::resize(const QList<QWidget*>& surfaces, QWidget* column, const std::function<void()>& between)
{
    if (!started())
        return;
    // Scaling and the screen's own layout come first, so the pictures are painted at the final
    // sizes.
    scale();
    if (between)
        ignoreErrors(between);
    paint(surfaces, column);
    repaintControls();
}

} // namespace BRT2Base
