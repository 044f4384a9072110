#include "platform/CommonControls.h"
#include "platform/Clock.h"
#include "platform/Guard.h"

#include "platform/Controls.h"
#include "platform/Italian.h"
#include "platform/RuntimeError.h"

#include "platform/MessageTitle.h"
#include "platform/MsgBox.h"
#include "platform/Numbers.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
enum { ErrInvalidPropertyValue = 380 };
[[noreturn]] void invalidValue()
{
    plat::raise(ErrInvalidPropertyValue, QStringLiteral("Valore della proprietà non valido"));
}
} // namespace

// ---- Tab strip -------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent)
    : QTabBar(parent)
{
    setFont(plat::controlFont());
    setDrawBase(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this](int) {
        showPages();
        if (!m_fromCode)
            plat::raiseEvent(this, [&] { emit Click(); });
    });
    // A click on the tab already selected is a click too.
    connect(this, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == currentIndex())
            plat::raiseEvent(this, [&] { emit Click(); });
    });
}

int TabStrip::AddTab(const QString& caption)
{
    m_fromCode = true;
    const int i = addTab(caption);
    m_fromCode = false;
    showPages();
    return i + 1;
}

void TabStrip::Clear()
{
    m_fromCode = true;
    while (count() > 0)
        removeTab(0);
    m_fromCode = false;
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    // The strip draws its tabs along the top and its base line along the
    // bottom, nothing between: a change on a page over it (a list's rows)
    // does not draw it again.
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    QRect top;
    for (int i = 0; i < count(); ++i)
        top |= tabRect(i);
    top.setLeft(0);
    top.setRight(width() - 1);
    top.setBottom(top.bottom() + overlap + 1);
    const QRect bottom(0, height() - overlap - 2, width(), overlap + 2);
    if (!event->region().intersects(top) && !event->region().intersects(bottom))
        return;
    QTabBar::paintEvent(event);
}

void TabStrip::attachPage(int index, QWidget* page)
{
    m_pages.append({index, page});
    showPages();
}

void TabStrip::selectTab(int index)
{
    if (index < 1 || index > count())
        invalidValue();
    m_fromCode = true;
    setCurrentIndex(index - 1);
    m_fromCode = false;
    showPages();
    plat::raiseEvent(this, [&] { emit Click(); });
}

void TabStrip::showPages()
{
    for (const auto& [index, page] : std::as_const(m_pages))
        if (page)
            page->setVisible(index == currentIndex() + 1);
}

// ---- Date picker -------------------------------------------------------------------

namespace plat::detail {

BlankValue::BlankValue(QDateTimeEdit* box, std::function<QDateTime()> start)
    : QObject(box), m_box(box), m_start(std::move(start))
{
    // A value the user steps to or picks ends the blank.
    connect(box, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_showing)
            leave();
    });
    box->installEventFilter(this);
}

void BlankValue::show()
{
    m_showing = true;
    m_on = true;
    m_box->setSpecialValueText(QStringLiteral(" "));
    m_box->setDateTime(m_box->minimumDateTime());
    m_showing = false;
}

void BlankValue::leave()
{
    if (!m_on)
        return;
    m_on = false;
    m_box->setSpecialValueText(QString());
}

void BlankValue::startTyping()
{
    leave();
    m_box->setDateTime(m_start());
    m_box->setSelectedSection(m_box->sectionAt(0));
}

bool BlankValue::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys and the wheel matter: other events reach the filter while the
    // box is being destroyed, when it is no spin box any more.
    const QEvent::Type type = event->type();
    if (!m_on || watched != m_box || (type != QEvent::KeyPress && type != QEvent::Wheel) || m_box->isReadOnly())
        return false;
    switch (type) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A paste replaces the whole value, as it would a shown one; one
        // refused leaves the box empty.
        if (key->matches(QKeySequence::Paste)) {
            m_box->selectAll();
            if (plat::refusedPaste(m_box, QGuiApplication::clipboard()->text()))
                return true;
            startTyping();
            m_box->selectAll();
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            // The first step shows the starting value itself.
            startTyping();
            return true;
        case Qt::Key_Backspace: case Qt::Key_Delete:
            return true; // nothing to delete
        default:
            break;
        }
        if (!key->text().isEmpty() && key->text()[0].isDigit())
            startTyping();
        else if (!key->text().isEmpty() && key->text()[0].isPrint())
            return true; // no section to type into yet
        return false;
    }
    case QEvent::Wheel:
        startTyping();
        return true;
    default:
        return false;
    }
}

} // namespace plat::detail

