/*
 * Turns a list of control specs into the widgets of a form and gives screens one way to reach them
 * afterwards. buildScreen makes each control inside its named container and records its name, by
 * which onClick later finds it. The helpers for text, captions, items, locking and pictures take a
 * plain QWidget and find out at run time what it is, through its declared properties, its type
 * name or a cast, so screens need not know the concrete classes.
 */
#include "base/shared/ScreenBuilder.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QHash>

namespace BRT2Base {

namespace {

// Integer division drops the remainder, and left, top, width and height are each converted on
// their own, so a right or bottom edge can fall a pixel short of where the twips would put it.
int px(int twips)
{
    return twips / kTwipsPerPixel;
}

// Makes the bare control for one spec; its object name and geometry are set by buildScreen. The
// parent's kind matters only to buttons, which look different inside a button column.
QWidget* makeControl(const ControlSpec& s, QWidget* parent, ControlSpec::Kind parentKind)
{
    using K = ControlSpec;
    switch (s.kind) {
    case K::Box: {
        auto* e = new FText(parent);
        e->setMaxLength(s.maxLength);
        return e;
    }
    case K::Combo: {
        auto* c = new FCombo(parent);
        c->setComboStyle(0);
        return c;
    }
    case K::Memo: {
        auto* t = new TextBox(parent);
        t->setMultiLine(true);
        return t;
    }
    case K::Button:
    case K::Toggle: {
        auto* b = new FCommand(s.caption, parent);
        // A toggle differs from a plain button only in staying down once clicked.
        b->setCheckable(s.kind == K::Toggle);
        // The button column's buttons are toolbar buttons.
        if (parentKind == K::Column) {
            b->setToolBar(true);
            b->setLight(-30);
        }
        return b;
    }
    case K::Frame: {
        auto* f = new FFrame(parent);
        f->setTitle(s.caption);
        return f;
    }
    case K::Label:
    case K::Link: {
        auto* l = new Label(s.caption, parent);
        if (s.kind == K::Link) {
            // A link reads on the grey of a card as on white.
            QPalette p = l->palette();
            // A factor of 200 halves the brightness of the palette's link colour.
            p.setColor(QPalette::WindowText, p.color(QPalette::Link).darker(200));
            l->setPalette(p);
            l->setCursor(Qt::PointingHandCursor);
        }
        return l;
    }
    case K::Title: {
        auto* l = new Label(s.caption, parent);
        l->setAlignment(Qt::AlignCenter);
        // A long title takes the band's second line.
        l->setWordWrap(true);
        l->setFont(plat::controlFont(9.75));
        QPalette p = l->palette();
        // This is the text colour that pairs with the Highlight background given to a band below,
        // so a title stays readable on it.
        p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::HighlightedText));
        l->setPalette(p);
        return l;
    }
    case K::Picture:
    case K::Column:
    case K::Band: {
        auto* p = new PictureBox(parent);
        p->setBackColor(p->palette().color(s.kind == K::Band ? QPalette::Highlight : QPalette::Window));
        return p;
    }
    case K::Image:
        return new Image(parent);
    case K::Holder: {
        auto* i = new Image(parent);
        // Hidden explicitly, so that showing the form does not bring the holder up with its other
        // children.
        i->hide();
        return i;
    }
    case K::List:
        return new plat::ListView(parent);
    case K::Tabs: {
        auto* t = new TabStrip(parent);
        t->AddTab(QStringLiteral("Elenco"));
        t->AddTab(QStringLiteral("Scheda"));
        return t;
    }
    case K::Container:
        return new QWidget(parent);
    case K::Date:
        return new DTPicker(parent);
    case K::Time:
        return new DTTimePicker(parent);
    }
    // Reached only by a kind outside the switch; the caller can then still name and place a
    // widget.
    return new QWidget(parent);
}

QString typeName(const QWidget* c)
{
    return c ? plat::typeName(c) : QString();
}

} // namespace

void buildScreen(QWidget* form, const QList<ControlSpec>& layout, int designWidth, int designHeight)
{
    form->resize(px(designWidth), px(designHeight));
    form->setFont(plat::controlFont(8.25));
    // A control always lands in its container, whatever the order of the
    // layout: one whose container comes later waits for it.
    QHash<QString, ControlSpec::Kind> kinds;
    QList<ControlSpec> pending = layout;
    // Each pass creates the controls whose container exists by then and keeps the rest. With A
    // inside B listed before B, the first pass makes B and holds A back, and the second makes A.
    while (!pending.isEmpty()) {
        QList<ControlSpec> waiting;
        for (const ControlSpec& s : pending) {
            QWidget* parent = s.parent.isEmpty() ? form : form->findChild<QWidget*>(s.parent);
            if (!parent) {
                waiting << s;
                continue;
            }
            // A control placed directly on the form has no parent kind recorded and counts as
            // lying in a plain container.
            QWidget* w = makeControl(s, parent, kinds.value(s.parent, ControlSpec::Container));
            w->setObjectName(s.name);
            kinds.insert(s.name, s.kind);
            // A spec without a width keeps the widget's default geometry.
            if (s.width > 0)
                w->setGeometry(px(s.left), px(s.top), px(s.width), px(s.height));
            if (s.kind == ControlSpec::Title && form->windowTitle().isEmpty())
                form->setWindowTitle(s.caption);
        }
        // A pass that placed nothing would repeat forever, so the controls still waiting are
        // logged and left out.
        if (waiting.size() == pending.size()) {
            for (const ControlSpec& s : waiting)
                qWarning("%s: no container %s for %s", qPrintable(form->objectName()), qPrintable(s.parent),
                         qPrintable(s.name));
            break;
        }
        pending = waiting;
    }
}

