// The date and time boxes: typed in parts, read back whole, a calendar to
// pick from, and a period's two boxes followed together.
#include "platform/controls/CommonControls.h"
#include "platform/work/Clock.h"
#include "platform/work/Guard.h"
#include "platform/work/Handlers.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/objects/PropertyErrors.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace plat::detail {

namespace {
// The three parts of a shown date ("dd/MM/yyyy") or two of a time ("HH:mm"):
// where each starts and how long it is.
constexpr int kPartStart[] = {0, 3, 6};
constexpr int kPartLength[] = {2, 2, 4};
} // namespace

TypedWhen::TypedWhen(const QString& mask, QWidget* parent)
    : QLineEdit(parent)
{
    setFont(plat::controlFont());
    // The blank is a space: an empty box shows its separators alone.
    setInputMask(mask + QStringLiteral("; "));
    // Whatever the user does to the text, the value follows it.
    connect(this, &QLineEdit::textChanged, this, [this] { followText(); });
    plat::guardPastes(this);
    setAcceptDrops(false);
}

QString TypedWhen::text() const { return isEmpty() ? QString() : displayText(); }

bool TypedWhen::isEmpty() const { return plat::withoutDigits(displayText()); }

void TypedWhen::setEmpty() { showNone(true); }

void TypedWhen::showUnreadable() { showNone(false); }

void TypedWhen::showNone(bool storedEmpty)
{
    plat::detail::FromCode raised;
    m_keyRefused = false;
    m_storedEmpty = storedEmpty;
    m_stored.reset();
    m_run.reset();
    clear();
    raised.done();
}

QString TypedWhen::fieldCaption() const { return plat::captionOf(this); }

void TypedWhen::keepStored(const std::optional<QString>& stored)
{
    m_stored = stored && !stored->isEmpty() ? stored : std::nullopt;
    m_storedShown = displayText();
}

std::optional<QString> TypedWhen::keptStored() const
{
    return displayText() == m_storedShown ? m_stored : std::nullopt;
}

void TypedWhen::showValue(const QString& shown)
{
    m_keyRefused = false;
    m_storedEmpty = false;
    m_stored.reset();
    m_run.reset();
    if (displayText() == shown)
        return;
    plat::detail::FromCode raised;
    setText(shown);
    // A value set from code shows from its start.
    if (!hasFocus())
        setCursorPosition(0);
    raised.done();
}

QString TypedWhen::partText(int part) const
{
    return displayText().mid(kPartStart[part], kPartLength[part]).trimmed();
}

int TypedWhen::partAt(int position) const
{
    int part = 0;
    while (part < 2 && kPartStart[part + 1] < displayText().size() && position >= kPartStart[part + 1])
        ++part;
    return part;
}

void TypedWhen::selectPart(int part)
{
    setSelection(kPartStart[part], kPartLength[part]);
}

void TypedWhen::refuse(const QString& message, int part) const
{
    QPointer<TypedWhen> self(const_cast<TypedWhen*>(this));
    plat::refuseValue(this, message, [self, part] {
        if (!self || !self->isEnabled() || !self->isVisible())
            return;
        self->setFocus(Qt::OtherFocusReason);
        self->selectPart(part);
    });
}

void TypedWhen::checkNeeded(const QString& form) const
{
    if (!m_required || m_storedEmpty)
        return;
    refuse(plat::requiredMessage(fieldCaption(), form), 0);
}

void TypedWhen::followText()
{
    // Only a value reached is a change: the steps of typing one are not.
    const bool value = readsAsValue();
    const QString now = value ? displayText() : QString();
    if (value || isEmpty()) {
        if (value == m_wasValue && now == m_lastValue)
            return;
        m_wasValue = value;
        m_lastValue = now;
        plat::raiseEvent(this, [&] { emit Change(); });
    }
}

