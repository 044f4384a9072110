#pragma once
// The appearance every embedded screen shares: the "Sfondo" and "ToolBar"
// pictures and the "Mode" setting read on load, the proportional scaling
// started then, and on each resize the pictures painted (tiled or
// stretched) and the flat controls repainted over them.
#include "base/shared/ResizeCount.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Datovia {
class FormStretch;
}

namespace BRT2Base {

class Appearance {
public:
    Appearance();
    ~Appearance();
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;

    // Loads the pictures into the two hidden holders (either may be null)
    // and reads the mode; failures leave the pictures empty.
    void readSettings(QWidget* background, QWidget* toolbar);
    // Records the screen's geometry that later resizes scale from, and
    // starts counting resizes afresh.
    void startScaling(QWidget* screen);
    // Both, in this order.
    void start(QWidget* screen, QWidget* background, QWidget* toolbar);

    bool started() const { return m_stretch != nullptr; }
    bool tile() const { return m_tile; }

    // Background over each surface (in order), toolbar picture over the
    // button column.
    void paint(const QList<QWidget*>& surfaces, QWidget* column) const;
    // One resize: scale, then the screen's own layout (between), then the
    // pictures and the repaint of the flat controls; each step's failure
    // is ignored. Nothing before start.
    void resize(const QList<QWidget*>& surfaces, QWidget* column, const std::function<void()>& between = {});
    void scale();
    void repaintControls();
    // Counts a resize of the screen to `size`; false for the second one
    // after the start when it repeats the size already laid out.
    bool admitResize(const QSize& size) { return m_resizes.admit(size); }

private:
    QPointer<QWidget> m_screen, m_background, m_toolbar;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;
    ResizeCount m_resizes;
};

} // namespace BRT2Base
