// The combo box: its styles, list and text, locked fields kept readable.
#include "platform/controls/Controls.h"
#include "platform/objects/PropertyErrors.h"
#include "platform/work/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

namespace plat {

// ---- Combo boxes --------------------------------------------------------------------

// A locked field (a disabled check, option or combo) still shows its
// value: its text stays dark enough to read on the cards' grey.
void keepReadableWhenLocked(QWidget* w)
{
    QPalette p = w->palette();
    const QColor ink(0x1e, 0x1e, 0x1e);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, ink);
    w->setPalette(p);
}

ComboBase::ComboBase(QWidget* parent)
    : QComboBox(parent)
{
    setFont(controlFont());
    keepReadableWhenLocked(this);
    setComboStyle(0);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { plat::raiseEvent(this, [&] { emit Click(); }); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (!m_silent)
            plat::raiseEvent(this, [&] { emit Change(); });
    });
    // An entry chosen shows the start of its text, as one set from code.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (lineEdit() && !lineEdit()->isModified())
            showTextStart();
    });
}

void ComboBase::showTextStart()
{
    // The box one types in leaves its caret at the end of a text set in
    // it, scrolled so that a long text shows only its end.
    if (QLineEdit* editor = lineEdit())
        editor->setCursorPosition(0);
}

void ComboBase::setComboStyle(int style)
{
    if (style != 2 && !isEditable() && !m_listBuilt) {
        // What setEditable(true) does, less building the drop-down list.
        auto* editor = new QLineEdit(this);
        editor->setPalette(palette());
        setLineEdit(editor);
    } else {
        setEditable(style != 2);
    }
    if (isEditable()) {
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setReadOnly(m_locked);
        guardPastes(this);
        editorMade();
    }
}

QString ComboBase::text() const { return currentText(); }

void ComboBase::setText(const QString& text)
{
    if (isEditable()) {
        detail::FromCode raised;
        setEditText(text);
        // The user typing in it keeps the caret where the typing goes on.
        if (!lineEdit()->hasFocus())
            showTextStart();
        raised.done();
        return;
    }
    const int i = findText(text, Qt::MatchFixedString);
    if (i < 0)
        detail::readOnlyText();
    setListIndex(i);
}

void ComboBase::setListIndex(int index)
{
    if (index < -1 || index >= count())
        detail::invalidPropertyValue();
    // Set from code: the code gets its handlers' errors, each as it comes.
    detail::FromCode changed;
    setCurrentIndex(index);
    changed.done();
    if (index >= 0) {
        detail::FromCode clicked;
        plat::raiseEvent(this, [&] { emit Click(); });
        clicked.done();
    }
}

void ComboBase::setLocked(bool locked)
{
    m_locked = locked;
    if (isEditable())
        lineEdit()->setReadOnly(locked);
}

void ComboBase::AddItem(const QString& item, int index)
{
    // Adding leaves the selection and the typed text as they were (Qt
    // would select the first entry of an empty list).
    const int selected = currentIndex();
    const QString typed = currentText();
    m_silent = true;
    if (index < 0 || index > count())
        addItem(item);
    else
        insertItem(index, item);
    if (selected < 0) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed);
    }
    m_silent = false;
}

void ComboBase::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        detail::invalidPropertyValue();
    removeItem(index);
}

void ComboBase::Clear()
{
    clear();
    if (isEditable())
        setEditText(QString());
}

void ComboBase::showPopup()
{
    if (m_locked)
        return;
    buildList();
    QComboBox::showPopup();
}

QSize ComboBase::sizeHint() const
{
    buildList();
    return QComboBox::sizeHint();
}

QSize ComboBase::minimumSizeHint() const
{
    buildList();
    return QComboBox::minimumSizeHint();
}

void ComboBase::changeEvent(QEvent* e)
{
    const QEvent::Type t = e->type();
    if (!m_listBuilt && (t == QEvent::FontChange || t == QEvent::StyleChange || t == QEvent::PaletteChange)) {
        if (lineEdit()) {
            // The box one types in keeps its place in the combo's new look.
            QResizeEvent same(size(), size());
            QComboBox::resizeEvent(&same);
        }
        update();
        QWidget::changeEvent(e);
        return;
    }
    QComboBox::changeEvent(e);
}

void ComboBase::buildList() const
{
    if (m_listBuilt)
        return;
    m_listBuilt = true;
    // The list takes the combo's look, palette and font as a change of
    // each would have given it.
    auto* self = const_cast<ComboBase*>(this);
    for (const QEvent::Type t : {QEvent::StyleChange, QEvent::PaletteChange, QEvent::FontChange}) {
        QEvent change(t);
        self->QComboBox::changeEvent(&change);
    }
}

void ComboBase::keyPressEvent(QKeyEvent* e)
{
    // A locked box keeps its selection.
    if (m_locked && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboBase::wheelEvent(QWheelEvent* e)
{
    if (m_locked) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void ComboBase::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    plat::raiseEvent(this, [&] { emit GotFocus(); });
}

void ComboBase::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    if (!validateOnFocusOut(this, e, [this](bool& c) { plat::raiseEvent(this, [&] { emit Validate(c); }); }))
        plat::raiseEvent(this, [&] { emit LostFocus(); });
}

} // namespace plat