void TypedWhen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: case Qt::Key_Down:
        if (!isReadOnly()) {
            step(partAt(cursorPosition()), event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return: case Qt::Key_Enter:
        // Enter leaves the text as it is, and goes on to the window (its
        // default button).
        plat::raiseEvent(this, [&] { emit Confirmed(); });
        event->ignore();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (typed.size() != 1 || !typed.at(0).isPrint() || command || isReadOnly()) {
        // Any other key (Ctrl+A, an arrow, Backspace) ends a run of typing.
        m_run.reset();
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key is placed where the box shows it, or refused at once: the box
    // never shows other than what was typed. The separators the box takes
    // are typed as the one it shows ("1-3-2026" is 01/03/2026).
    event->accept();
    const QChar key = typed.at(0);
    if (!m_run)
        m_run = Run{displayText(), {}, false};
    // A value of another form being typed (a date in a time box) is
    // refused whole: the box goes back to what it showed before it, and
    // says so once; the rest of it is refused with it.
    if (m_run->refused) {
        QApplication::beep();
        return;
    }
    if (const QString refusal = otherFormRefusal(m_run->keys, key); !refusal.isEmpty()) {
        m_run->refused = true;
        setText(m_run->before);
        selectAll();
        QApplication::beep();
        m_keyRefused = true;
        plat::MsgBox(refusal, plat::vbExclamation, plat::messageTitle());
        return;
    }
    m_run->keys += key;
    const bool separator = separators().contains(key);
    if (!separator && (key < QLatin1Char('0') || key > QLatin1Char('9'))) {
        refuseKey(key);
        return;
    }
    const QChar shownSeparator = separators().at(0);
    const QString before = displayText();
    const int caret = cursorPosition();
    const bool selected = hasSelectedText();
    // A separator typed over every digit the box shows would leave it
    // with no value and nothing said: refused, the box keeping its value.
    if (separator && selected && !plat::withoutDigits(before)
        && plat::withoutDigits(QString(before).remove(selectionStart(), selectedText().size()))) {
        refuseKey(key);
        return;
    }
    // The separator typed where the box shows one already is no loss.
    if (separator && !selected && caret > 0 && before.at(caret - 1) == shownSeparator) {
        m_keyRefused = false;
        return;
    }
    QKeyEvent placed(event->type(), separator ? int(shownSeparator.unicode()) : event->key(), event->modifiers(),
                     separator ? QString(shownSeparator) : typed, event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&placed);
    if (selected || displayText() != before || cursorPosition() != caret)
        m_keyRefused = false;
    else
        refuseKey(key); // a digit past the end, a separator after the last part
}

void TypedWhen::refuseKey(QChar key)
{
    QApplication::beep();
    // One message for keys refused one after another (typed ahead, held down).
    if (std::exchange(m_keyRefused, true))
        return;
    const QString what = key == QLatin1Char(' ') ? QStringLiteral("Lo spazio")
                                                 : QStringLiteral("Il carattere \"%1\"").arg(key);
    plat::MsgBox(QStringLiteral("%1 non trova posto nel campo \"%2\": il campo resta com'era.\nScrivere %3.")
                     .arg(what, fieldCaption(), formAsked()),
                 plat::vbExclamation, plat::messageTitle());
}

void TypedWhen::mousePressEvent(QMouseEvent* event)
{
    m_run.reset();
    QLineEdit::mousePressEvent(event);
    // An empty box is typed from its start, wherever it was clicked.
    if (isEmpty() && event->button() == Qt::LeftButton)
        setCursorPosition(0);
}

void TypedWhen::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Typing that comes back (after the message's window, say) is a new run.
    m_keyRefused = false;
    m_run.reset();
}

void TypedWhen::refuseSpace()
{
    m_keyRefused = false;
    refuseKey(QLatin1Char(' '));
}

} // namespace plat::detail

namespace {

// The text read with separators, else as digits alone.
QRegularExpressionMatch readEither(const QRegularExpression& parts, const QRegularExpression& digits,
                                   const QString& text)
{
    const auto m = parts.match(text);
    return m.hasMatch() ? m : digits.match(text);
}

// "31/02/2026", "31.02.2026", "31-2-2026", "31022026": a whole date, its
// day, month and year; nullopt for anything else.
std::optional<std::array<int, 3>> wholeDate(const QString& text)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{4})\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4})\\s*$"));
    const auto m = readEither(parts, digits, text);
    if (!m.hasMatch())
        return std::nullopt;
    return std::array<int, 3>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