DTPicker::DTPicker(QWidget* parent)
    : QDateEdit(parent)
{
    setFont(plat::controlFont());
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1601, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    QDateEdit::setDate(plat::today());
    connect(this, &QDateEdit::dateChanged, this, [this] { plat::raiseEvent(this, [&] { emit Change(); }); });
    // A pasted text that is no date is refused naming the field.
    plat::guardPastes(this);
    m_blank = new plat::detail::BlankValue(this, [] { return QDateTime(plat::today(), QTime(0, 0)); });
}

void DTPicker::setDate(const QDate& date)
{
    m_blank->leave();
    QDateEdit::setDate(date);
}

bool DTPicker::showsImpossibleDay() const { return !isEmpty() && plat::impossibleDay(lineEdit()->text()); }

QValidator::State DTPicker::validate(QString& input, int& pos) const
{
    // The toolkit would make the day its month's last: the text stays as
    // typed, a date still to be corrected.
    if (plat::impossibleDay(input))
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DTPicker::fixup(QString& input) const
{
    if (!plat::impossibleDay(input))
        QDateEdit::fixup(input);
}

QString DTPicker::impossibleDayMessage() const
{
    return plat::impossibleDayMessage(plat::captionOf(this), lineEdit()->text(), false);
}

void DTPicker::backToDay() const
{
    QPointer<DTPicker> self(const_cast<DTPicker*>(this));
    QTimer::singleShot(0, self, [self] {
        if (!self)
            return;
        self->setFocus(Qt::OtherFocusReason);
        // Selected back to front, as the toolkit selects a section: the
        // caret at its start keeps the section where it is.
        const int dayEnd = int(self->lineEdit()->text().indexOf(QLatin1Char('/')));
        self->lineEdit()->setSelection(dayEnd, -dayEnd);
    });
}

QDate DTPicker::date() const
{
    if (showsImpossibleDay()) {
        const QString message = m_told ? QString() : impossibleDayMessage();
        backToDay();
        plat::raise(plat::ErrRefused, message);
    }
    return QDateEdit::date();
}

void DTPicker::keyPressEvent(QKeyEvent* event)
{
    m_told = false;
    // Enter would put back the last date taken, and press the default
    // button with it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && showsImpossibleDay()) {
        event->accept();
        plat::raiseEvent(this, [&] {
            plat::MsgBox(impossibleDayMessage(), plat::vbExclamation, plat::messageTitle());
        });
        backToDay();
        return;
    }
    QDateEdit::keyPressEvent(event);
    // A full day or month moves on to the next section, as the toolkit
    // does only once the text is a date: the year may still make it one
    // (29/02 typed before 2028).
    const QString text = lineEdit()->text();
    const int at = lineEdit()->cursorPosition();
    if (!event->text().isEmpty() && event->text()[0].isDigit() && !lineEdit()->hasSelectedText()
        && at < text.size() && text[at] == QLatin1Char('/') && plat::impossibleDay(text)) {
        const qsizetype next = text.indexOf(QLatin1Char('/'), at + 1);
        const int end = int(next < 0 ? text.size() : next);
        lineEdit()->setSelection(end, -(end - at - 1));
    }
}

