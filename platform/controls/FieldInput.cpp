// What every box does with input: Validate when the focus leaves it, the
// caption it is known by, and the pastes it refuses.
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <climits>

namespace plat {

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

} // namespace plat
