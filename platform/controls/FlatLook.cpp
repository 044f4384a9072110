/*
 * Draws flat controls and flat column headers through two proxy styles over Qt's own style. Each
 * override tests the element asked for, and for controls the widget's class too, and hands
 * whatever it does not claim to the base style. A control's light is read from the widget at each
 * paint and turned into a translucent layer, so the styles hold no state per control and one
 * object of each can be shared. Layers go on in order: shade, then border, then text or arrow.
 */
#include "platform/controls/FlatLook.h"

#include "platform/controls/Contrast.h"
#include "platform/controls/Controls.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace plat {

// The light is a percentage of opacity and its sign picks the colour: 20 gives white with alpha
// 51, -50 gives black with alpha 127. Beyond 100 either way the alpha stays at 255.
QColor shadeOf(int light)
{
    const int alpha = qBound(0, qAbs(light) * 255 / 100, 255);
    return light >= 0 ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha);
}

namespace {

// The drop-down part of a combo, inside its border.
constexpr int kDropWidth = 16;

int lightOf(const QWidget* w)
{
    // A null widget or one that is no FlatControl counts as light 0, for which fillShade paints
    // nothing.
    const auto* flat = dynamic_cast<const FlatControl*>(w);
    return flat ? flat->light() : 0;
}

void fillShade(QPainter* p, const QRect& r, int light)
{
    if (light != 0)
        p->fillRect(r, shadeOf(light));
}

// A one-pixel outline of r.
void outline(QPainter* p, const QRect& r, const QColor& c)
{
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    // The sides leave out the corner pixels the two rows above have filled: at height 20 they
    // cover rows 1 to 18. A translucent colour would otherwise show darker corners.
    p->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c);
    p->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c);
}

class FlatLookStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if ((pe == PE_Frame || pe == PE_FrameLineEdit) && qobject_cast<const FText*>(w)) {
            outline(p, opt->rect, opt->palette.color(QPalette::Mid));
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (ce == CE_PushButton && qobject_cast<const FCommand*>(w)) {
            drawButton(qstyleoption_cast<const QStyleOptionButton*>(opt), p, w);
            return;
        }
        if ((ce == CE_CheckBox || ce == CE_RadioButton) && (qobject_cast<const FCheck*>(w) || qobject_cast<const FOption*>(w))) {
            fillShade(p, opt->rect, lightOf(w));
            outline(p, opt->rect, opt->palette.color(QPalette::Mid));
            // The box and the caption sit inside the border.
            QStyleOptionButton inner;
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt))
                inner = *button;
            else
                static_cast<QStyleOption&>(inner) = *opt;
            // One pixel clears the border and the left gets one more as a gap: a 100 by 20 control
            // leaves 97 by 18 starting at (2, 1).
            inner.rect = opt->rect.adjusted(2, 1, -1, -1);
            // The base style is called with the same element but the smaller rectangle. Going
            // through proxy() here would enter this branch again without end.
            QProxyStyle::drawControl(ce, &inner, p, w);
            return;
        }
        QProxyStyle::drawControl(ce, opt, p, w);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const override
    {
        if (cc == CC_GroupBox && qobject_cast<const FFrame*>(w)) {
            drawFrame(qstyleoption_cast<const QStyleOptionGroupBox*>(opt), p, w);
            return;
        }
        if (cc == CC_ComboBox && qobject_cast<const FCombo*>(w)) {
            drawCombo(qstyleoption_cast<const QStyleOptionComboBox*>(opt), p, w);
            return;
        }
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc, const QWidget* w) const override
    {
        // drawCombo asks here for the arrow's place as well, so a change to these rectangles moves
        // the painting along with the layout.
        if (cc == CC_ComboBox && qobject_cast<const FCombo*>(w)) {
            const QRect r = opt->rect;
            switch (sc) {
            case SC_ComboBoxArrow:
                // The last column is left to the border: in a combo 100 wide starting at 0, the
                // drop-down part covers columns 83 to 98 and the border column 99.
                return QRect(r.right() - kDropWidth, r.top() + 1, kDropWidth, r.height() - 2);
            case SC_ComboBoxEditField: {
                // A plain list's text stands off the border as typed text does.
                const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt);
                const int indent = combo && !combo->editable ? 3 : 1;
                // The field ends right where the drop-down part begins: at width 100 it runs from
                // column 1, or 3 for a plain list, to column 82.
                return r.adjusted(indent, 1, -1 - kDropWidth, -1);
            }
            case SC_ComboBoxFrame:
                return r;
            default:
                break;
            }
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }

    int pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const override
    {
        // Makes the text box reserve just the one pixel that drawPrimitive paints as its border.
        if (pm == PM_DefaultFrameWidth && qobject_cast<const FText*>(w))
            return 1;
        return QProxyStyle::pixelMetric(pm, opt, w);
    }

