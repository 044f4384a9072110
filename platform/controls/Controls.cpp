#include "platform/controls/Controls.h"
#include "platform/controls/FlatLook.h"
#include "platform/drawing/FlatScrollBar.h"
#include "platform/controls/Contrast.h"
#include "platform/work/Guard.h"

#include "platform/text/Italian.h"
#include "platform/text/LineEnds.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"
#include "platform/drawing/TextFit.h"
#include "platform/core/RuntimeError.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTimer>
#include <QValidator>

namespace plat {

namespace {
enum { ErrInvalidPropertyValue = 380, ErrTextReadOnly = 383 };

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

// ---- Fonts -------------------------------------------------------------------

QFont controlFont(double pointSize)
{
    installFontSubstitutes();
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSizeF(pointSize);
    return f;
}

// ---- Flat look -----------------------------------------------------------------

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

// A disabled caption: dimmer than an enabled one, yet 3:1 against its
// ground (with a little to spare for the rounding of the drawn shade).
QColor dimCaption(const QColor& ground)
{
    // A screen asks it for every button on few grounds: worked out once each.
    static QHash<QRgb, QColor> known;
    if (const auto it = known.constFind(ground.rgb()); it != known.constEnd())
        return *it;
    constexpr double kWanted = 3.4;
    const bool darkInk = luminance(ground) >= 0.18;
    QColor ink = darkInk ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 0; step <= 255; ++step) {
        const int level = darkInk ? 255 - step : step;
        const QColor grey(level, level, level);
        if (contrastRatio(grey, ground) >= kWanted) {
            ink = grey;
            break;
        }
    }
    known.insert(ground.rgb(), ink);
    return ink;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor groundBehind(const QWidget* w)
{
    QList<int> lights; // innermost first
    QColor ground;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* flat = dynamic_cast<const FlatControl*>(p)) {
            lights << flat->light();
            continue;
        }
        if (p->autoFillBackground() || p->isWindow()) {
            ground = p->palette().color(p->backgroundRole());
            break;
        }
    }
    if (!ground.isValid())
        ground = w->palette().color(QPalette::Window);
    for (qsizetype i = lights.size() - 1; i >= 0; --i) {
        const double a = qBound(0, qAbs(lights.at(i)) * 255 / 100, 255) / 255.0;
        const double over = lights.at(i) >= 0 ? 255.0 : 0.0;
        const auto mix = [&](int c) { return int(std::lround(c * (1 - a) + over * a)); };
        ground = QColor(mix(ground.red()), mix(ground.green()), mix(ground.blue()));
    }
    return ground;
}

FlatControl::FlatControl(QWidget* self)
    : m_self(self)
{
    self->setStyle(flatLookStyle());
}

void FlatControl::setLight(int v)
{
    if (v == m_light)
        return;
    m_light = v;
    m_self->update();
}

void FlatControl::paintTransparent()
{
    ++m_paints;
    m_self->update();
}

// ---- Validate --------------------------------------------------------------------

bool leavesForValidation(const QFocusEvent* e)
{
    // Only a move to another control validates, not a change of window.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return false;
    const QWidget* to = QApplication::focusWidget();
    return !(to && to->property("CausesValidation").isValid() && !to->property("CausesValidation").toBool());
}

namespace {
// The screen a control belongs to: the widget a frame of the host's
// holds, else its window.
const QWidget* screenOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isWindow())
            return p;
        if (qobject_cast<const QMdiSubWindow*>(p->parentWidget()))
            return p;
    }
    return nullptr;
}
} // namespace

bool leftForSameScreen(const QWidget* box, const QFocusEvent* e)
{
    if (!leavesForValidation(e))
        return false;
    const QWidget* to = QApplication::focusWidget();
    return to && to != box && screenOf(to) == screenOf(box);
}