// Connects buttons and labels, links included. A name the form does not hold, or a control of
// another type, connects nothing and raises no error.
void onClick(QWidget* form, const char* control, std::function<void()> handler)
{
    QWidget* w = form->findChild<QWidget*>(QLatin1String(control));
    if (auto* b = qobject_cast<FCommand*>(w))
        plat::on(b, &FCommand::Click, form, [handler] { handler(); });
    else if (auto* l = qobject_cast<Label*>(w))
        plat::on(l, &Label::Click, form, [handler] { handler(); });
}

namespace {

// Looks at the properties declared by the class and its bases; one added to the object at run time
// is not found here.
bool declares(const QWidget* c, const char* name)
{
    return c->metaObject()->indexOfProperty(name) >= 0;
}

// Only a member the control has: a value written under a name it lacks
// would be kept beside the control and never shown (a label shows its
// Caption, not a Text).
void writeDeclared(QWidget* c, const char* name, const QString& value)
{
    if (!declares(c, name))
        plat::raise(plat::ErrNotSupported,
                    QStringLiteral("Il controllo %1 non ha la proprietà %2.").arg(c->objectName(), QLatin1String(name)));
    c->setProperty(name, value);
}

} // namespace

// Reading is lenient where writing is not: a null control or one without Text gives an empty
// string, while setControlText raises for the latter.
QString controlText(const QWidget* c)
{
    return c && declares(c, "Text") ? c->property("Text").toString() : QString();
}

void setControlText(QWidget* c, const QString& text)
{
    if (c)
        writeDeclared(c, "Text", text);
}

void setCaption(QWidget* c, const QString& caption)
{
    if (c)
        writeDeclared(c, "Caption", caption);
}

// False also for a null control or one that has no Value, since an invalid QVariant converts to
// false.
bool isPressed(const QWidget* c)
{
    return c && c->property("Value").toBool();
}

// This and the two functions below leave anything that is not a combo alone, null included; items
// then returns an empty list.
void clearItems(QWidget* combo)
{
    if (auto* cb = qobject_cast<plat::ComboBase*>(combo))
        cb->Clear();
}

void addItem(QWidget* combo, const QString& item)
{
    if (auto* cb = qobject_cast<plat::ComboBase*>(combo))
        cb->AddItem(item);
}

QStringList items(const QWidget* combo)
{
    QStringList list;
    if (auto* cb = qobject_cast<const plat::ComboBase*>(combo))
        for (int i = 0; i < cb->listCount(); ++i)
            list << cb->List(i);
    return list;
}

namespace {
// The boxes locked as a text box is: typing refused, the text readable.
bool locksAsText(const QString& type)
{
    return type == QLatin1String("FText") || type == QLatin1String("TextBox") || type == QLatin1String("DTPicker")
        || type == QLatin1String("DTTimePicker");
}
} // namespace

// Combos, check boxes and options are disabled instead, and other types are left as they are. A
// null control has an empty type name, so it matches neither branch and is never dereferenced.
void setLocked(QWidget* c, bool locked)
{
    const QString type = typeName(c);
    if (locksAsText(type))
        c->setProperty("Locked", locked);
    else if (type == QLatin1String("FCombo") || type == QLatin1String("ComboBox") || type == QLatin1String("FCheck")
             || type == QLatin1String("FOption"))
        c->setEnabled(!locked);
}

bool isLocked(const QWidget* c)
{
    const QString type = typeName(c);
    if (locksAsText(type))
        return c->property("Locked").toBool();
    // A widget also counts as disabled when a container around it is, so a combo in a disabled
    // frame reads as locked without setLocked having been called on it.
    return c && !c->isEnabled();
}

void setImage(QWidget* image, const QImage& picture)
{
    if (auto* i = qobject_cast<Image*>(image)) {
        i->setStretch(false);
        i->setPicture(picture);
        // The image ends up stretched whatever its setting was before the call.
        i->setStretch(true);
    }
}

// The size of the picture held, not of the control showing it; an invalid QSize when the widget is
// not an Image.
QSize imageSize(const QWidget* image)
{
    auto* i = qobject_cast<const Image*>(image);
    return i ? i->picture().size() : QSize();
}

} // namespace BRT2Base
