// The masked edit box: typed into a mask, shown in a format.
#include "platform/controls/CommonControls.h"
#include "platform/work/Guard.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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
