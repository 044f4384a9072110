// FormStretch: scaling of a screen's controls (Start, Resize, Update).
#include "framework/stretch/FormStretch.h"
#include "platform/text/CheckedNumbers.h"
#include "framework/stretch/FormStretchPrivate.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QFont>
#include <QMetaProperty>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace Datovia {

using plat::ignoreErrors;

namespace detail {

// Floating-point division by zero would quietly give infinity or NaN; the error stops the value
// from being used as a size or place.
double divide(double a, double b)
{
    if (b == 0.0)
        plat::raise(plat::ErrDivisionByZero);
    return a / b;
}

qint32 toLong(double value)
{
    return plat::CLng(value);
}

QWidget* widgetOf(QObject* object)
{
    if (!object)
        plat::raise(plat::ErrNoObject);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        plat::raise(plat::ErrNotSupported);
    return widget;
}

bool hasProperty(const QObject* object, const char* name)
{
    return object->metaObject()->indexOfProperty(name) >= 0 || object->dynamicPropertyNames().contains(name);
}

// The property is looked up first because setProperty on an unknown name would add a dynamic
// property to the object.
void writeProperty(QObject* object, const char* name, const QVariant& value)
{
    if (!hasProperty(object, name) || !object->setProperty(name, value))
        plat::raise(plat::ErrNotSupported);
}

} // namespace detail

using namespace detail;

namespace {

// The font size a control reads back: whole pixels at 96 dpi, so 8 reads
// as 8.25 and 13 as 12.75.
double quantisedPointSize(double points)
{
    // 8 points are 10.67 pixels, rounded to 11, which is 8.25 points; 13 are 17.33, rounded to 17,
    // which is 12.75. The minimum of one pixel keeps a tiny size from becoming zero.
    const int pixels = std::max(1, qRound(points * 96.0 / 72.0));
    return pixels * 72.0 / 96.0;
}

double fontSizeOf(const QWidget* w)
{
    const QFont f = w->font();
    // Qt reports -1 here for a font set in pixels; its size is then converted at 96 dpi, so 16
    // pixels give 12 points.
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    return f.pixelSize() * 72.0 / 96.0;
}

void setFontSize(QWidget* w, double points)
{
    // Written as a negation so that NaN is refused as well as zero and negative sizes.
    if (!(points > 0))
        plat::raise(plat::ErrInvalidCall);
    QFont f = w->font();
    f.setPointSizeF(quantisedPointSize(points));
    w->setFont(f);
}

// The size the control reads back is in whole pixels; one that reads
// 12.75 is set to 12.
void applyFontRule(QWidget* w)
{
    // This catches every size that rounds to 17 pixels, from 12.375 up to just below 13.125. 12
    // points are exactly 16 pixels, so applying the rule twice changes nothing more.
    if (quantisedPointSize(fontSizeOf(w)) == 12.75)
        setFontSize(w, 12);
}

enum class Edge { Left, Top, Width, Height };

// One of the four placement values; a control that declares a property of
// that name is set through it and may refuse the value.
void setPlace(QWidget* w, Edge edge, double value)
{
    static const char* const kNames[] = {"Left", "Top", "Width", "Height"};
    const char* name = kNames[int(edge)];
    // Property names are case-sensitive, so QWidget's own "width" and "height" are not found here,
    // only properties declared with a capital.
    const int index = w->metaObject()->indexOfProperty(name);
    if (index >= 0) {
        const QMetaProperty p = w->metaObject()->property(index);
        if (!p.isWritable() || !p.write(w, value))
            plat::raise(plat::ErrInvalidCall);
        return;
    }
    const int v = plat::evenInt(value);
    QRect g = w->geometry();
    // moveLeft and moveTop keep the size, setWidth and setHeight keep the corner, so each edge can
    // be set without disturbing the others.
    switch (edge) {
    case Edge::Left: g.moveLeft(v); break;
    case Edge::Top: g.moveTop(v); break;
    case Edge::Width: g.setWidth(v); break;
    case Edge::Height: g.setHeight(v); break;
    }
    w->setGeometry(g);
}

bool isCombo(const QWidget* w)
{
    const char* name = w->metaObject()->className();
    return qstrcmp(name, "FCombo") == 0 || qstrcmp(name, "ComboBox") == 0;
}

// A Stretch property that reads False keeps the control at its design size.
bool stretchOff(const QWidget* w)
{
    const QVariant v = w->property("Stretch");
    return v.isValid() && !v.toBool();
}

bool isContainer(const QWidget* w)
{
    // Matched by exact class name: a subclass with its own meta-object is not a container unless
    // listed, and the widgets inside it are left to it.
    static const QSet<QByteArray> kContainers = {"QWidget", "QFrame", "QGroupBox", "QStackedWidget",
                                                 "FFrame", "Frame", "PictureBox"};
    return kContainers.contains(w->metaObject()->className());
}

void collectControls(QWidget* parent, QList<QWidget*>& out)
{
    // A container comes before its contents, depth first. The recorded layout is matched to
    // controls by position in this list, so the order of children must stay the same between Start
    // and Resize. Separate windows and Qt's internal "qt_" widgets are left out.
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        out.append(w);
        if (isContainer(w))
            collectControls(w, out);
    }
}

} // namespace

