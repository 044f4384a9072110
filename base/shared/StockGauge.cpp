#include "base/shared/StockGauge.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/controls/Controls.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/NumberInput.h"
#include "platform/text/Italian.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QEvent>

#include <cmath>

namespace BRT2Base {

namespace {

QRect px(int left, int top, int width, int height)
{
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

QRect px(const QRect& twips)
{
    return px(twips.x(), twips.y(), twips.width(), twips.height());
}

// A caption over the page's background.
Label* caption(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* l = new Label(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

// A solid element of the gauge in one of the title bar's colours.
Label* block(QWidget* parent, const char* name, QPalette::ColorRole role, QRect at)
{
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, p.color(role));
    l->setPalette(p);
    return l;
}

} // namespace

GaugePlaces GaugePlaces::row(int left, int top)
{
    return {QRect(left, top, 1845, 330), QRect(left + 3120, top, 1275, 330), QRect(left, top + 240, 4335, 375),
            QRect(2040, 75, 900, 240), QRect(left + 120, top + 600, 1305, 330), 4200};
}

GaugePlaces GaugePlaces::movementCard()
{
    return {QRect(240, 2640, 1845, 330), QRect(5040, 2640, 1275, 330), QRect(120, 2880, 6135, 255),
            QRect(2880, 15, 900, 240), QRect(240, 3120, 1305, 330), 6000};
}

StockGauge::StockGauge(QWidget* parent, const GaugePlaces& at, FText* maximum, FText* minimum, FText* stock,
                       FText* reorder)
    : QObject(parent), m_parent(parent), m_max(maximum), m_min(minimum), m_stock(stock), m_reorder(reorder)
{
    setObjectName(QStringLiteral("StockGauge"));
    caption(parent, "LSCMinima", QStringLiteral("Scorta minima"), px(at.minimum));
    caption(parent, "LSCMassima", QStringLiteral("Scorta massima"), px(at.maximum));
    auto* box = new PictureBox(parent);
    box->setObjectName(QStringLiteral("Picture3"));
    box->setGeometry(px(at.box));
    box->setBackColor(box->palette().color(QPalette::Button)); // the marks are in the caption text's colour
    const int high = at.box.height();
    QWidget* bar = block(box, "Label17", QPalette::Highlight, px(0, 0, 0, high));
    bar->hide();
    // The bar's size follows the stock: the gauge draws it again whenever
    // its box changes size, and scaling the screen leaves it alone.
    bar->setProperty("Stretch", false);
    box->installEventFilter(this);
    block(box, "LSCMinimaP", QPalette::HighlightedText, px(0, 0, 30, 100));
    block(box, "LSCMassimaP", QPalette::HighlightedText, px(at.maximumMark, 0, 30, high - 25));
    block(box, "LRiordinoP", QPalette::HighlightedText, px(0, high - 135, 30, 105));
    // The stock reads in the window's text colour, on the bar as on the
    // empty box (the caption-text colour vanished on the light box).
    caption(box, "LGiacenza", QStringLiteral("50"), px(at.stock));
    caption(parent, "LRiordino", QStringLiteral("Riordino"), px(at.reorder));

    plat::on(m_max, &FText::Change, this, &StockGauge::ScortaMassima_Change);
    plat::on(m_min, &FText::Change, this, &StockGauge::ScortaMinima_Change);
    plat::on(m_stock, &FText::Change, this, &StockGauge::Giacenza_Change);
    plat::on(m_reorder, &FText::Change, this, &StockGauge::Riordino_Change);
    // A minimum just typed above the maximum is named as its box is left;
    // passing through the box says nothing ("Salva" checks it again).
    plat::on(m_min, &FText::GotFocus, this, [this] { m_minAtFocus = m_min->text(); });
    plat::on(m_min, &FText::Validate, this, [this](bool&) {
        if (m_min->text() != m_minAtFocus)
            minimumWithinMaximum(kMsgTitle, false);
    });
}

bool StockGauge::typed() const
{
    const auto* box = qobject_cast<const plat::TextBoxBase*>(sender());
    return box && box->changeIsTyped();
}

bool StockGauge::minimumWithinMaximum(const QString& title, bool focus)
{
    const auto max = plat::parseNumber(m_max->text());
    const auto min = plat::parseNumber(m_min->text());
    if (!max || !min || *min <= *max)
        return true;
    plat::MsgBox(QStringLiteral("Il campo \"Scorta minima\" non può superare la scorta massima (%1).\n"
                                "Correggere la scorta minima o la scorta massima.")
                     .arg(m_max->text()),
                 plat::vbExclamation, title);
    if (focus && m_min->isEnabled())
        m_min->setFocus(Qt::OtherFocusReason);
    return false;
}

QWidget* StockGauge::element(const char* name) const
{
    return m_parent->findChild<QWidget*>(QLatin1String(name));
}

int StockGauge::gaugeWidth() const
{
    return element("Picture3")->width();
}

int StockGauge::position(int width, const QString& maximum, const QString& value)
{
    const auto max = plat::parseNumber(maximum);
    const auto v = plat::parseNumber(value);
    if (!max || !v || *max == 0 || *v == 0)
        return 0;
    const double at = 100.0 / (*max / *v) * width / 100.0;
    if (!std::isfinite(at))
        return 0;
    // A stock far past the maximum is far off the gauge, never wrapped
    // back onto it.
    return int(plat::clampedWhole(std::round(at), QWIDGETSIZE_MAX));
}

void StockGauge::setText(FText* box, const QString& text)
{
    // Each change runs its handling again at once, as typing would.
    if (box->text() != text)
        box->setText(text);
}

void StockGauge::redraw()
{
    ScortaMinima_Change();
    Giacenza_Change();
    Riordino_Change();
}

void StockGauge::ScortaMassima_Change()
{
    redraw();
}

void StockGauge::ScortaMinima_Change()
{
    // A minimum that is no number, or above the maximum, becomes the
    // maximum; one in another form ("1.5", or "1." while typing) stays for
    // "Salva" to refuse. An empty minimum (stored without one) is none.
    const auto max = plat::parseNumber(m_max->text());
    const auto min = boxNumber(m_min->text());
    const bool pending = (!max && plat::IsNumeric(m_max->text())) || (!min && plat::IsNumeric(m_min->text()));
    if (!typed() && !pending && (!max || !min || *max < *min))
        setText(m_min, m_max->text());
    QWidget* label = element("LSCMinima");
    QWidget* maxLabel = element("LSCMassima");
    label->move(label->x(), maxLabel->y());
    const int at = position(gaugeWidth(), m_max->text(), m_min->text());
    QWidget* mark = element("LSCMinimaP");
    mark->move(at, mark->y());
    label->move(at, label->y());
    if (label->x() + label->width() >= maxLabel->x()) {
        if (label->x() >= maxLabel->x())
            label->move(maxLabel->x(), label->y());
        // Raised above the row of the maximum's caption.
        label->move(label->x(), maxLabel->y() - label->height() / 2);
    }
}

void StockGauge::Giacenza_Change()
{
    if (!plat::IsNumeric(m_stock->text()) && !typed()) {
        setText(m_stock, QStringLiteral("0"));
        return;
    }
    setCaption(element("LGiacenza"), m_stock->text());
    drawBar();
    if (m_percent)
        setText(m_percent, percent(m_max->text(), m_stock->text()));
}

void StockGauge::drawBar()
{
    if (!m_max || !m_stock)
        return;
    const int at = position(gaugeWidth(), m_max->text(), m_stock->text());
    QWidget* bar = element("Label17");
    if (at >= 0) { // a negative width cannot be set: the bar stays
        bar->setGeometry(0, 0, at, element("Picture3")->height());
        // No stock, no bar.
        bar->setVisible(at > 0);
    }
}

bool StockGauge::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == element("Picture3"))
        plat::ignoreErrors([&] { drawBar(); });
    return QObject::eventFilter(watched, event);
}

void StockGauge::setPercentBox(FText* box)
{
    m_percent = box;
}

QString StockGauge::percent(const QString& maximum, const QString& value)
{
    const auto max = plat::parseNumber(maximum);
    const auto v = plat::parseNumber(value);
    if (!max || !v || *max == 0 || *v == 0)
        return QStringLiteral("0");
    const double share = 100.0 / (*max / *v);
    if (!std::isfinite(share))
        return QStringLiteral("0");
    // The share is a reading, not an amount: halves go to the even neighbour.
    return plat::numberText(std::nearbyint(share * 100) / 100);
}

void StockGauge::Riordino_Change()
{
    if (!plat::IsNumeric(m_reorder->text()) && !typed()) {
        setText(m_reorder, QStringLiteral("0"));
        return;
    }
    const int at = position(gaugeWidth(), m_max->text(), m_reorder->text());
    QWidget* mark = element("LRiordinoP");
    QWidget* label = element("LRiordino");
    mark->move(at, mark->y());
    label->move(at, label->y());
    const int maxLeft = element("LSCMassima")->x();
    if (label->x() >= maxLeft)
        label->move(maxLeft, label->y());
}

} // namespace BRT2Base
