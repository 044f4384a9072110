/*
 * Builds the property grid control and supplies the text and colour conversions that the row and
 * storage code rely on. The constructor creates the child widgets, seeds the cell pools with row 0
 * and connects the group list, the two small buttons and the yes/no list to member actions. Those
 * signals pass through userAction, which holds the control alive and ends an action that throws a
 * standard exception. Values are stored as text, so the conversions here decide which stored texts
 * can be read back.
 */
#include "propgrid/Shared.h"

#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace quadrel {

using namespace detail;

namespace detail {

QString yesText() { return QStringLiteral("Sì"); }
QString noText() { return QStringLiteral("No"); }

namespace {
// The stored form, kept apart from the texts shown: boolText writes these two and readBool has to
// accept them.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");
} // namespace

QString boolText(bool v) { return v ? TrueText : FalseText; }

// Numbers read as the runtime read them: not 0 is true.
bool readBool(const QString& text)
{
    // The two words are tried first, in any letter case, then a number: " true " gives true, "0"
    // false and "-1" true.
    const QString t = text.trimmed();
    if (t.compare(TrueText, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(FalseText, Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = plat::parseNumber(t))
        return *n != 0.0;
    // Has to leave by exception, since no value is returned after it.
    plat::raise(plat::ErrTypeMismatch);
}

quint8 readByte(const QString& text)
{
    // Rounding comes before the range check: 255.4 becomes 255 and passes, while 255.5 goes to the
    // even 256 and overflows.
    const double r = plat::roundHalfEven(plat::CDbl(text));
    if (r < 0.0 || r > 255.0)
        plat::raise(plat::ErrOverflow);
    return static_cast<quint8>(r);
}

QColor fromWinColor(qint32 value)
{
    // Unsigned, so the shifts work on plain bits. 0xFF8040 gives red 64, green 128 and blue 255;
    // the top byte is ignored.
    const auto v = static_cast<quint32>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 toWinColor(const QColor& c)
{
    // The inverse of fromWinColor: (64, 128, 255) gives 0xFF8040. Alpha is dropped.
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

} // namespace detail

namespace {

// The background a control shows; what cannot be read counts as black.
QColor backgroundOf(const QWidget* w)
{
    if (!w)
        return QColor(Qt::black);
    return w->palette().color(w->backgroundRole());
}

void registerTypes()
{
    // Makes the records known to Qt's type system by name at run time. Each new control repeats
    // this, which Qt allows.
    qRegisterMetaType<FontType>();
    qRegisterMetaType<StringItem>();
    qRegisterMetaType<BooleanItem>();
    qRegisterMetaType<FontItem>();
    qRegisterMetaType<Group>();
    qRegisterMetaType<ValueList>();
    qRegisterMetaType<Item>();
    qRegisterMetaType<ItemType>();
}

} // namespace

QColor LightenColor(const QColor& color, int strength)
{
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const int m = std::max({c.red(), c.green(), c.blue()});
    const double s = strength;
    auto channel = [&](int v) {
        // For (100, 50, 0) and strength 40, M is 100 and the result is (140, 130, 120): the darker
        // a channel, the more it gains. The clamp also keeps a negative strength from going below
        // 0.
        const double r = plat::roundHalfEven(v + s + (m - v) * s / 50.0);
        return int(std::clamp(r, 0.0, 255.0));
    };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

// ---- The control ---------------------------------------------------------------

Quadrel::Quadrel(QWidget* parent)
    : QuadrelEvents(parent)
{
    registerTypes();
    setObjectName(QStringLiteral("Quadrel"));
    setFont(plat::controlFont());

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setBackgroundRole(QPalette::Button);
    m_picture1->setAutoFillBackground(true);

    m_pobject = new QComboBox(m_picture1);
    m_pobject->setObjectName(QStringLiteral("PObject"));
    m_pobject->setEditable(false);
    m_pobject->setGeometry(0, 0, width(), GroupListHeight);
    // Qt emits activated for a user's choice, not for setCurrentIndex, so code that sets the index
    // calls groupChange itself.
    connect(m_pobject, &QComboBox::activated, this,
            [this](int) { userAction("group change", &Quadrel::groupChange); });

    m_picture2 = new RowArea(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    // Its design background is the application-workspace colour.
    m_picture2->setBackgroundRole(QPalette::Dark);
    // Read after setBackgroundRole, because backgroundOf looks the colour up by the widget's role.
    m_picture2->background = LightenColor(backgroundOf(m_picture2), 80);

    m_rowBackColor = LightenColor(backgroundOf(m_picture1), 40);
    // Row 0 is the pattern AddRow copies, so the pools never drop below one entry. Its value cell
    // has width 0 until layoutRows sets it.
    m_names.push_back({{}, QRect(0, 0, NameWidth, CellHeight), false, m_rowBackColor});
    m_values.push_back({{}, QRect(ValueLeft, 0, 0, CellHeight), false, {}});

    m_valuePad = new QLineEdit(m_picture2);
    m_valuePad->setObjectName(QStringLiteral("ValuePad"));
    m_valuePad->setFrame(false);
    m_valuePad->setMaxLength(PadMaxLength);
    // A paste its limit would cut is refused, naming the property.
    plat::guardPastes(m_valuePad);
    m_valuePad->setTextMargins(0, 0, 0, 0);
    m_valuePad->hide();
    m_valuePad->installEventFilter(this);

    auto smallButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, m_picture2);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->resize(SmallButton, SmallButton);
        b->hide();
        return b;
    };
    m_btnCombo = smallButton("BtnCombo", QStringLiteral("<"));
    m_btnFont = smallButton("BtnFont", QStringLiteral("..."));
    connect(m_btnCombo, &QPushButton::clicked, this, [this] { userAction("list", &Quadrel::openList); });
    connect(m_btnFont, &QPushButton::clicked, this, [this] { userAction("font", &Quadrel::fontCommit); });

    m_list1 = new QListWidget(m_picture2);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->addItems({yesText(), noText()});
    // Both entries fit in its 28 pixels, inside a 1-pixel border.
    m_list1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list1->setLineWidth(1);
    // Each entry is (28 - 2) / 2 = 13 pixels high.
    for (int i = 0; i < m_list1->count(); ++i)
        m_list1->item(i)->setSizeHint(QSize(0, (ListHeight - 2) / 2));
    m_list1->setUniformItemSizes(true);
    m_list1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Just the height counts here; placeEditors gives the list the width of its cell.
    m_list1->resize(m_list1->width(), ListHeight);
    m_list1->hide();
    m_list1->installEventFilter(this);
    // Mouse events of a list arrive at its viewport, so the filter on the list alone would miss
    // them.
    m_list1->viewport()->installEventFilter(this);
    // This signal also fires when code changes the current row, not just for a user's click.
    connect(m_list1, &QListWidget::currentRowChanged, this,
            [this](int) { userAction("list selection", &Quadrel::listSelection); });

    resize(sizeHint());
    // Qt holds back the resize event of a widget not yet shown, so the first layout is run by
    // hand.
    layoutRows();
}

// The raw widget pointers need no delete: Qt destroys the children together with their parent.
Quadrel::~Quadrel() = default;

void Quadrel::userAction(const char* what, void (Quadrel::*action)())
{
    // The font dialog is modal: the grid stays whole until the action
    // returns, whatever closes its window meanwhile.
    const plat::KeepAlive hold(this);
    try {
        (this->*action)();
    } catch (const std::exception& e) {
        // The host sees no message: the action just ends here.
        qWarning("Quadrel: %s stopped: %s", what, e.what());
    }
}

} // namespace quadrel

BRONTESA_EXPORT_CLASSES(plat::exportClass<quadrel::Quadrel>("Quadrel"))
