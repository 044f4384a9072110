// The text box: typed and pasted text, number input, selection, focus.
#include "platform/controls/Controls.h"
#include "platform/controls/StoredValues.h"
#include "platform/drawing/FlatScrollBar.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/text/LineEnds.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

namespace plat {

namespace {

// What a placeholder reads as: nothing, or zero.
bool isPlaceholder(const QString& t)
{
    return t.trimmed().isEmpty() || parseNumber(t) == 0.0;
}


// The key code the runtime's KeyPress gives a key, 0 for none.
int keyAscii(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // Shortcuts (Ctrl+A, Ctrl+C/X/V...) are editing keys, not typed text,
    // whatever the text the platform gives them.
    const Qt::KeyboardModifiers m = e->modifiers();
    if ((m & (Qt::ControlModifier | Qt::MetaModifier)) && !(m & Qt::AltModifier))
        return 0;
    const QString t = e->text();
    return t.size() == 1 && t[0].isPrint() ? t[0].unicode() : 0;
}
} // namespace

// ---- Text boxes --------------------------------------------------------------------

TextBoxBase::TextBoxBase(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(controlFont());
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    setMultiLine(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { plat::raiseEvent(this, [&] { emit Change(); }); });
    connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        if (!m_fromCode && added > 0)
            limitTyped(pos, added);
    });
}

void TextBoxBase::setMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A box of notes scrolls by a bar as tall as itself.
    if (multiLine)
        useFlatScrollBars(this);
}

QString TextBoxBase::text() const { return toCrLf(toPlainText()); }

void TextBoxBase::setText(const QString& text)
{
    const QString plain = fromCrLf(text);
    detail::FromCode raised;
    m_fromCode = true;
    if (plain == toPlainText()) {
        // The same text again raises Change as the runtime did, without
        // laying the box out again (a card shown again sets every box to
        // what it shows); the caret goes to the start as after a new text.
        const QTextCursor at = textCursor();
        if (at.position() != 0 || at.hasSelection())
            moveCursor(QTextCursor::Start);
        emit textChanged();
    } else {
        setPlainText(plain); // raises Change, as the runtime did
    }
    m_fromCode = false;
    raised.done();
}

void TextBoxBase::limitTyped(int position, int added)
{
    const int length = document()->characterCount() - 1;
    if (m_maxLength <= 0 || length <= m_maxLength)
        return;
    // Drop what was typed or pasted beyond the limit.
    const int excess = qMin(added, length - m_maxLength);
    QTextCursor c(document());
    c.setPosition(position + added - excess);
    c.setPosition(position + added, QTextCursor::KeepAnchor);
    m_fromCode = true;
    c.removeSelectedText();
    m_fromCode = false;
}

int TextBoxBase::selStart() const { return textCursor().selectionStart(); }

void TextBoxBase::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, start, document()->characterCount() - 1));
    setTextCursor(c);
}

int TextBoxBase::selLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }

void TextBoxBase::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(qBound(start, start + length, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TextBoxBase::selText() const { return toCrLf(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))); }

void TextBoxBase::setSelText(const QString& text)
{
    detail::FromCode raised;
    m_fromCode = true;
    textCursor().insertText(fromCrLf(text));
    m_fromCode = false;
    raised.done();
}

void TextBoxBase::setNumberInput(const QString& field, const QString& title)
{
    m_numberField = field.isNull() ? QStringLiteral("") : field;
    m_numberTitle = title;
}

QString TextBoxBase::fieldCaption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (isNumberInput() && !m_numberField.isEmpty())
        return m_numberField;
    return captionOf(this);
}

void TextBoxBase::settleNumber()
{
    if (!isNumberInput() || isReadOnly())
        return;
    const QString t = toPlainText();
    if (t.trimmed().isEmpty() || !withoutDigits(t))
        return;
    const KeptThroughReshow reshown(this);
    setText(QStringLiteral("0"));
}