private:
    void drawButton(const QStyleOptionButton* opt, QPainter* p, const QWidget* w) const
    {
        if (!opt)
            return;
        const QRect r = opt->rect;
        // A checked button that stays down looks the same as one being pressed.
        const bool sunk = opt->state & (State_Sunken | State_On);
        const int border = sunk ? 2 : 1;
        if (sunk) {
            // Sunk in: the dark edge above and on the left.
            fillShade(p, r.adjusted(2, 2, -2, -2), lightOf(w));
            const QColor dark = opt->palette.color(QPalette::Dark);
            // Both dark bars stop one pixel short of the far edge: on a 100 by 30 button the upper
            // covers columns 0 to 98, the left one rows 2 to 28.
            p->fillRect(QRect(r.left(), r.top(), r.width() - 1, 2), dark);
            p->fillRect(QRect(r.left(), r.top() + 2, 2, r.height() - 3), dark);
        } else {
            fillShade(p, r, lightOf(w));
            outline(p, r, opt->palette.color(QPalette::Mid));
        }
        QStyleOptionButton label(*opt);
        label.rect = r.adjusted(border, border, -border, -border);
        // With these states cleared the base style draws the caption as on a raised button,
        // without its own shift for a pressed one.
        label.state &= ~(State_Sunken | State_On | State_HasFocus);
        if (!(opt->state & State_Enabled)) {
            // A disabled caption stays readable on whatever shade lies behind it.
            label.palette.setColor(QPalette::Disabled, QPalette::ButtonText, dimCaption(groundBehind(w)));
        }
        // Only the label element is asked for, so the base style adds no bevel over the shade and
        // border.
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, p, w);
    }

    void drawFrame(const QStyleOptionGroupBox* opt, QPainter* p, const QWidget* w) const
    {
        if (!opt)
            return;
        const QRect r = opt->rect;
        const QColor mid = opt->palette.color(QPalette::Mid);
        fillShade(p, r, lightOf(w));
        // The caption stands in the top left corner, over the left border.
        const int captionHeight = opt->text.isEmpty() ? 0 : opt->fontMetrics.height();
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), mid);
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), mid);
        p->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), mid);
        // The left border begins below the caption: at height 100 with a caption 15 high it covers
        // rows 16 to 98, and without a caption rows 1 to 98.
        p->fillRect(QRect(r.left(), r.top() + 1 + captionHeight, 1, r.height() - 2 - captionHeight), mid);
        if (!opt->text.isEmpty()) {
            const QRect caption(r.left() + 2, r.top() + 1, r.width() - 3, captionHeight);
            proxy()->drawItemText(p, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, opt->palette,
                                  opt->state & State_Enabled, opt->text, QPalette::WindowText);
        }
    }

    void drawCombo(const QStyleOptionComboBox* opt, QPainter* p, const QWidget* w) const
    {
        if (!opt)
            return;
        const QRect r = opt->rect;
        const int light = lightOf(w);
        fillShade(p, r, light);
        outline(p, r, opt->palette.color(QPalette::Mid));
        // Shading this part a second time adds to the first layer: at light 20 the cover is 20
        // percent, then 20 percent of what remains, 36 in all.
        const QRect drop = subControlRect(CC_ComboBox, opt, SC_ComboBoxArrow, w);
        // The drop-down part takes the shade once more.
        fillShade(p, drop, light);
        QStyleOption arrow(*opt);
        arrow.rect = drop;
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, p, w);
    }
};

// Column headers drawn flat: no bevel or border, the title two pixels in
// from the sides and four from the top and bottom.
class FlatHeaderStyle : public QProxyStyle {
public:
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(opt);
        // CE_Header paints ground and title in one call, CE_HeaderSection the ground alone and
        // CE_HeaderLabel the title alone, so a separately drawn label does not wipe what lies
        // under it.
        if (!header || (ce != CE_Header && ce != CE_HeaderSection && ce != CE_HeaderLabel)) {
            QProxyStyle::drawControl(ce, opt, p, w);
            return;
        }
        if (ce != CE_HeaderLabel)
            p->fillRect(opt->rect, opt->palette.window());
        if (ce == CE_HeaderSection)
            return;
        QStyleOptionHeader label(*header);
        label.rect = opt->rect.adjusted(kPadding, kRise, -kPadding, -kRise);
        if (header->sortIndicator != QStyleOptionHeader::None) {
            // The sort arrow where the stock header puts it.
            QStyleOptionHeader indicator(*header);
            indicator.rect = QProxyStyle::subElementRect(SE_HeaderArrow, header, w);
            proxy()->drawPrimitive(PE_IndicatorHeaderArrow, &indicator, p, w);
            // The title ends before the arrow: with its right edge at 97 and the arrow starting at
            // 85, it is cut back to 83. The minimum keeps an arrow further right from widening it.
            label.rect.setRight(std::min(label.rect.right(), indicator.rect.left() - kPadding));
        }
        // This must go to the base style: through proxy() it would come back here and pad the
        // label again, endlessly.
        QProxyStyle::drawControl(CE_HeaderLabel, &label, p, w);
    }

    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size, const QWidget* w) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(opt);
        if (ct != CT_HeaderSection || !header)
            return QProxyStyle::sizeFromContents(ct, opt, size, w);
        const QSize text = header->fontMetrics.size(0, header->text);
        // Padding is added on both sides, so a title of 40 by 16 asks for 44 by 24. The result
        // never falls below the size passed in.
        return QSize(text.width() + 2 * kPadding, text.height() + 2 * kRise).expandedTo(size);
    }

private:
    static constexpr int kPadding = 2;
    static constexpr int kRise = 4;
};

} // namespace

QStyle* flatHeaderStyle()
{
    // Built on the first call and kept for the life of the program. QWidget::setStyle takes no
    // ownership, so one object can serve many headers, and callers must not delete it.
    static QStyle* style = new FlatHeaderStyle;
    return style;
}

QStyle* flatLookStyle()
{
    static QStyle* style = new FlatLookStyle;
    return style;
}

} // namespace plat
