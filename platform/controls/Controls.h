#pragma once
// The screens' controls: the flat-look pack (FText, FCommand, FFrame,
// FCombo, FCheck, FOption) and the standard TextBox, ComboBox and Label.
// The classes stand in the global namespace so that their class names are
// exactly those the screens' operations look for ("FText", "ComboBox").
//
// Properties and methods carry the names the screens reach at run time
// (Text, Locked, MaxLength, Caption, Value, ListIndex, ListCount, List,
// AddItem, Clear, light, ToolBar, Stretch, PaintTransparent). Events are
// signals named after them and raised as the original runtime raised them:
// - Change: on every text change, typed or set from code;
// - Click: on a click, on selecting a combo entry from code (even the
//   entry already selected), on a check/option value changed from code;
// - Validate(Cancel): when the focus leaves the box; Cancel keeps it there;
// - KeyPress(KeyAscii): before a typed character is taken; 0 drops it,
//   another code replaces it.
// Multi-line text reads and writes with CR LF line ends.
#include "platform/work/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace plat {

// "Microsoft Sans Serif" 8.25: the controls' font, mapped to a sans font
// that is installed (the family name and the point size are kept; the
// mapping is installFontSubstitutes of platform/drawing/TextFit.h).
QFont controlFont(double pointSize = 8.25);

// Gives a field's disabled (locked) state text that still reads.
void keepReadableWhenLocked(QWidget* w);

// What the flat-look controls share: light, a brightness offset (-30 ..
// 30) laid over what lies behind the control; Stretch; and the repaint
// over the background. They draw with the flat look's style
// (platform/controls/FlatLook.h).
class FlatControl {
public:
    int light() const { return m_light; }
    void setLight(int v);
    bool stretch() const { return m_stretch; }
    void setStretch(bool s) { m_stretch = s; }
    // How often PaintTransparent ran (the tests read it).
    int transparentPaints() const { return m_paints; }

protected:
    explicit FlatControl(QWidget* self);
    virtual ~FlatControl() = default;
    void paintTransparent();
    QWidget* self() const { return m_self; }

private:
    QWidget* m_self;
    int m_light = 0;
    bool m_stretch = true;
    int m_paints = 0;
};

// The text boxes' common behaviour (FText and TextBox).
class TextBoxBase : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setTextByName)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool MultiLine READ isMultiLine WRITE setMultiLine)
    Q_PROPERTY(int SelStart READ selStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ selLength WRITE setSelLength)
    Q_PROPERTY(QString SelText READ selText WRITE setSelTextByName)
public:
    explicit TextBoxBase(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = qMax(0, length); }
    bool isMultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString& text);
    BRONTESA_WRITTEN_BY_NAME(setText, const QString&)
    BRONTESA_WRITTEN_BY_NAME(setSelText, const QString&)

    // A box that takes a number, named field in messages: a typed key is
    // kept only while the text stays a number (or its start: a sign, a
    // comma); entering it by Tab selects its text, and a click selects a
    // placeholder ("", "0", "0,00") so the first key replaces it; pasted
    // text goes through the number reader ("12,50 €" reads as 12,50, "12.50"
    // is refused with the reader's message, under title); a key or a paste
    // that would pass MaxLength is refused naming the field, never cut.
    // Leaving it with no digit ("-", "+", ",") makes it read "0" before
    // its Validate runs; an empty box stays for the screen to decide.
    void setNumberInput(const QString& field, const QString& title = QStringLiteral("Brontesa 2"));
    bool isNumberInput() const { return !m_numberField.isNull(); }
    // What leaving a number box does to a text with no digit; a screen
    // calls it too before it reads the box at OK or "Salva" (Enter
    // presses the default button without leaving the box).
    void settleNumber();

    // The field's name in messages: the one the screen set, the number
    // field's name, or the caption drawn beside the box.
    QString fieldCaption() const;
    void setFieldCaption(const QString& caption) { m_caption = caption; }

    // Whether the change being raised was typed or pasted by the user,
    // rather than set from code: a screen's rules that replace a value
    // act on its own settings, and on typing only when the box is left.
    bool changeIsTyped() const { return !m_fromCode; }