void DTPicker::focusInEvent(QFocusEvent* event)
{
    // Back by the user's own move, the box is left anew; brought back after
    // a refusal (or with its window), what was said still holds.
    const Qt::FocusReason why = event->reason();
    if (why == Qt::MouseFocusReason || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason
        || why == Qt::ShortcutFocusReason)
        m_told = false;
    // The date box would show its last date again: a day still to be
    // corrected stays shown, the focus taken as any spin box takes it.
    if (showsImpossibleDay())
        QAbstractSpinBox::focusInEvent(event);
    else
        QDateEdit::focusInEvent(event);
}

void DTPicker::focusOutEvent(QFocusEvent* event)
{
    if (!showsImpossibleDay()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The toolkit would put back the last date it took: the typed text
    // stays for correction, and a move to another control is refused.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
    if (!plat::leavesForValidation(event))
        return;
    m_told = true;
    plat::raiseEvent(this, [&] { plat::MsgBox(impossibleDayMessage(), plat::vbExclamation, plat::messageTitle()); });
    backToDay();
}

void DTPicker::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    // An empty picker's calendar opens on this month, not its range's first.
    if (isEmpty() && calendarWidget()->isVisible())
        calendarWidget()->setCurrentPage(plat::today().year(), plat::today().month());
}

void DTPicker::setValue(const QVariant& value)
{
    QDate d;
    switch (value.typeId()) {
    case QMetaType::QDate: d = value.toDate(); break;
    case QMetaType::QDateTime: d = value.toDateTime().date(); break;
    default:
        if (const auto dt = plat::parseDate(value.toString()))
            d = dt->date();
        else if (const auto iso = plat::parseIsoDate(value.toString()))
            d = iso->date();
        break;
    }
    if (!d.isValid())
        invalidValue();
    plat::detail::FromCode raised;
    setDate(d); // raises Change through the toolkit
    raised.done();
}

DTTimePicker::DTTimePicker(QWidget* parent)
    : QTimeEdit(parent)
{
    setFont(plat::controlFont());
    setDisplayFormat(QStringLiteral("HH:mm"));
    QTimeEdit::setTime(QTime(0, 0));
    connect(this, &QTimeEdit::timeChanged, this, &DTTimePicker::Change);
    plat::guardPastes(this);
    m_blank = new plat::detail::BlankValue(this, [] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
}

void DTTimePicker::setTime(const QTime& time)
{
    m_blank->leave();
    QTimeEdit::setTime(time);
}

void DTTimePicker::setValue(const QVariant& value)
{
    QTime t;
    switch (value.typeId()) {
    case QMetaType::QTime: t = value.toTime(); break;
    case QMetaType::QDateTime: t = value.toDateTime().time(); break;
    default: {
        const QString text = value.toString().trimmed();
        if (const auto iso = plat::parseIsoDate(text))
            t = iso->time();
        else if (const auto dt = plat::parseDate(text))
            t = dt->time();
        else
            for (const char* format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "HH.mm", "H.mm"})
                if ((t = QTime::fromString(text, QLatin1String(format))).isValid())
                    break;
        break;
    }
    }
    if (!t.isValid())
        invalidValue();
    setTime(t);
}

// ---- Masked edit -------------------------------------------------------------------

namespace {
// The original's placeholder -> Qt's optional placeholder of the same kind.
QChar qtPlaceholder(QChar c)
{
    switch (c.unicode()) {
    case '#': case '9': return QLatin1Char('0');
    case '?': return QLatin1Char('a');
    case 'A': case 'a': return QLatin1Char('n');
    case '&': case 'C': return QLatin1Char('x');
    default: return QChar();
    }
}
bool qtSpecial(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c); }

// Walks a mask: for each shown position, whether it is typed and what it
// shows as a literal.
template <typename F>
void walkMask(const QString& mask, F&& each)
{
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('>') || c == QLatin1Char('<'))
            each(c, false, true);
        else if (c == QLatin1Char('\\') && i + 1 < mask.size())
            each(mask[++i], false, false);
        else if (!qtPlaceholder(c).isNull())
            each(c, true, false);
        else
            each(c, false, false);
    }
}
} // namespace