QString shownDate(int day, int month, int year)
{
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

// "21:30", "9.05", "2130": a whole time of day; nullopt otherwise.
std::optional<QTime> wholeTime(const QString& text)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{1,2})[:.](\\d{2})\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{2})(\\d{2})\\s*$"));
    const auto m = readEither(parts, digits, text);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    return t.isValid() ? std::optional(t) : std::nullopt;
}

constexpr int kFirstYear = 1601;

} // namespace

DTPicker::DTPicker(QWidget* parent)
    : TypedWhen(QStringLiteral("99/99/9999"), parent)
{
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("qt_calendar_drop"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setCursor(Qt::ArrowCursor);
    connect(m_drop, &QToolButton::clicked, this, [this] { plat::raiseEvent(this, [&] { showCalendar(); }); });
    showValue(plat::dateText(plat::today()));
}

void DTPicker::resizeEvent(QResizeEvent* event)
{
    TypedWhen::resizeEvent(event);
    // The button as wide as the box is high, inside its frame.
    const int side = qMax(12, height() - 2);
    m_drop->setGeometry(width() - side - 1, 1, side, height() - 2);
    setTextMargins(0, 0, side, 0);
}

void DTPicker::mousePressEvent(QMouseEvent* event)
{
    // The button's place opens the calendar, whoever takes the press.
    if (event->button() == Qt::LeftButton && m_drop->geometry().contains(event->position().toPoint())) {
        showCalendar();
        return;
    }
    TypedWhen::mousePressEvent(event);
}

QString DTPicker::formAsked() const
{
    return plat::dateFormAsked();
}

bool DTPicker::readsAsValue() const
{
    bool ok[3] = {};
    const int day = partText(0).toInt(&ok[0]), month = partText(1).toInt(&ok[1]), year = partText(2).toInt(&ok[2]);
    return ok[0] && ok[1] && ok[2] && partText(2).size() == 4 && year >= kFirstYear && QDate(year, month, day).isValid();
}

bool DTPicker::showsImpossibleDay() const
{
    return !isEmpty() && plat::impossibleDay(displayText().remove(QLatin1Char(' ')));
}

QDate DTPicker::date() const
{
    if (readsAsValue())
        return QDate(partText(2).toInt(), partText(1).toInt(), partText(0).toInt());
    const QString field = fieldCaption();
    if (showsImpossibleDay())
        refuse(plat::impossibleDayMessage(field,
                                          shownDate(partText(0).toInt(), partText(1).toInt(), partText(2).toInt()),
                                          false),
               0);
    refuse(plat::invalidDateMessage(field), 0);
}

QDate DTPicker::dateToStore() const
{
    if (!isEmpty())
        return date();
    checkNeeded(plat::dateFormAsked());
    return {};
}

void DTPicker::setDate(const QDate& date)
{
    if (date.isValid())
        showValue(plat::dateText(date));
}

namespace {
// A date, a date-time, Italian or ISO text as a date; null when it is none.
QDate dateOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    default:
        if (const auto dt = plat::parseDate(value.toString()))
            return dt->date();
        if (const auto iso = plat::parseIsoDate(value.toString()))
            return iso->date();
        return {};
    }
}
} // namespace

void DTPicker::setValue(const QVariant& value)
{
    const QDate d = dateOf(value);
    if (!d.isValid())
        plat::detail::invalidPropertyValue();
    setDate(d);
}