signals:
    void Change();
    // Raised as the box is left for another control, to check and shape
    // what was typed; never for a box still showing its record's stored
    // value (plat::showsStoredValue): visiting a box is no change.
    void Validate(bool& Cancel);
    void KeyPress(int& KeyAscii);
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void limitTyped(int position, int added);
    // The text as it reads with insert typed over the selection.
    QString textWith(const QString& insert) const;
    // A number box refuses a text past its limit, naming its field.
    bool refusedTooLong(const QString& text);
    int m_maxLength = 0;
    bool m_multiLine = false;
    bool m_fromCode = false;
    QString m_numberField;
    QString m_numberTitle;
    QString m_caption;
    bool m_selectOnRelease = false;
};

// The combo boxes' common behaviour (FCombo and ComboBox). Style 0 is a
// box one may type in, 2 a plain list. ListIndex counts from 0, -1 for
// none, as the runtime's.
class ComboBase : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setTextByName)
    Q_PROPERTY(int ListIndex READ listIndex WRITE setListIndexByName)
    Q_PROPERTY(int ListCount READ listCount)
    Q_PROPERTY(int Style READ comboStyle WRITE setComboStyle)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    explicit ComboBase(QWidget* parent = nullptr);

    QString text() const;
    // Style 2: selects the entry with that text (Click), error 383 when
    // there is none; Style 0: sets the typed text (Change).
    void setText(const QString& text);
    int listIndex() const { return currentIndex(); }
    // Selects an entry and raises Click (even when it was selected);
    // error 380 out of range.
    void setListIndex(int index);
    BRONTESA_WRITTEN_BY_NAME(setText, const QString&)
    BRONTESA_WRITTEN_BY_NAME(setListIndex, int)
    int listCount() const { return count(); }
    int comboStyle() const { return isEditable() ? 0 : 2; }
    void setComboStyle(int style);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    Q_INVOKABLE void AddItem(const QString& item, int index = -1);
    Q_INVOKABLE void RemoveItem(int index);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE QString List(int index) const { return itemText(index); }
    Q_INVOKABLE int ItemData(int index) const { return itemData(index).toInt(); }
    Q_INVOKABLE void SetItemData(int index, int value) { setItemData(index, value); }

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The box one types in was made anew (Style 0).
    virtual void editorMade() {}
    void changeEvent(QEvent* e) override;

signals:
    void Click();
    void Change();
    void Validate(bool& Cancel);
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // The drop-down list is built when it is first needed (most of what a
    // combo cost a screen to build): until then a change of font, style or
    // palette waits for it.
    void buildList() const;
    void showTextStart();
    bool m_locked = false;
    bool m_silent = false;
    mutable bool m_listBuilt = false;
};

// A box that takes pastes its own way (a date box takes a whole date over
// its whole text): asked first, on every paste path.
class PasteTaker {
public:
    enum Taken { Left, Done, Refused }; // left to the box's form, taken, refused (and said)
    virtual Taken takePaste(const QString& pasted) = 0;
    // What the box's form looks like, for the message of a paste it turns
    // down.
    virtual QString formExample() const = 0;

protected:
    ~PasteTaker() = default;
};

// Whether a focus loss moved the focus to another control of the same
// screen (the same window, or the same frame of the host's).
bool leftForSameScreen(const QWidget* box, const QFocusEvent* e);

// Runs the Validate protocol on a focus loss: Cancel brings the focus back.
// Returns whether the focus stays. A move to a control whose property
// CausesValidation is false (a dialog's "Annulla") validates nothing.
bool validateOnFocusOut(QWidget* w, QFocusEvent* e, const std::function<void(bool&)>& raise);
// Whether a focus loss is a move to another control that validates.
bool leavesForValidation(const QFocusEvent* e);

