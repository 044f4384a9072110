#include "platform/CommonControls.h"

#include "platform/Controls.h"
#include "platform/Italian.h"
#include "platform/RuntimeError.h"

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
            emit Click();
    });
    // A click on the tab already selected is a click too.
    connect(this, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == currentIndex())
            emit Click();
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
    emit Click();
}

void TabStrip::showPages()
{
    for (const auto& [index, page] : std::as_const(m_pages))
        if (page)
            page->setVisible(index == currentIndex() + 1);
}

// ---- Date picker -------------------------------------------------------------------

DTPicker::DTPicker(QWidget* parent)
    : QDateEdit(parent)
{
    setFont(plat::controlFont());
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1601, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, &DTPicker::Change);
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
    setDate(d);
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
    connect(this, &QLineEdit::textChanged, this, &MaskEdBox::Change);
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
        return;
    }
    // The text is taken as shown: its typed positions fill the mask.
    QString typed;
    for (int i = 0; i < text.size() && i < m_slots.size(); ++i)
        if (m_slots[i])
            typed += text[i] == m_prompt.at(0) ? QLatin1Char(' ') : text[i];
    setText(typed);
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

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setFont(plat::controlFont());
    setTextVisible(false);
}