bool TextBoxBase::refusedTooLong(const QString& text)
{
    if (m_maxLength <= 0 || text.size() <= m_maxLength)
        return false;
    // A number cut short is another number: refused with its reason
    // rather than losing digits without a word.
    MsgBox(QStringLiteral("Il campo \"%1\" ammette al massimo %2 caratteri, separatori compresi: digitare un "
                          "numero più breve.")
               .arg(m_numberField)
               .arg(m_maxLength),
           vbExclamation, m_numberTitle);
    return true;
}

QString TextBoxBase::textWith(const QString& insert) const
{
    const QTextCursor c = textCursor();
    return toPlainText().replace(c.selectionStart(), c.selectionEnd() - c.selectionStart(), insert);
}

void TextBoxBase::keyPressEvent(QKeyEvent* e)
{
    int code = keyAscii(e);
    if (code && std::exchange(m_selectOnRelease, false) && !textCursor().hasSelection()) {
        // Typed before the click's release: the placeholder goes as the
        // release would have let it, and the release selects nothing
        // typed.
        selectAll();
    }
    if (code) {
        const int typed = code;
        plat::raiseEvent(this, [&] { emit KeyPress(code); });
        if (code == 0)
            return;
        if (code != typed) {
            QKeyEvent replaced(e->type(), code == 13 ? Qt::Key_Return : 0, e->modifiers(), QString(QChar(code)));
            keyPressEvent(&replaced);
            return;
        }
        if (isNumberInput() && code >= 32
            && (!startsTypedNumber(textWith(QString(QChar(code)))) || refusedTooLong(textWith(QString(QChar(code))))))
            return;
    }
    // A single-line box leaves Enter to the window (its default button).
    if (!m_multiLine && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextBoxBase::insertFromMimeData(const QMimeData* source)
{
    QString t = fromCrLf(source->text());
    if (isNumberInput()) {
        // An amount copied with its currency sign reads as the amount.
        t = t.trimmed();
        if (t.startsWith(QChar(0x20AC)))
            t = t.mid(1).trimmed();
        if (t.endsWith(QChar(0x20AC)))
            t = t.chopped(1).trimmed();
        const NumberReading r = readNumber(textWith(t), m_numberField);
        if (!r.ok) {
            MsgBox(r.message, vbCritical, m_numberTitle);
            return;
        }
        if (refusedTooLong(textWith(t)))
            return;
        textCursor().insertText(t);
        return;
    }
    if (!m_multiLine)
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (refusedLongPaste(this, fieldCaption(), m_maxLength, textWith(t).size()))
        return;
    textCursor().insertText(t);
}

void TextBoxBase::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    m_selectOnRelease = false;
    if (isNumberInput()) {
        switch (e->reason()) {
        case Qt::MouseFocusReason:
            // The click's press places the cursor; its release selects.
            m_selectOnRelease = isPlaceholder(toPlainText());
            break;
        case Qt::TabFocusReason: case Qt::BacktabFocusReason: case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            selectAll();
            break;
        default:
            break;
        }
    }
    // What the box's own handlers make of its text as it is entered or
    // left is no change of the user's.
    const KeptThroughReshow reshown(this);
    plat::raiseEvent(this, [&] { emit GotFocus(); });
}

void TextBoxBase::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (m_selectOnRelease && !textCursor().hasSelection())
        selectAll();
    m_selectOnRelease = false;
}

void TextBoxBase::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    // A box still showing its record's stored value holds nothing typed to
    // check or reshape: leaving it (clicked or passed through by Tab)
    // changes neither what it shows nor what a save writes.
    const bool stored = showsStoredValue(this);
    const KeptThroughReshow reshown(this);
    if (leavesForValidation(e) && !stored)
        settleNumber();
    if (stored || !validateOnFocusOut(this, e, [this](bool& c) { plat::raiseEvent(this, [&] { emit Validate(c); }); }))
        plat::raiseEvent(this, [&] { emit LostFocus(); });
}

} // namespace plat