// The caption a field is known by in messages: the property FieldCaption
// when set, otherwise the label drawn left of the box on its row (or just
// above it), without its "&" and colon; the control's name at worst.
QString captionOf(const QWidget* box);

// A paste (or a drop) that would make box's text longer than its limit is
// refused with a message naming the field and its length, under the
// screen's title; the box keeps what it had. Returns whether it refused.
bool refusedLongPaste(const QWidget* box, const QString& caption, int limit, qsizetype resulting);

// A paste the box's form does not take (a date box, a mask) is refused
// naming the field, its length and what it looks like (a box that knows
// its form gives its own example, never a blank it shows). Returns true.
bool refusedPasteForm(const QWidget* box, QString example);

// The same for a box of the toolkit's own: an edit line, an editable
// combo, a date box. Ctrl+V, Shift+Insert, the context menu's "Incolla",
// the middle button and a drop are checked against its maxLength, its
// mask or its date form; a paste they would cut or turn down is refused
// naming the field.
void guardPastes(QWidget* box);
// The check guardPastes makes, for pasted about to go into box's edit
// line as it stands: whether it was refused (and said so).
bool refusedPaste(QWidget* box, const QString& pasted);

} // namespace plat

// ---- Flat-look pack ----------------------------------------------------------

class FText : public plat::TextBoxBase, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FText(QWidget* parent = nullptr);
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }
};

// A flat push button. With Toggle set it is a check-style button whose
// pressed state (Value) flips on every click before Click is raised;
// setting Value from code raises nothing. On a plain button, setting Value
// true clicks it.
class FCommand : public QPushButton, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Value READ value WRITE setValueByName)
    Q_PROPERTY(bool Toggle READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool ToolBar READ toolBar WRITE setToolBar)
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FCommand(QWidget* parent = nullptr);
    explicit FCommand(const QString& caption, QWidget* parent = nullptr);
    bool value() const;
    void setValue(bool pressed);
    BRONTESA_WRITTEN_BY_NAME(setValue, bool)
    bool toolBar() const { return m_toolBar; }
    void setToolBar(bool t) { m_toolBar = t; }
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }

signals:
    void Click();

private:
    bool m_toolBar = false;
};

class FFrame : public QGroupBox, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FFrame(QWidget* parent = nullptr);
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }
};

class FCombo : public plat::ComboBase, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FCombo(QWidget* parent = nullptr);
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }

protected:
    void editorMade() override;
};

// Value 0 unchecked, 1 checked, 2 greyed. Click on a user's click and on a
// value changed from code.
class FCheck : public QCheckBox, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Value READ value WRITE setValueByName)
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FCheck(QWidget* parent = nullptr);
    int value() const;
    void setValue(int v);
    BRONTESA_WRITTEN_BY_NAME(setValue, int)
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }

signals:
    void Click();

protected:
    void nextCheckState() override;
};

// Options of one container exclude each other. Value true selects; Click on
// a user's click and on a selection from code. Value false clears it.
class FOption : public QRadioButton, public plat::FlatControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Value READ isChecked WRITE setValueByName)
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit FOption(QWidget* parent = nullptr);
    void setValue(bool v);
    BRONTESA_WRITTEN_BY_NAME(setValue, bool)
    Q_INVOKABLE void PaintTransparent() { paintTransparent(); }

signals:
    void Click();
};

// ---- Standard controls ---------------------------------------------------------

class TextBox : public plat::TextBoxBase {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
};

class ComboBox : public plat::ComboBase {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};

// A label; Alignment 0 left, 1 right, 2 centre.
class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Alignment READ alignmentCode WRITE setAlignmentCode)
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& caption, QWidget* parent = nullptr);
    int alignmentCode() const;
    void setAlignmentCode(int code);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