FormStretch::FormStretch(QObject* parent)
    : QObject(parent)
{
}

QList<QWidget*> FormStretch::Controls(QWidget* Form)
{
    if (!Form)
        plat::raise(plat::ErrNoObject);
    QList<QWidget*> out;
    collectControls(Form, out);
    return out;
}

// Records the form's size and every control's place and font as the reference for later resizes,
// so it must run before Resize. Each reading is guarded by itself, so one that fails does not stop
// the rest. Values are kept as whole numbers: a font of 8.25 is recorded as 8.
void FormStretch::Start(QWidget* Form)
{
    QList<QWidget*> controls;
    ignoreErrors([&] {
        controls = Controls(Form);
        m_layout = QVector<Layout>(controls.size() + 1);
    });
    ignoreErrors([&] { m_width = toLong(widgetOf(Form)->width()); });
    ignoreErrors([&] { m_height = toLong(widgetOf(Form)->height()); });
    for (qsizetype i = 0; i < controls.size() && i < m_layout.size(); ++i) {
        QWidget* c = controls.at(i);
        Layout& l = m_layout[i];
        ignoreErrors([&] { l.fontSize = toLong(fontSizeOf(c)); });
        ignoreErrors([&] { l.left = toLong(c->x()); });
        ignoreErrors([&] { l.top = toLong(c->y()); });
        ignoreErrors([&] { l.width = toLong(c->width()); });
        ignoreErrors([&] { l.height = toLong(c->height()); });
    }
}

void FormStretch::Resize(QWidget* Form)
{
    // These two come before errors are ignored: without a recorded layout
    // nothing moves.
    const double ratioX = divide(widgetOf(Form)->width(), m_width);
    const double ratioY = divide(widgetOf(Form)->height(), m_height);
    // A form recorded at 800 by 600 and now 1200 by 750 has ratios 1.5 and 1.25. Fonts follow the
    // smaller, so text does not outgrow the tighter direction: 8 points become 10, set as 13
    // pixels or 9.75 points.
    const double fontRatio = std::min(ratioX, ratioY);

    QList<QWidget*> controls;
    ignoreErrors([&] { controls = Controls(Form); });
    // The last entry of the lists is a spare one; controls beyond the
    // recorded ones keep their place, size and font.
    const qsizetype recorded = m_layout.size() - 1;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* c = controls.at(i);
        if (stretchOff(c))
            continue;
        // Their font is still subject to one rule: a size reading 12.75 becomes 12.
        if (i >= recorded) {
            ignoreErrors([&] { applyFontRule(c); });
            continue;
        }
        const Layout& l = m_layout.at(i);
        ignoreErrors([&] { setFontSize(c, l.fontSize * fontRatio); });
        ignoreErrors([&] { applyFontRule(c); });
        // Computed from the recorded place, not the present one, so repeated resizes do not add up
        // rounding errors. Places are relative to the parent, so contents of a container scale by
        // the same ratios as the container.
        const double left = l.left * ratioX;
        const double top = l.top * ratioY;
        const double width = l.width * ratioX;
        const double height = l.height * ratioY;
        if (isCombo(c)) {
            // One by one, so that a refused height keeps nothing else back.
            ignoreErrors([&] { setPlace(c, Edge::Left, left); });
            ignoreErrors([&] { setPlace(c, Edge::Top, top); });
            ignoreErrors([&] { setPlace(c, Edge::Width, width); });
            ignoreErrors([&] { setPlace(c, Edge::Height, height); });
        } else {
            ignoreErrors([&] {
                c->setGeometry(plat::evenInt(left), plat::evenInt(top),
                               plat::evenInt(width), plat::evenInt(height));
            });
        }
    }
}

// Takes the controls' present places as the new reference, converted back to the scale of the
// recorded form size, which stays unchanged. Font sizes are carried over by position rather than
// measured, since the fonts on screen are already scaled and rounded.
void FormStretch::Update(QWidget* Form)
{
    QList<QWidget*> controls;
    ignoreErrors([&] {
        controls = Controls(Form);
        QVector<Layout> fresh(controls.size() + 1);
        for (qsizetype i = 0; i < fresh.size() && i < m_layout.size(); ++i)
            fresh[i].fontSize = m_layout.at(i).fontSize;
        m_layout = fresh;
    });
    for (qsizetype i = 0; i < controls.size() && i < m_layout.size(); ++i) {
        QWidget* c = controls.at(i);
        Layout& l = m_layout[i];
        // With the form recorded 800 wide and now 1200, a control at 150 is stored as 100, and the
        // next Resize at 1200 puts it back at 150. A zero width on either side raises an error,
        // and the field keeps its initial value.
        ignoreErrors([&] { l.left = toLong(divide(c->x(), divide(widgetOf(Form)->width(), m_width))); });
        ignoreErrors([&] { l.top = toLong(divide(c->y(), divide(widgetOf(Form)->height(), m_height))); });
        ignoreErrors([&] { l.width = toLong(divide(c->width(), divide(widgetOf(Form)->width(), m_width))); });
        ignoreErrors([&] { l.height = toLong(divide(c->height(), divide(widgetOf(Form)->height(), m_height))); });
    }
}

} // namespace Datovia
