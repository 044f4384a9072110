#include "base/shared/ScreenBuilder.h"

#include "platform/ListView.h"
#include "platform/PictureBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace BRT2Base {

namespace {

int px(int twips)
{
    return twips / kTwipsPerPixel;
}

QFont screenFont(double points)
{
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSizeF(points);
    return f;
}

QWidget* makeControl(const ControlSpec& s, QWidget* parent)
{
    using K = ControlSpec;
    switch (s.kind) {
    case K::Box: {
        auto* e = new QLineEdit(parent);
        if (s.maxLength > 0)
            e->setMaxLength(s.maxLength);
        return e;
    }
    case K::Combo: {
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        return c;
    }
    case K::Memo:
        return new QPlainTextEdit(parent);
    case K::Button:
        return new QPushButton(s.caption, parent);
    case K::Toggle: {
        auto* b = new QPushButton(s.caption, parent);
        b->setCheckable(true);
        return b;
    }
    case K::Frame:
        return new QGroupBox(s.caption, parent);
    case K::Label:
    case K::Link: {
        auto* l = new QLabel(s.caption, parent);
        if (s.kind == K::Link) {
            l->setForegroundRole(QPalette::Highlight);
            l->setCursor(Qt::PointingHandCursor);
        }
        if (s.name == QLatin1String("Label1")) {
            l->setAlignment(Qt::AlignCenter);
            l->setFont(screenFont(9.75));
            l->setForegroundRole(QPalette::HighlightedText);
        }
        return l;
    }
    case K::Picture: {
        auto* p = new PictureBox(parent);
        if (s.name == QLatin1String("Picture2") || s.name == QLatin1String("Title"))
            p->setBackColor(p->palette().color(QPalette::Highlight));
        return p;
    }
    case K::Image: {
        auto* i = new Image(parent);
        if (s.width == 0)
            i->hide(); // a hidden holder of a picture
        return i;
    }
    case K::List:
        return new plat::ListView(parent);
    case K::Tabs: {
        auto* t = new QTabBar(parent);
        t->addTab(QStringLiteral("Elenco"));
        t->addTab(QStringLiteral("Scheda"));
        return t;
    }
    case K::Container:
        return new QWidget(parent);
    }
    return new QWidget(parent);
}

// Clicks of a label.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void buildScreen(QWidget* form, const QList<ControlSpec>& layout, int designWidth, int designHeight)
{
    form->resize(px(designWidth), px(designHeight));
    form->setFont(screenFont(8.25));
    for (const ControlSpec& s : layout) {
        QWidget* parent = s.parent.isEmpty() ? form : form->findChild<QWidget*>(s.parent);
        if (!parent)
            parent = form;
        QWidget* w = makeControl(s, parent);
        w->setObjectName(s.name);
        if (s.width > 0)
            w->setGeometry(px(s.left), px(s.top), px(s.width), px(s.height));
    }
}

void onClick(QWidget* form, const char* control, std::function<void()> handler)
{
    QWidget* w = form->findChild<QWidget*>(QLatin1String(control));
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QObject::connect(b, &QAbstractButton::clicked, form, [handler] { handler(); });
    else if (w)
        w->installEventFilter(new ClickFilter(w, std::move(handler)));
}

QString controlText(const QWidget* c)
{
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return e->text();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(c))
        return t->toPlainText();
    if (auto* cb = qobject_cast<const QComboBox*>(c))
        return cb->currentText();
    return c ? c->property("Text").toString() : QString();
}

void setControlText(QWidget* c, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(c))
        t->setPlainText(text);
    else if (auto* cb = qobject_cast<QComboBox*>(c))
        cb->setEditText(text);
    else if (c)
        c->setProperty("Text", text);
}

void setCaption(QWidget* c, const QString& caption)
{
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(caption);
}

bool isPressed(const QWidget* c)
{
    auto* b = qobject_cast<const QAbstractButton*>(c);
    return b && b->isChecked();
}

void clearItems(QWidget* combo)
{
    if (auto* cb = qobject_cast<QComboBox*>(combo))
        cb->clear();
}

void addItem(QWidget* combo, const QString& item)
{
    if (auto* cb = qobject_cast<QComboBox*>(combo))
        cb->addItem(item);
}

QStringList items(const QWidget* combo)
{
    QStringList list;
    if (auto* cb = qobject_cast<const QComboBox*>(combo))
        for (int i = 0; i < cb->count(); ++i)
            list << cb->itemText(i);
    return list;
}

void setLocked(QWidget* c, bool locked)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->setReadOnly(locked);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(c))
        t->setReadOnly(locked);
    else if (qobject_cast<QComboBox*>(c))
        c->setEnabled(!locked);
}

bool isLocked(const QWidget* c)
{
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return e->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(c))
        return t->isReadOnly();
    return c && !c->isEnabled();
}

void setImage(QWidget* image, const QImage& picture)
{
    if (auto* i = qobject_cast<Image*>(image)) {
        i->setStretch(false);
        i->setPicture(picture);
        i->setStretch(true);
    }
}

QSize imageSize(const QWidget* image)
{
    auto* i = qobject_cast<const Image*>(image);
    return i ? i->picture().size() : QSize();
}

} // namespace BRT2Base