void DTPicker::showStored(const QVariant& stored)
{
    // A stored text is a date only in the stored form, as the engine's
    // date() reads it: what the lists count undated shows no date here.
    QDate d;
    if (stored.typeId() == QMetaType::QString) {
        if (const auto iso = plat::parseIsoDate(stored.toString()))
            d = iso->date();
    } else if (!stored.isNull()) {
        d = dateOf(stored);
    }
    if (stored.isNull() || stored.toString().trimmed().isEmpty()) {
        setEmpty();
    } else if (!d.isValid() || d.year() < kFirstYear) {
        showUnreadable();
        // Kept as it came, to be written back by a save that changes nothing.
        keepStored(stored.toString());
        return;
    } else {
        plat::detail::FromCode raised;
        setDate(d);
        raised.done();
    }
    keepStored(std::nullopt);
}

void DTPicker::step(int part, int by)
{
    QDate d = plat::today();
    if (!isEmpty()) {
        if (!readsAsValue())
            return; // nothing to step from but what the user is typing
        d = QDate(partText(2).toInt(), partText(1).toInt(), partText(0).toInt());
        d = part == 0 ? d.addDays(by) : part == 1 ? d.addMonths(by) : d.addYears(by);
    }
    if (d.year() < kFirstYear || d.year() > 9999)
        return;
    setText(plat::dateText(d));
    selectPart(part);
}