MaskEdBox::MaskEdBox(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(plat::controlFont());
    connect(this, &QLineEdit::textChanged, this, [this] { plat::raiseEvent(this, [&] { emit Change(); }); });
    // A paste its MaxLength or its mask would cut is refused.
    plat::guardPastes(this);
}

QString MaskEdBox::qtMask(const QString& mask, QChar prompt)
{
    if (mask.isEmpty())
        return {};
    QString out;
    walkMask(mask, [&](QChar c, bool typed, bool caseSwitch) {
        if (caseSwitch)
            out += c;
        else if (typed)
            out += qtPlaceholder(c);
        else
            out += qtSpecial(c) ? QString(QLatin1Char('\\')) + c : QString(c);
    });
    return out + QLatin1Char(';') + prompt;
}

void MaskEdBox::setMask(const QString& mask)
{
    m_mask = mask;
    m_slots.clear();
    walkMask(mask, [&](QChar, bool typed, bool caseSwitch) {
        if (!caseSwitch)
            m_slots.append(typed);
    });
    setInputMask(qtMask(mask, m_prompt.isEmpty() ? QLatin1Char('_') : m_prompt[0]));
}

void MaskEdBox::setPromptChar(const QString& c)
{
    m_prompt = c.left(1);
    setMask(m_mask);
}

QString MaskEdBox::maskedText() const { return m_mask.isEmpty() ? text() : displayText(); }

void MaskEdBox::setMaskedText(const QString& text)
{
    if (m_mask.isEmpty()) {
        setText(text);
    } else {
        // The text is taken as shown: its typed positions fill the mask.
        QString typed;
        for (int i = 0; i < text.size() && i < m_slots.size(); ++i)
            if (m_slots[i])
                typed += text[i] == m_prompt.at(0) ? QLatin1Char(' ') : text[i];
        setText(typed);
    }
    // A text set from code shows its start, not its end; one the user is
    // typing in keeps the caret where the typing goes on.
    if (!hasFocus())
        setCursorPosition(0);
}

QString MaskEdBox::clipText() const
{
    if (m_mask.isEmpty())
        return text();
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < shown.size() && i < m_slots.size(); ++i)
        if (m_slots[i] && shown[i] != m_prompt.at(0))
            out += shown[i];
    return out;
}

void MaskEdBox::setFormat(const QString& format)
{
    m_format = format;
    update();
}

QString MaskEdBox::applyFormat(double value, const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    const bool negative = value < 0 && sections.size() > 1;
    const QString section = negative ? sections.at(1) : sections.at(0);
    // The number pattern is the first run of digit places; the rest is literal.
    static const QString places = QStringLiteral("#0,.");
    int from = 0;
    while (from < section.size() && !places.contains(section[from]))
        ++from;
    int to = from;
    while (to < section.size() && places.contains(section[to]))
        ++to;
    if (from == to)
        return section;
    const QString number = plat::formatNumber(negative ? -value : value, section.mid(from, to - from));
    return section.left(from) + number + section.mid(to);
}

QString MaskEdBox::formattedText() const
{
    if (m_format.isEmpty() || !m_mask.isEmpty())
        return maskedText();
    const auto value = plat::parseNumber(text());
    return value ? applyFormat(*value, m_format) : text();
}

void MaskEdBox::paintEvent(QPaintEvent* event)
{
    if (m_format.isEmpty() || !m_mask.isEmpty() || hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(2, 0, -2, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(contents, int(alignment() | Qt::AlignVCenter), formattedText());
}

void MaskEdBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void MaskEdBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
    plat::validateOnFocusOut(this, event, [this](bool& c) {
        // A masked date is never bent either: a day its month lacks stays
        // for correction.
        if (plat::impossibleDay(displayText())) {
            plat::MsgBox(plat::impossibleDayMessage(plat::captionOf(this), displayText(), false), plat::vbExclamation,
                         plat::messageTitle());
            c = true;
            return;
        }
        plat::raiseEvent(this, [&] { emit Validate(c); });
    });
}

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setFont(plat::controlFont());
    setTextVisible(false);
}
