/*
 * Checks what a form's boxes hold, as numbers or dates, and on failure shows a message and returns
 * an empty result or false. The number checks meet in checked(), the date checks in
 * checkDateText(). The focus moves to an enabled box only after the message call returns.
 */
#include "platform/controls/FieldChecks.h"

#include "platform/dialogs/MsgBox.h"

#include <QVariant>
#include <QWidget>

namespace plat {

namespace {

QString textOf(const QWidget* box)
{
    // Property names are case-sensitive: "text", the one QLineEdit declares, is asked only when
    // "Text" gives nothing valid. A box with neither reads as an empty string.
    QVariant v = box->property("Text");
    if (!v.isValid())
        v = box->property("text");
    return v.toString();
}

void refuse(const QString& message, const QString& title, QWidget* focus)
{
    MsgBox(message, vbCritical, title);
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

std::optional<NumberReading> checked(const QString& text, const QString& field, const NumberRule& rule,
                                     const QString& title, bool required, QWidget* focus)
{
    NumberReading r = readNumber(text, field, rule);
    // An empty reading that passed the rule fails only if required; otherwise it is returned with
    // empty set, so callers must test that before using the number.
    if (r.ok && r.empty && required) {
        r.ok = false;
        r.message = QStringLiteral("Inserire un valore nel campo \"%1\".").arg(field);
    }
    if (!r.ok) {
        refuse(r.message, title, focus);
        return std::nullopt;
    }
    return r;
}

} // namespace

std::optional<NumberReading> checkNumberText(const QString& text, const QString& field, const NumberRule& rule,
                                             const QString& title, bool required)
{
    return checked(text, field, rule, title, required, nullptr);
}

std::optional<NumberReading> checkNumber(QWidget* box, const QString& field, const NumberRule& rule,
                                         const QString& title, bool required)
{
    return checked(textOf(box), field, rule, title, required, box);
}

bool checkNumbers(QWidget* root, std::initializer_list<NumberField> fields, const QString& title)
{
    // The first failure ends the loop, so later fields go unchecked. A control not found under
    // root is skipped and counts as passed.
    for (const NumberField& f : fields) {
        auto* box = root->findChild<QWidget*>(QLatin1String(f.control));
        if (box && !checkNumber(box, QString::fromUtf8(f.field), f.rule, title))
            return false;
    }
    return true;
}

std::optional<QString> checkDateText(const QString& text, QWidget* focus, const QString& field,
                                     const QString& title)
{
    if (auto d = readDate(text))
        return d;
    // Blank text, even "   ", gets the message for a required value, not the one for an invalid
    // date.
    if (text.trimmed().isEmpty()) {
        MsgBox(requiredMessage(field, dateFormAsked()), vbExclamation, title);
        if (focus && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    refuse(invalidDateMessage(field), title, focus);
    return std::nullopt;
}

std::optional<QString> checkDate(QWidget* box, const QString& field, const QString& title)
{
    return checkDateText(textOf(box), box, field, title);
}

} // namespace plat