DTPicker::Taken DTPicker::takePaste(const QString& pasted)
{
    const auto whole = wholeDate(pasted);
    if (!whole) {
        // Past the box's length, or with what no date has, it is refused
        // naming the field; digits and separators go to the mask.
        static const QRegularExpression datePart(QStringLiteral("^[\\d/.\\-]*$"));
        const qsizetype resulting = displayText().size() - selectedText().size() + pasted.size();
        if (pasted.size() > displayText().size()) {
            plat::refusedLongPaste(this, fieldCaption(), int(displayText().size()), resulting);
            return Refused;
        }
        // A space has no place in a date, pasted as typed.
        if (pasted.contains(QLatin1Char(' '))) {
            refuseSpace();
            return Refused;
        }
        if (!datePart.match(pasted).hasMatch()) {
            plat::refusedPasteForm(this, formExample());
            return Refused;
        }
        // Part of a date, its separators as the box shows them, as typed.
        insert(QString(pasted).replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/')));
        return Done;
    }
    const auto [day, month, year] = *whole;
    const QString shown = shownDate(day, month, year);
    if (!QDate(year, month, day).isValid() || year < kFirstYear) {
        // A day its month lacks is refused naming the field; so is what
        // no calendar has (a 13th month, a day 0).
        plat::MsgBox(plat::impossibleDay(shown)
                         ? plat::impossibleDayMessage(fieldCaption(), shown, true)
                         : QStringLiteral("La data incollata \"%1\" non esiste. Il campo \"%2\" resta com'era.\n"
                                          "Incollare o scrivere una data del calendario nella forma 14/12/2026.")
                               .arg(pasted.trimmed(), fieldCaption()),
                     plat::vbExclamation, plat::messageTitle());
        return Refused;
    }
    // The whole date over the whole text, wherever the caret was.
    selectAll();
    insert(shown);
    return Done;
}

QString DTPicker::formExample() const
{
    return readsAsValue() ? displayText() : QStringLiteral("14/12/2026");
}

QCalendarWidget* DTPicker::calendarWidget() const
{
    if (m_calendar)
        return m_calendar;
    auto* self = const_cast<DTPicker*>(this);
    m_popup = new QFrame(self, Qt::Popup);
    static_cast<QFrame*>(m_popup)->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setFont(font());
    m_calendar->setGridVisible(true);
    m_calendar->setMinimumDate(QDate(kFirstYear, 1, 1));
    m_calendar->setMaximumDate(QDate(9999, 12, 31));
    layout->addWidget(m_calendar);
    // A day picked is the box's new text, as if typed.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(m_calendar, signal, self, [self](const QDate& d) { self->picked(d); });
    return m_calendar;
}

void DTPicker::showCalendar()
{
    if (!isEnabled())
        return;
    QCalendarWidget* calendar = calendarWidget();
    // The calendar opens on the date shown; on this month when the box
    // shows none (or one still being typed, or a day its month lacks).
    const QDate shown = readsAsValue() ? QDate(partText(2).toInt(), partText(1).toInt(), partText(0).toInt())
                                       : plat::today();
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DTPicker::picked(const QDate& d)
{
    if (m_popup)
        m_popup->hide();
    // A locked box's calendar shows its date and picks none.
    if (!d.isValid() || isReadOnly())
        return;
    // The focus back first: a refusal of what the pick sets off puts it
    // where the message says.
    setFocus(Qt::PopupFocusReason);
    selectAll();
    insert(plat::dateText(d));
    // A day picked is a date chosen, as Enter confirms one typed.
    plat::raiseEvent(this, [&] { emit Confirmed(); });
}

DTTimePicker::DTTimePicker(QWidget* parent)
    : TypedWhen(QStringLiteral("99:99"), parent)
{
    showValue(QStringLiteral("00:00"));
}

bool DTTimePicker::readsAsValue() const
{
    return wholeTime(displayText().remove(QLatin1Char(' '))).has_value() && partText(0).size() >= 1
        && partText(1).size() == 2;
}

QTime DTTimePicker::time() const
{
    if (readsAsValue())
        return QTime(partText(0).toInt(), partText(1).toInt());
    refuse(QStringLiteral("L'ora inserita non è valida.\nScrivere nel campo \"%1\" un'ora del giorno nella forma 21:30 "
                          "(ore:minuti).")
               .arg(fieldCaption()),
           0);
}

QTime DTTimePicker::timeToStore() const
{
    if (!isEmpty())
        return time();
    checkNeeded(QStringLiteral("un'ora del giorno nella forma 21:30 (ore:minuti)"));
    return {};
}

void DTTimePicker::setTime(const QTime& time)
{
    if (time.isValid())
        showValue(time.toString(QStringLiteral("HH:mm")));
}

namespace {
// A time, a date-time or its text ("21:00", "05/03/2026 21:00", an ISO
// date-time) as a time of day; null when it is none.
QTime timeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QTime: return value.toTime();
    case QMetaType::QDateTime: return value.toDateTime().time();
    default: {
        const QString text = value.toString().trimmed();
        if (const auto iso = plat::parseIsoDate(text))
            return iso->time();
        if (const auto dt = plat::parseDate(text))
            return dt->time();
        QTime t;
        for (const char* format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "HH.mm", "H.mm"})
            if ((t = QTime::fromString(text, QLatin1String(format))).isValid())
                break;
        return t;
    }
    }
}
} // namespace

void DTTimePicker::setValue(const QVariant& value)
{
    const QTime t = timeOf(value);
    if (!t.isValid())
        plat::detail::invalidPropertyValue();
    setTime(t);
}

void DTTimePicker::showStored(const QVariant& stored)
{
    const QTime t = stored.isNull() ? QTime() : timeOf(stored);
    if (stored.isNull() || stored.toString().trimmed().isEmpty()) {
        setEmpty();
        keepStored(std::nullopt);
    } else if (!t.isValid()) {
        showUnreadable();
        // Kept as it came, to be written back by a save that changes nothing.
        keepStored(stored.toString());
    } else {
        plat::detail::FromCode raised;
        setTime(t);
        raised.done();
        // The day it was stored with, which the box does not show, in the
        // stored form: a time alone, or its day (at midnight the day alone).
        const QString text = stored.toString().trimmed();
        std::optional<QDateTime> at = plat::parseIsoDate(text);
        if (!at)
            at = plat::parseDate(text);
        const QDate day = at ? at->date() : QDate();
        keepStored(!day.isValid()       ? t.toString(QStringLiteral("HH:mm:ss"))
                   : t == QTime(0, 0) ? day.toString(Qt::ISODate)
                                      : day.toString(Qt::ISODate) + t.toString(QStringLiteral(" HH:mm:ss")));
    }
}

