/*
 * Sets up the screens' controls and turns Qt's clicks, and some value changes made from code, into
 * their Click signal, each emitted inside plat::raiseEvent. The flat controls share FlatControl,
 * which gives the widget its style and asks for a repaint when the light changes.
 */
#include "platform/controls/Controls.h"
#include "platform/controls/FlatLook.h"
#include "platform/objects/PropertyErrors.h"
#include "platform/work/Guard.h"
#include "platform/drawing/TextFit.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace plat {

// ---- Fonts -------------------------------------------------------------------

QFont controlFont(double pointSize)
{
    installFontSubstitutes();
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSizeF(pointSize);
    return f;
}

// ---- Flat look -----------------------------------------------------------------

FlatControl::FlatControl(QWidget* self)
    : m_self(self)
{
    // The Qt class comes before FlatControl in every flat control's base list, so self is already
    // a built widget here. Swapping the bases would break this.
    self->setStyle(flatLookStyle());
}

void FlatControl::setLight(int v)
{
    if (v == m_light)
        return;
    m_light = v;
    m_self->update();
}

// update() only queues a repaint, so m_paints counts requests, not finished paints.
void FlatControl::paintTransparent()
{
    ++m_paints;
    m_self->update();
}

} // namespace plat

// ---- Flat-look pack -----------------------------------------------------------------

FText::FText(QWidget* parent)
    : plat::TextBoxBase(parent)
    , plat::FlatControl(this)
{
}

FCommand::FCommand(QWidget* parent)
    : QPushButton(parent)
    , plat::FlatControl(this)
{
    setFont(plat::controlFont());
    setFlat(true);
    connect(this, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { emit Click(); }); });
}

FCommand::FCommand(const QString& caption, QWidget* parent)
    : FCommand(parent)
{
    setText(caption);
}

bool FCommand::value() const { return isCheckable() && isChecked(); }

void FCommand::setValue(bool pressed)
{
    // setChecked emits toggled but not clicked, so this path raises no Click, while click() below
    // goes through clicked and does. False on a plain button does nothing.
    if (isCheckable())
        setChecked(pressed);
    else if (pressed)
        click();
}

FFrame::FFrame(QWidget* parent)
    : QGroupBox(parent)
    , plat::FlatControl(this)
{
    setFont(plat::controlFont());
    setFlat(true);
}


FCombo::FCombo(QWidget* parent)
    : plat::ComboBase(parent)
    , plat::FlatControl(this)
{
    // A virtual call made while ComboBase is being constructed cannot reach this class's override,
    // so an edit line that already exists is treated here.
    editorMade();
}

void FCombo::editorMade()
{
    // The shade of the combo shows through the box one types in.
    if (QLineEdit* editor = lineEdit()) {
        // The palette belongs to the edit line, so each newly made one needs this again. A plain
        // list has none and is left alone.
        QPalette p = editor->palette();
        p.setBrush(QPalette::Base, Qt::transparent);
        editor->setPalette(p);
    }
}


FCheck::FCheck(QWidget* parent)
    : QCheckBox(parent)
    , plat::FlatControl(this)
{
    setFont(plat::controlFont());
    plat::keepReadableWhenLocked(this);
    connect(this, &QCheckBox::clicked, this, [this] { plat::raiseEvent(this, [&] { emit Click(); }); });
}

int FCheck::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void FCheck::setValue(int v)
{
    if (v < 0 || v > 2)
        plat::detail::invalidPropertyValue();
    if (v == value())
        return;
    if (v == 2)
        setTristate(true);
    plat::detail::FromCode raised;
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    // setCheckState does not emit clicked, so Click is raised here, once, after the new state is
    // in place for its handlers to read.
    plat::raiseEvent(this, [&] { emit Click(); });
    raised.done();
}

// setValue(2) leaves the box tristate, and QCheckBox would then cycle through grey on clicks. Here
// 1 goes to 0, and both 0 and 2 go to 1.
void FCheck::nextCheckState()
{
    // A click never greys the box.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}


FOption::FOption(QWidget* parent)
    : QRadioButton(parent)
    , plat::FlatControl(this)
{
    setFont(plat::controlFont());
    plat::keepReadableWhenLocked(this);
    connect(this, &QRadioButton::clicked, this, [this] { plat::raiseEvent(this, [&] { emit Click(); }); });
}

void FOption::setValue(bool v)
{
    // Selecting the selected option again from code raises nothing, whereas a user's click on it
    // still emits clicked and so Click.
    if (v == isChecked())
        return;
    if (v) {
        plat::detail::FromCode raised;
        // Being auto-exclusive, this also clears the sibling that was selected. That sibling
        // raises no Click, since only clicked is connected to it.
        setChecked(true);
        plat::raiseEvent(this, [&] { emit Click(); });
        raised.done();
        return;
    }
    // The selected option of a group cannot be cleared while exclusive.
    setAutoExclusive(false);
    setChecked(false);
    // Put back at once, or a later selection would leave two options on. Until then the group may
    // have none selected, and no Click tells of it.
    setAutoExclusive(true);
}


// ---- Standard controls ---------------------------------------------------------------

TextBox::TextBox(QWidget* parent)
    : plat::TextBoxBase(parent)
{
}

ComboBox::ComboBox(QWidget* parent)
    : plat::ComboBase(parent)
{
}

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setFont(plat::controlFont());
}

Label::Label(const QString& caption, QWidget* parent)
    : Label(parent)
{
    setText(caption);
}

int Label::alignmentCode() const
{
    if (alignment() & Qt::AlignRight)
        return 1;
    if (alignment() & Qt::AlignHCenter)
        return 2;
    return 0;
}

// Codes other than 1 and 2 mean left. The text also moves to the top, even for code 0, as a new
// QLabel centres it vertically.
void Label::setAlignmentCode(int code)
{
    const Qt::Alignment h = code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    // QLabel has no clicked signal, so Click comes from the release, once QLabel has done its own
    // handling.
    QLabel::mouseReleaseEvent(e);
    plat::raiseEvent(this, [&] { emit Click(); });
}
