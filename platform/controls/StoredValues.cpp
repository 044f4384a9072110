/*
 * Ties a record's value to the widget showing it through dynamic properties on the widget itself,
 * so no table outside the boxes has to be kept in step. Filling a box comes first, then
 * keepStored, which records the value with a snapshot of what the box shows. Later reads compare
 * that snapshot with the box's present look and yield the value only while they agree. StoredRow
 * applies the same test to grid cells, with the texts held in a hash.
 */
#include "platform/controls/StoredValues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace plat {

namespace {

const char* const kColumn = "plat_storedColumn";
const char* const kValue = "plat_storedValue";
const char* const kShown = "plat_storedShown";
const char* const kPlaceholder = "plat_storedPlaceholder";

// What a box shows, as one text: enough to tell any change a user or the
// code made to it.
QString shownOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->displayText();
    // The index tells apart entries with equal text, and the placeholder covers a value drawn
    // without an entry; character 31 keeps the three parts from running together.
    if (const auto* combo = qobject_cast<const QComboBox*>(box))
        return QString::number(combo->currentIndex()) + QChar(31) + combo->currentText() + QChar(31)
            + combo->placeholderText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(box))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->toPlainText();
    // Any other box is read by its "Text" property, or by "Value" when it has no "Text".
    const QVariant text = box->property("Text");
    return text.isValid() ? text.toString() : box->property("Value").toString();
}

// Whether box was filled from a record and still shows what it showed then.
bool showsStored(const QWidget* box)
{
    // Validity is tested first: a box never filled has no snapshot, which reads as empty text and
    // would match an empty box.
    return box->property(kValue).isValid() && box->property(kShown).toString() == shownOf(box);
}

} // namespace

void keepStored(QWidget* box, const QString& column, const QVariant& stored)
{
    if (!box)
        return;
    box->setProperty(kColumn, column);
    // Wrapped, so that Null is kept as a value too.
    box->setProperty(kValue, QVariantList{stored});
    box->setProperty(kShown, shownOf(box));
}

bool showsStoredValue(const QWidget* box)
{
    return box && showsStored(box);
}

std::optional<QVariant> keptStored(const QWidget* box, const QString& column)
{
    if (!box)
        return std::nullopt;
    const QVariant kept = box->property(kValue);
    if (!showsStored(box) || box->property(kColumn).toString().compare(column, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Unwraps the one-element list, so a stored Null comes back as a value and not as nullopt.
    return kept.toList().value(0);
}

KeptThroughReshow::KeptThroughReshow(QWidget* box)
    : m_box(box)
    , m_kept(box && showsStored(box))
{
}

KeptThroughReshow::~KeptThroughReshow()
{
    // Only the snapshot is renewed; column and value stay. The QPointer is null if the box was
    // destroyed meanwhile.
    if (m_kept && m_box)
        m_box->setProperty(kShown, shownOf(m_box));
}

void forgetStored(QWidget* form)
{
    if (!form)
        return;
    QList<QWidget*> boxes = form->findChildren<QWidget*>();
    boxes.prepend(form);
    for (QWidget* w : boxes) {
        // A value no entry had, drawn on the combo: not another record's.
        if (w->property(kPlaceholder).toBool()) {
            // The cast holds because only showUnlisted sets this mark, and always on a combo.
            static_cast<QComboBox*>(w)->setPlaceholderText(QString());
            w->setProperty(kPlaceholder, QVariant());
        }
        if (!w->property(kValue).isValid())
            continue;
        // Setting an invalid QVariant removes a dynamic property.
        w->setProperty(kColumn, QVariant());
        w->setProperty(kValue, QVariant());
        w->setProperty(kShown, QVariant());
    }
}

void showStoredEntry(QComboBox* combo, const QString& stored)
{
    if (!combo)
        return;
    // An empty value is not looked up, so it selects no entry even if the list has a blank one.
    const int at = stored.isEmpty() ? -1 : combo->findText(stored, Qt::MatchFixedString);
    if (at >= 0) {
        combo->setPlaceholderText(QString());
        combo->setProperty(kPlaceholder, QVariant());
        // Through the property, so the combo raises its click as the
        // runtime did for a selection from code.
        if (combo->metaObject()->indexOfProperty("ListIndex") >= 0)
            combo->setProperty("ListIndex", at);
        else
            combo->setCurrentIndex(at);
        return;
    }
    showUnlisted(combo, stored);
}

void showUnlisted(QComboBox* combo, const QString& stored)
{
    if (!combo)
        return;
    // Deselecting comes first, since it also clears an editable combo's text.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) {
        combo->setEditText(stored);
    } else {
        combo->setPlaceholderText(stored);
        combo->setProperty(kPlaceholder, !stored.isEmpty());
    }
}

std::optional<QVariant> StoredRow::kept(int column, const QString& shown) const
{
    const auto at = m_shown.constFind(column);
    // The column is checked against the row too: with 5 stored values, column 5 gives none.
    if (at == m_shown.cend() || *at != shown || column < 0 || column >= m_stored.size())
        return std::nullopt;
    return m_stored.at(column);
}

} // namespace plat