bool validateOnFocusOut(QWidget* w, QFocusEvent* e, const std::function<void(bool&)>& raise)
{
    if (!leavesForValidation(e))
        return false;
    bool cancel = false;
    raise(cancel);
    if (!cancel)
        return false;
    QPointer<QWidget> self(w);
    QTimer::singleShot(0, w, [self] {
        if (self)
            self->setFocus(Qt::OtherFocusReason);
    });
    return true;
}

// ---- Captions and pastes ------------------------------------------------------------

namespace {

QString cleanCaption(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(1), QLatin1Char('&'));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The label drawn left of the box on its row, nearest first; else the one
// just above it over its width.
const QLabel* besideLabel(const QWidget* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return nullptr;
    const QRect g = box->geometry();
    const QLabel* left = nullptr;
    const QLabel* above = nullptr;
    int leftGap = INT_MAX, aboveGap = INT_MAX;
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->isHidden() || cleanCaption(l->text()).isEmpty())
            continue;
        const QRect r = l->geometry();
        const int middle = r.center().y();
        if (middle >= g.top() && middle <= g.bottom() && r.left() < g.left()) {
            const int gap = g.left() - r.right();
            if (gap < leftGap) {
                leftGap = gap;
                left = l;
            }
        } else if (r.bottom() <= g.top() + 2 && r.left() < g.right() && r.right() > g.left()
                   && g.top() - r.bottom() <= 2 * g.height()) {
            const int gap = g.top() - r.bottom();
            if (gap < aboveGap) {
                aboveGap = gap;
                above = l;
            }
        }
    }
    return left ? left : above;
}

} // namespace

QString captionOf(const QWidget* box)
{
    if (!box)
        return {};
    // A combo's or a date box's edit line is known by its box.
    if (auto* combo = qobject_cast<const QComboBox*>(box->parentWidget()); combo && combo->lineEdit() == box)
        box = combo;
    else if (qobject_cast<const QLineEdit*>(box) && qobject_cast<const QAbstractSpinBox*>(box->parentWidget()))
        box = box->parentWidget();
    const QString set = cleanCaption(box->property("FieldCaption").toString());
    if (!set.isEmpty())
        return set;
    if (const QLabel* l = besideLabel(box))
        return cleanCaption(l->text());
    return box->objectName();
}

bool refusedLongPaste(const QWidget* box, const QString& caption, int limit, qsizetype resulting)
{
    if (limit <= 0 || resulting <= limit)
        return false;
    Q_UNUSED(box);
    MsgBox(QStringLiteral("Il testo incollato non entra nel campo \"%1\", che ammette al massimo %2 caratteri "
                          "(ne risulterebbero %3): il campo resta com'era.\n"
                          "Accorciare il testo e incollarlo di nuovo.")
               .arg(caption)
               .arg(limit)
               .arg(resulting),
           vbExclamation, messageTitle());
    return true;
}

namespace {

// The box a user knows an edit line by: its combo or date box, else itself.
QWidget* ownerOf(QLineEdit* line)
{
    QWidget* parent = line->parentWidget();
    if (auto* combo = qobject_cast<QComboBox*>(parent); combo && combo->lineEdit() == line)
        return combo;
    if (qobject_cast<QAbstractSpinBox*>(parent))
        return parent;
    return line;
}

// The edit line a box is typed in: the box itself, a combo's or a date box's.
QLineEdit* editLineOf(QObject* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(box))
        return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

} // namespace

bool refusedPasteForm(const QWidget* line, QString example)
{
    if (const auto* taker = dynamic_cast<const PasteTaker*>(line))
        example = taker->formExample();
    if (example.trimmed().isEmpty())
        MsgBox(QStringLiteral("Il testo incollato non è valido per il campo \"%1\": il campo resta com'era.")
                   .arg(captionOf(line)),
               vbExclamation, messageTitle());
    else
        MsgBox(QStringLiteral("Il testo incollato non è valido per il campo \"%1\", che ammette %2 caratteri "
                              "come \"%3\": il campo resta com'era.")
                   .arg(captionOf(line))
                   .arg(example.size())
                   .arg(example),
               vbExclamation, messageTitle());
    return true;
}