void DTTimePicker::step(int part, int by)
{
    QTime t(0, 0);
    if (!isEmpty()) {
        if (!readsAsValue())
            return;
        t = QTime(partText(0).toInt(), partText(1).toInt()).addSecs(part == 0 ? 3600 * by : 60 * by);
    }
    setText(t.toString(QStringLiteral("HH:mm")));
    selectPart(part);
}

QString DTTimePicker::otherFormRefusal(const QString& typed, QChar key) const
{
    // What no time of day has, however a date is written: a date's own
    // separator after a number ("15/", "2026-"), a separator after a
    // year ("2026."), a second separator after a day and month ("15.03."),
    // or more digits than hours and minutes hold ("15032026", "15.032").
    // A time typed with ":" is a time: a key after it is only a key.
    static const QRegularExpression number(QStringLiteral("^\\d{1,4}$"));
    static const QRegularExpression year(QStringLiteral("^\\d{3,4}$"));
    static const QRegularExpression dayAndMonth(QStringLiteral("^\\d{1,2}[./\\-]\\d{1,2}$"));
    static const QRegularExpression full(QStringLiteral("^(?:\\d{4}|\\d{1,2}[./\\-]\\d{2})$"));
    const bool dateSeparator = key == QLatin1Char('/') || key == QLatin1Char('-');
    const bool separator = dateSeparator || key == QLatin1Char(':') || key == QLatin1Char('.');
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool date = (dateSeparator && number.match(typed).hasMatch())
        || (separator && (year.match(typed).hasMatch() || dayAndMonth.match(typed).hasMatch()))
        || (digit && full.match(typed).hasMatch());
    if (!date)
        return {};
    return QStringLiteral("Il campo \"%1\" accetta un'ora, non una data: il campo resta com'era.\n"
                          "Scrivere un'ora del giorno nella forma hh:mm (ore:minuti), per esempio 21:30.")
        .arg(fieldCaption());
}

DTTimePicker::Taken DTTimePicker::takePaste(const QString& pasted)
{
    if (const auto t = wholeTime(pasted)) {
        selectAll();
        insert(t->toString(QStringLiteral("HH:mm")));
        return Done;
    }
    // A date, a word, anything but a time of day: said as a time.
    plat::MsgBox(QStringLiteral("Il testo incollato \"%1\" non è un'ora: il campo \"%2\" resta com'era.\n"
                                "Incollare o scrivere un'ora del giorno nella forma 21:30 (ore:minuti).")
                     .arg(pasted.trimmed().left(40), fieldCaption()),
                 plat::vbExclamation, plat::messageTitle());
    return Refused;
}

void plat::emptyDateBoxes(QWidget* form)
{
    if (!form)
        return;
    for (auto* box : form->findChildren<plat::detail::TypedWhen*>())
        box->setEmpty();
}

void plat::followPeriod(QObject* context, const QList<DTPicker*>& boxes, std::function<void()> read)
{
    // The period last read, as its boxes showed it: a date typed and then
    // confirmed is one reading, not two.
    auto last = std::make_shared<QStringList>();
    const auto shown = [boxes] {
        QStringList texts;
        for (const DTPicker* b : boxes)
            texts << b->text();
        return texts;
    };
    const auto whole = [boxes] {
        return std::all_of(boxes.cbegin(), boxes.cend(), [](const DTPicker* b) { return b->showsValue(); });
    };
    for (DTPicker* box : boxes) {
        plat::on(box, &DTPicker::Change, context, [=] {
            if (whole() && shown() != *last) {
                *last = shown();
                read();
            }
        });
        // What does not read is said here, every time.
        plat::on(box, &DTPicker::Confirmed, context, [=] {
            if (!whole() || shown() != *last) {
                *last = shown();
                read();
            }
        });
    }
}
