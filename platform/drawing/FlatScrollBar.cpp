/*
 * Paints scroll bars from solid rectangles plus the style's own arrows, by overriding one drawing
 * call of a proxy style. Installing it on an area's two bars makes Qt call that override at each
 * repaint, with the bar's range and state in the option. Where the slider and buttons lie still
 * comes from the underlying style through subControlRect; only the painting changes.
 */
#include "platform/drawing/FlatScrollBar.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace plat {
namespace {

// Opaque solid fills only: the engine fills those itself, in one pass.
void frameRect(QPainter* p, const QRect& r, const QColor& ground, const QColor& outline)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The outline is the whole rectangle, then covered except for a one-pixel rim: 15 by 40 gets a
    // 13 by 38 ground. At 2 pixels or less either way, only outline shows.
    p->fillRect(r, outline);
    if (r.width() > 2 && r.height() > 2)
        p->fillRect(r.adjusted(1, 1, -1, -1), ground);
}

class FlatScrollBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // The cast gives null for another kind of option, so bar may be used only past this check.
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette& pal = bar->palette;
        const QColor window = pal.window().color();
        const QColor groove = window.darker(104);
        const QColor outline = window.darker(140);
        const QColor face = pal.button().color();
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // State_Sunken is for the whole bar; without the activeSubControls test, pressing the
        // slider would darken both buttons too.
        const auto pressed = [&](SubControl sc) {
            return (bar->activeSubControls & sc) && (bar->state & State_Sunken);
        };
        const auto shade = [&](SubControl sc) {
            if (pressed(sc))
                return face.darker(115);
            if ((bar->activeSubControls & sc) && (bar->state & State_MouseOver))
                return face.lighter(104);
            return face;
        };

        painter->fillRect(bar->rect, groove);
        // The edge toward the area it scrolls.
        painter->fillRect(horizontal ? QRect(bar->rect.left(), bar->rect.top(), bar->rect.width(), 1)
                                     : QRect(bar->rect.left(), bar->rect.top(), 1, bar->rect.height()),
                          outline);

        const bool enabled = bar->state & State_Enabled;
        const QRect slider = proxy()->subControlRect(control, bar, SC_ScrollBarSlider, widget);
        // With maximum equal to minimum there is nothing to scroll, and the groove stays empty.
        if (enabled && bar->maximum > bar->minimum && slider.isValid())
            frameRect(painter, slider.adjusted(horizontal ? 0 : 1, horizontal ? 1 : 0, 0, 0),
                      shade(SC_ScrollBarSlider), outline);

        for (const SubControl sc : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
            const QRect button = proxy()->subControlRect(control, bar, sc, widget);
            if (!button.isValid())
                continue;
            frameRect(painter, button.adjusted(horizontal ? 0 : 1, horizontal ? 1 : 0, 0, 0), shade(sc), outline);
            QStyleOption arrow = *bar;
            // A 16 by 16 button leaves the arrow 11 by 11.
            arrow.rect = button.adjusted(3, 3, -2, -2);
            // Only the enabled flag is passed on, so hover and press show in the button's face
            // alone.
            arrow.state = bar->state & State_Enabled;
            const PrimitiveElement pe = sc == SC_ScrollBarSubLine
                                            ? (horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp)
                                            : (horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown);
            proxy()->drawPrimitive(pe, &arrow, painter, widget);
        }
    }
};

} // namespace

QStyle* flatScrollBarStyle()
{
    // QWidget::setStyle takes no ownership, so this object must outlive the bars using it.
    static QStyle* style = new FlatScrollBarStyle;
    return style;
}

void useFlatScrollBars(QAbstractScrollArea* area)
{
    area->verticalScrollBar()->setStyle(flatScrollBarStyle());
    area->horizontalScrollBar()->setStyle(flatScrollBarStyle());
}

} // namespace plat