namespace {

// A paste that would show a day its month does not have (31/02/2026) in
// a date box is refused naming the field: no fix-up makes it another date.
bool refusedImpossibleDay(QLineEdit* line, const QString& resulting)
{
    if (!impossibleDay(resulting))
        return false;
    MsgBox(impossibleDayMessage(captionOf(line), resulting, true), vbExclamation, messageTitle());
    return true;
}

// Whether the masked line takes pasted whole from its selection on (and
// refused it, if not): each character takes a place of the mask or is a
// literal of it.
bool refusedMaskedPaste(QLineEdit* line, const QString& pasted)
{
    const int from = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const int places = line->maxLength(); // the mask's, literals included
    if (from + pasted.size() > places)
        return refusedLongPaste(line, captionOf(line), places, from + pasted.size());
    // The paste tried on a copy of the box emptied from there on.
    QLineEdit copy;
    copy.setInputMask(line->inputMask());
    const QString empty = copy.displayText();
    copy.setText(line->text());
    copy.setSelection(from, places - from);
    copy.del();
    copy.insert(pasted);
    const QString shown = copy.displayText();
    qsizetype landed = 0;
    for (int i = from; i < shown.size() && i < empty.size(); ++i)
        landed += shown[i] != empty[i] ? 1 : 0;
    const QString literals = empty.mid(from);
    const qsizetype typed = std::count_if(pasted.begin(), pasted.end(), [&](QChar c) { return !literals.contains(c); });
    if (landed >= typed)
        return refusedImpossibleDay(line, shown);
    return refusedPasteForm(line, empty);
}

// Whether pasting into a toolkit edit line would be cut or turned down by
// its form (and was refused so, naming the field).
bool refusedLinePaste(QLineEdit* line, const QString& pasted)
{
    if (!line || line->isReadOnly() || !line->isEnabled())
        return false;
    // A box that takes pastes its own way has taken this one, or refused it.
    if (auto* taker = dynamic_cast<PasteTaker*>(line); taker && taker->takePaste(pasted) != PasteTaker::Left)
        return true;
    if (!line->inputMask().isEmpty())
        return refusedMaskedPaste(line, pasted);
    QString resulting = line->text();
    const int from = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    resulting.replace(from, line->selectedText().size(), pasted);
    if (line->maxLength() < 32767)
        return refusedLongPaste(line, captionOf(line), line->maxLength(), resulting.size());
    const QValidator* form = line->validator();
    if (!form)
        return false;
    int at = from + int(pasted.size());
    QString tried = resulting;
    if (form->validate(tried, at) != QValidator::Invalid)
        return false;
    // What the box shows is no example of its form, nor its length.
    return refusedPasteForm(line, QString());
}

// Pastes into line unless the paste is refused.
void guardedPaste(QLineEdit* line)
{
    if (!refusedLinePaste(line, QGuiApplication::clipboard()->text()))
        line->paste();
}

// Watches an edit line, and the combo or date box around it, for pastes
// and drops that would be cut or turned down: the keys, the middle
// button, a drop and the "Incolla" of the line's own menu, that entry
// known by the paste it triggers.
class PasteGuard : public QObject {
public:
    explicit PasteGuard(QObject* parent)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A box being destroyed is a plain widget by now (focus leaves it
        // from ~QWidget): nothing of it is a paste.
        QLineEdit* line = editLineOf(watched);
        if (!line)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return refusedLinePaste(line, QGuiApplication::clipboard()->text());
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
                && QGuiApplication::clipboard()->supportsSelection())
                return refusedLinePaste(line, QGuiApplication::clipboard()->text(QClipboard::Selection));
            break;
        case QEvent::Drop: {
            // A box that takes no drops takes none, whatever reaches it.
            if (!line->acceptDrops()) {
                event->ignore();
                return true;
            }
            const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            if (data && data->hasText() && refusedLinePaste(line, data->text())) {
                event->ignore();
                return true;
            }
            break;
        }
        case QEvent::ChildPolished:
            // The line's own menu (a date box's too) is made as its child
            // and polished before it shows.
            if (watched == line)
                guardMenu(line, qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void guardMenu(QLineEdit* line, QMenu* menu)
    {
        if (!menu || menu->property("plat_pasteGuard").toBool())
            return;
        menu->setProperty("plat_pasteGuard", true);
        // Its entries are all there by the time it shows.
        QPointer<QLineEdit> target(line);
        guardPasteEntry(target, menu);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [target, menu] { guardPasteEntry(target, menu); });
    }

