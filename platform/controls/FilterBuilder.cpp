/*
 * Turns the conditions and order a user picks in a dialog into the where and order by text a list
 * screen appends to its query. A screen sets its key column and adds its fields first; Show then
 * seeds the dialog from the stored conditions and, on confirmation, copies back the conditions,
 * the order and the finished tail that Result returns. The text itself is built by the static
 * buildTail, which the dialog calls on OK, so a condition it refuses is reported while the dialog
 * is still open. Column names go into the SQL as they stand and are therefore checked against a
 * pattern when they are registered, while typed values pass through the literal, number or date
 * helpers.
 */
#include "platform/controls/FilterBuilder.h"
#include "platform/text/Numbers.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/core/RuntimeError.h"
#include "platform/text/SqlText.h"

#include <QApplication>
#include <QRegularExpression>

namespace plat {

namespace {

// A column as the screens write it: a name, or a bracketed name with
// blanks, optionally qualified by its table.
bool isColumnName(const QString& column)
{
    // One part, or two joined by a dot: Clienti.[Ragione sociale] passes, while a.b.c, an
    // unbracketed name with a blank and a name starting with a digit do not. An empty text fails
    // too, so setKeyField tests for that case before calling.
    static const QRegularExpression re(QStringLiteral(
        "^(?:\\[[^\\[\\]]+\\]|[\\p{L}_][\\p{L}\\p{N}_]*)"
        "(?:\\.(?:\\[[^\\[\\]]+\\]|[\\p{L}_][\\p{L}\\p{N}_]*))?$"));
    return re.match(column).hasMatch();
}

// Equal, Less and Greater are what reach this from compare, which writes Different itself;
// buildTail sends StartsWith and Contains to like.
QString comparison(FilterBuilder::Operator op)
{
    switch (op) {
    case FilterBuilder::Equal: return QStringLiteral(" = ");
    case FilterBuilder::Different: return QStringLiteral(" <> ");
    case FilterBuilder::Less: return QStringLiteral(" < ");
    case FilterBuilder::Greater: return QStringLiteral(" > ");
    default: return {};
    }
}

// "column op literal"; "different" keeps the rows where the column is
// empty, as the user reading "diverso da" expects.
QString compare(const QString& column, FilterBuilder::Operator op, const QString& literal)
{
    // In SQL a comparison with null is not true, so <> alone would lose the empty rows. The
    // brackets hold the inner "or" together when buildTail joins the condition to others with
    // "and". Both arguments go in one arg call, so a literal that itself contains %1 is not
    // substituted again.
    if (op == FilterBuilder::Different)
        return QStringLiteral("(%1 is null or %1 <> %2)").arg(column, literal);
    return column + comparison(op) + literal;
}

QString like(const QString& expression, FilterBuilder::Operator op, const QString& value)
{
    // Contains passes a % for both ends of the pattern, StartsWith for the far end alone.
    const QString prefix = op == FilterBuilder::Contains ? QStringLiteral("%") : QString();
    return expression + QStringLiteral(" like ") + sqlLikeLiteral(value, prefix, QStringLiteral("%"));
}

} // namespace

FilterBuilder::FilterBuilder(QObject* parent) : QObject(parent) {}

FilterBuilder::~FilterBuilder() = default;

QString FilterBuilder::defaultTail() const
{
    return m_keyField.isEmpty() ? QString() : QStringLiteral(" order by ") + m_keyField;
}

// The flag, not an empty m_result, tells whether anything was confirmed, because a confirmed tail
// can itself be empty. Once set it stays set: a later cancelled Show, Clear or a new key column
// leaves the confirmed tail in place.
QString FilterBuilder::Result() const
{
    return m_confirmed ? m_result : defaultTail();
}

void FilterBuilder::setKeyField(const QString& column)
{
    const QString key = column.trimmed();
    if (!key.isEmpty() && !isColumnName(key))
        raise(ErrInvalidCall, QStringLiteral("Nome di colonna non valido: ") + key);
    m_keyField = key;
}

void FilterBuilder::AddField(const QString& Caption, const QString& Column, const QVariant& Choices,
                             FieldType Type)
{
    Field f;
    f.caption = Caption;
    f.column = Column.trimmed();
    f.type = Type;
    if (!isColumnName(f.column))
        raise(ErrInvalidCall, QStringLiteral("Nome di colonna non valido: ") + Column);
    // A number (the callers pass 0) means free input; a text is the list,
    // kept as given: an empty entry offers "no condition" (a blank value
    // leaves the row out).
    if (Choices.typeId() == QMetaType::QString && !Choices.toString().trimmed().isEmpty()) {
        // Entries are trimmed because buildTail looks up the trimmed value among them: "Aperto,
        // Chiuso" gives "Aperto" and "Chiuso".
        for (const QString& c : Choices.toString().split(QLatin1Char(',')))
            f.choices.append(c.trimmed());
    }
    m_fields.append(f);
}

void FilterBuilder::Clear()
{
    m_fields.clear();
    m_conditions.clear();
    // The order holds an index into the fields, so it goes back to the key column together with
    // them.
    m_order = {};
}

// Indexes are not checked here. The dialog shows the first field for a condition whose index is
// out of range, and the key column for such an order.
void FilterBuilder::setConditions(const QList<Condition>& conditions, const Order& order)
{
    m_conditions = conditions;
    m_order = order;
}

bool FilterBuilder::Show()
{
    OwnedWindow<FilterBuilderDialog> dialog(m_fields, m_keyField, QApplication::activeWindow());
    for (const Condition& c : std::as_const(m_conditions))
        dialog->addCondition(c);
    // Opens with one blank row ready to fill; left blank, it adds nothing to the tail.
    if (dialog->conditionCount() == 0 && !m_fields.isEmpty())
        dialog->addCondition();
    dialog->setOrder(m_order);
    // The dialog is tested again after the modal loop, before anything is read from it.
    if (showModal(dialog.get()) != QDialog::Accepted || !dialog)
        return false; // Result stays what it was
    m_conditions = dialog->conditions();
    m_order = dialog->order();
    m_result = dialog->tail();
    m_confirmed = true;
    return true;
}

// The dialog fills its operator box from this list and buildTail checks against it, so a change
// here reaches both. Numbers get no pattern operators; dates do, matched on their displayed form.
QList<FilterBuilder::Operator> FilterBuilder::operatorsFor(FieldType type)
{
    if (type == Number)
        return {Equal, Different, Less, Greater};
    return {Equal, Different, Less, Greater, StartsWith, Contains};
}

QString FilterBuilder::operatorCaption(Operator op)
{
    switch (op) {
    case Equal: return QStringLiteral("uguale a");
    case Different: return QStringLiteral("diverso da");
    case Less: return QStringLiteral("minore di");
    case Greater: return QStringLiteral("maggiore di");
    case StartsWith: return QStringLiteral("inizia con");
    case Contains: return QStringLiteral("contiene");
    }
    return {};
}

FilterBuilder::Tail FilterBuilder::buildTail(const QList<Field>& fields, const QList<Condition>& conditions,
                                             const Order& order, const QString& keyField)
{
    Tail tail;
    QString where;
    for (int i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        // Ends the build at the first bad condition. The index recorded is the position in the
        // list passed in, blank conditions included, which lets the dialog find the matching row.
        auto fail = [&](const QString& why) {
            tail.sql.clear();
            tail.badCondition = i;
            tail.error = why;
            return tail;
        };
        // Tested before the blank value, so an index outside the fields fails even when nothing
        // was typed.
        if (c.field < 0 || c.field >= fields.size())
            return fail(QStringLiteral("Scegliere un campo."));
        const Field& f = fields[c.field];
        QString name = f.caption.trimmed(); // the field as a message names it
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        const QString value = c.value.trimmed();
        if (value.isEmpty())
            continue;
        if (!operatorsFor(f.type).contains(c.op))
            return fail(QStringLiteral("L'operatore scelto non è ammesso per il campo \"%1\".").arg(f.caption));
        if (!f.choices.isEmpty() && !f.choices.contains(value))
            return fail(QStringLiteral("Il valore scelto non è tra quelli ammessi."));

        QString expression;
        switch (f.type) {
        case Text:
            expression = (c.op == StartsWith || c.op == Contains) ? like(f.column, c.op, value)
                                                                  : compare(f.column, c.op, sqlLiteral(value));
            break;
        case Number: {
            // A failed reading brings its own message; one that succeeds but is empty gets the
            // general message.
            const NumberReading n = readNumber(value, name);
            if (!n.ok || n.empty)
                return fail(n.ok ? QStringLiteral("Il valore inserito non è un numero valido.") : n.message);
            // QString::number writes a decimal point whatever the locale, as SQL needs, with the
            // fewest digits that read back to the same value.
            expression = compare(f.column, c.op, QString::number(n.value, 'g', QLocale::FloatingPointShortest));
            break;
        }
        case Date: {
            // Stored as ISO text, possibly with a time: compare the day.
            const QString day = QStringLiteral("substr(%1,1,10)").arg(f.column);
            if (c.op == StartsWith || c.op == Contains) {
                // Matched against the date as the user reads it, dd/mm/yyyy.
                const QString shown = QStringLiteral("(substr(%1,9,2)||'/'||substr(%1,6,2)||'/'||substr(%1,1,4))")
                                          .arg(f.column);
                // A stored 2024-03-15 is matched as 15/03/2024, so "starts with 15/" finds the
                // 15th of any month and "contains /03/" finds March.
                expression = like(shown, c.op, value);
                break;
            }
            const auto d = parseDate(value);
            if (!d)
                return fail(QStringLiteral("Il campo \"%1\" non contiene una data valida: scrivere una data "
                                           "del calendario nella forma gg/mm/aaaa.")
                                .arg(name));
            // ISO days sort as text in calendar order, so < and > work on the first ten
            // characters, and a stored time does not stop a day from being equal.
            expression = compare(day, c.op, sqlLiteral(d->date().toString(Qt::ISODate)));
            break;
        }
        }
        // The join is written only between two conditions that are both present: the first one
        // written loses its own, and a blank one takes its join away with it. No brackets are
        // added around groups, so SQL binds "and" first: A or B and C reads as A or (B and C).
        if (!where.isEmpty())
            where += c.orJoin ? QStringLiteral(" or ") : QStringLiteral(" and ");
        where += expression;
    }

    if (!where.isEmpty())
        tail.sql = QStringLiteral(" where ") + where;
    if (order.field >= 0 && order.field < fields.size()) {
        const QString column = fields[order.field].column;
        tail.sql += QStringLiteral(" order by ") + column;
        if (order.descending)
            tail.sql += QStringLiteral(" desc");
        // The key breaks ties in ascending order even when the chosen column is descending: "
        // order by Cognome desc, Id". It is left out when it is the chosen column itself, compared
        // without regard to case.
        if (!keyField.isEmpty() && keyField.compare(column, Qt::CaseInsensitive) != 0)
            tail.sql += QStringLiteral(", ") + keyField;
    } else if (!keyField.isEmpty()) {
        tail.sql += QStringLiteral(" order by ") + keyField;
        if (order.descending)
            tail.sql += QStringLiteral(" desc");
    }
    return tail;
}

} // namespace plat