    // The entry that pastes into line, whatever its caption, pastes through
    // the guard instead.
    static void guardPasteEntry(const QPointer<QLineEdit>& target, QMenu* menu)
    {
        if (!target)
            return;
        for (QAction* a : menu->actions()) {
            // The toolkit connects the entry by name or by member, as its
            // version goes: either is taken off.
            const bool pastes = QObject::disconnect(a, SIGNAL(triggered(bool)), target.data(), SLOT(paste()))
                                || QObject::disconnect(a, &QAction::triggered, target.data(), &QLineEdit::paste);
            if (!pastes)
                continue;
            QObject::connect(a, &QAction::triggered, target.data(), [target] {
                if (target)
                    guardedPaste(target);
            });
        }
    }
};

void installPasteGuard(QObject* watched)
{
    if (!watched || watched->property("plat_pasteGuard").toBool())
        return;
    watched->setProperty("plat_pasteGuard", true);
    watched->installEventFilter(new PasteGuard(watched));
}

} // namespace

bool refusedPaste(QWidget* box, const QString& pasted) { return refusedLinePaste(editLineOf(box), pasted); }

void guardPastes(QWidget* box)
{
    QLineEdit* line = editLineOf(box);
    if (!line)
        return;
    installPasteGuard(line);
    // A combo or a date box hands its keys to its line past the line's own
    // filters.
    if (QWidget* owner = ownerOf(line); owner != line)
        installPasteGuard(owner);
}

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
    if (leavesForValidation(e))
        settleNumber();
    if (!validateOnFocusOut(this, e, [this](bool& c) { plat::raiseEvent(this, [&] { emit Validate(c); }); }))
        plat::raiseEvent(this, [&] { emit LostFocus(); });
}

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
        plat::raise(ErrTextReadOnly, QStringLiteral("La proprietà 'Text' è di sola lettura"));
    setListIndex(i);
}

void ComboBase::setListIndex(int index)
{
    if (index < -1 || index >= count())
        plat::raise(ErrInvalidPropertyValue, QStringLiteral("Valore della proprietà non valido"));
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
        plat::raise(ErrInvalidPropertyValue, QStringLiteral("Valore della proprietà non valido"));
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
    editorMade();
}

void FCombo::editorMade()
{
    // The shade of the combo shows through the box one types in.
    if (QLineEdit* editor = lineEdit()) {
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
        plat::raise(380, QStringLiteral("Valore della proprietà non valido"));
    if (v == value())
        return;
    if (v == 2)
        setTristate(true);
    plat::detail::FromCode raised;
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    plat::raiseEvent(this, [&] { emit Click(); });
    raised.done();
}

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
    if (v == isChecked())
        return;
    if (v) {
        plat::detail::FromCode raised;
        setChecked(true);
        plat::raiseEvent(this, [&] { emit Click(); });
        raised.done();
        return;
    }
    // The selected option of a group cannot be cleared while exclusive.
    setAutoExclusive(false);
    setChecked(false);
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

void Label::setAlignmentCode(int code)
{
    const Qt::Alignment h = code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    plat::raiseEvent(this, [&] { emit Click(); });
}
