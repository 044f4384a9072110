/*
 * Builds the filter dialog: a list of condition rows, an order with its direction, and OK and
 * Annulla. Each row adapts its operators and its value editor to the chosen field and converts to
 * and from a condition, while the dialog keeps the rows in display order and renumbers them after
 * each addition or removal. On OK the rows and the order are read back and handed to
 * FilterBuilder::buildTail; a refused condition keeps the dialog open with the focus on its value,
 * otherwise the tail is stored before the dialog closes. Row positions, condition indexes and
 * field indexes must stay in step for this to work.
 */
#include "platform/controls/FilterBuilder.h"

#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plat {

// One condition: join, field, operator, value (typed, or picked from the
// field's choices), remove button.
class FilterBuilderDialog::Row : public QWidget {
public:
    Row(FilterBuilderDialog* dialog, const QList<FilterBuilder::Field>& fields)
        : QWidget(dialog), m_fields(fields)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        join = new QComboBox(this);
        join->setObjectName(QStringLiteral("CmbUnione"));
        join->addItems({QStringLiteral("E"), QStringLiteral("O")});
        // Keeps its room when hidden on the first row, so the rows align.
        QSizePolicy keep = join->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        join->setSizePolicy(keep);
        field = new QComboBox(this);
        field->setObjectName(QStringLiteral("CmbCampo"));
        for (const auto& f : fields)
            field->addItem(f.caption);
        field->setMinimumWidth(160);
        op = new QComboBox(this);
        op->setObjectName(QStringLiteral("CmbOperatore"));
        op->setMinimumWidth(110);
        text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("TxtValore"));
        text->setMinimumWidth(160);
        choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("CmbValore"));
        choice->setMinimumWidth(160);
        remove = new QPushButton(QStringLiteral("Rimuovi"), this);
        remove->setObjectName(QStringLiteral("BtnRimuovi"));
        layout->addWidget(join);
        layout->addWidget(field);
        layout->addWidget(op);
        // Both editors sit side by side with the same stretch; fieldChanged shows one and hides
        // the other, so the visible one takes the room.
        layout->addWidget(text, 1);
        layout->addWidget(choice, 1);
        layout->addWidget(remove);
        // Connected after the field box is filled, since adding the first item already changes the
        // current index. The direct call then sets up the operators and the editor for the first
        // field.
        connect(field, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
        fieldChanged();
    }

    // The field is set first because changing it runs fieldChanged, which refills the operators
    // and the choices; an operator or value set earlier could be lost. An operator the field does
    // not offer, or a value not among its choices, leaves the box on its current entry.
    void set(const FilterBuilder::Condition& c)
    {
        join->setCurrentIndex(c.orJoin ? 1 : 0);
        field->setCurrentIndex(c.field >= 0 && c.field < m_fields.size() ? c.field : 0);
        const int o = op->findData(int(c.op));
        if (o >= 0)
            op->setCurrentIndex(o);
        // The row may not be on screen yet, as when addCondition fills it, so isVisible would say
        // false for both editors. isVisibleTo asks whether the editor would show if the row did.
        if (choice->isVisibleTo(this)) {
            const int i = choice->findText(c.value);
            if (i >= 0)
                choice->setCurrentIndex(i);
        } else {
            text->setText(c.value);
        }
    }

    // Also works once the dialog has closed, which FilterBuilder::Show relies on when it reads the
    // conditions after confirmation. The value is returned as typed; buildTail does the trimming
    // and checking.
    FilterBuilder::Condition get() const
    {
        FilterBuilder::Condition c;
        c.orJoin = join->currentIndex() == 1;
        c.field = field->currentIndex();
        // The operator comes from the entry's data, not from its position or its caption.
        c.op = FilterBuilder::Operator(op->currentData().toInt());
        c.value = choice->isVisibleTo(this) ? choice->currentText() : text->text();
        return c;
    }

    QWidget* valueEditor() const { return choice->isVisibleTo(this) ? static_cast<QWidget*>(choice) : text; }

    QComboBox* join;
    QComboBox* field;
    QComboBox* op;
    QLineEdit* text;
    QComboBox* choice;
    QPushButton* remove;

private:
    // The operators and the value editor follow the field's type and choices.
    void fieldChanged()
    {
        // An index of -1, from a field box without entries, is treated as a free text field.
        const int i = field->currentIndex();
        const bool valid = i >= 0 && i < m_fields.size();
        const auto type = valid ? m_fields[i].type : FilterBuilder::Text;
        // Read before the box is cleared, so the operator survives a change of field when the new
        // type offers it: "minore di" is kept from text to number, while "contiene" falls back to
        // the first entry, "uguale a".
        const QVariant previous = op->currentData();
        op->clear();
        for (const auto o : FilterBuilder::operatorsFor(type))
            op->addItem(FilterBuilder::operatorCaption(o), int(o));
        const int keep = op->findData(previous);
        op->setCurrentIndex(keep >= 0 ? keep : 0);

        const QStringList choices = valid ? m_fields[i].choices : QStringList();
        choice->clear();
        choice->addItems(choices);
        // Exactly one editor is left unhidden, and set, get and valueEditor all use the choice
        // box's state to tell which is in use. Text typed in the line is kept across a change of
        // field, while the choice box starts again from its first entry.
        choice->setVisible(!choices.isEmpty());
        text->setVisible(choices.isEmpty());
        text->setPlaceholderText(type == FilterBuilder::Date ? QStringLiteral("gg/mm/aaaa") : QString());
    }

    const QList<FilterBuilder::Field>& m_fields; // the dialog's, which outlives its rows
};

// The dialog keeps its own copy of the fields. The rows refer to that copy and their boxes index
// into it, so it must not change after construction.
FilterBuilderDialog::FilterBuilderDialog(const QList<FilterBuilder::Field>& fields, const QString& keyField,
                                         QWidget* parent)
    : QDialog(parent), m_fields(fields), m_keyField(keyField)
{
    setObjectName(QStringLiteral("FilterBuilder"));
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(640);

    auto* main = new QVBoxLayout(this);

    auto* conditionsBox = new QGroupBox(QStringLiteral("Condizioni"), this);
    auto* conditionsLayout = new QVBoxLayout(conditionsBox);
    m_rowsLayout = new QVBoxLayout;
    conditionsLayout->addLayout(m_rowsLayout);
    auto* add = new QPushButton(QStringLiteral("Aggiungi condizione"), conditionsBox);
    add->setObjectName(QStringLiteral("BtnAggiungi"));
    // Without fields addCondition would add nothing.
    add->setEnabled(!m_fields.isEmpty());
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(add);
    addLine->addStretch(1);
    conditionsLayout->addLayout(addLine);
    main->addWidget(conditionsBox);
    // A new row starts from a default condition: first field, equality, blank value, joined by
    // "E".
    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });

    auto* orderBox = new QGroupBox(QStringLiteral("Ordinamento"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    orderLayout->addWidget(new QLabel(QStringLiteral("Ordina per:"), orderBox));
    m_order = new QComboBox(orderBox);
    m_order->setObjectName(QStringLiteral("CmbOrdine"));
    // This blank entry takes index 0, so field n sits at entry n + 1; setOrder and order apply
    // that shift in opposite directions.
    m_order->addItem(QString());  // the key column
    for (const auto& f : std::as_const(m_fields))
        m_order->addItem(f.caption);
    m_order->setMinimumWidth(160);
    m_direction = new QComboBox(orderBox);
    m_direction->setObjectName(QStringLiteral("CmbDirezione"));
    m_direction->addItems({QStringLiteral("crescente"), QStringLiteral("decrescente")});
    orderLayout->addWidget(m_order);
    orderLayout->addWidget(m_direction);
    orderLayout->addStretch(1);
    main->addWidget(orderBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("BtnAnnulla"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    main->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FilterBuilderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FilterBuilderDialog::reject);
}

FilterBuilderDialog::~FilterBuilderDialog() = default;

int FilterBuilderDialog::conditionCount() const
{
    return int(m_rows.size());
}

QWidget* FilterBuilderDialog::conditionRow(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

void FilterBuilderDialog::addCondition(const FilterBuilder::Condition& condition)
{
    if (m_fields.isEmpty())
        return;
    // The dialog is the row's parent and owns it; m_rows only keeps the order.
    auto* row = new Row(this, m_fields);
    row->set(condition);
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    row->show(); // at once, also when the dialog is already open
    // The position is looked up at the click, because earlier removals may have shifted the row
    // since it was added.
    connect(row->remove, &QPushButton::clicked, this, [this, row] { removeCondition(int(m_rows.indexOf(row))); });
    renumber();
}

// The row leaves m_rows at once, so conditions and the numbering stop counting it although the
// widget still exists until the event loop deletes it. Its name is cleared so that a search for
// "Condizione2" finds the row that now bears the number. The last remaining row can be removed as
// well.
void FilterBuilderDialog::removeCondition(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    Row* row = m_rows.takeAt(index);
    m_rowsLayout->removeWidget(row);
    row->hide();
    // Deleted later: its own button may be what removed it.
    row->setObjectName(QString());
    row->deleteLater();
    renumber();
}

// Names count from 1, list positions from 0. A row that moves up to first place hides its join box
// but keeps the setting; buildTail ignores the join of the first condition it writes.
void FilterBuilderDialog::renumber()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setObjectName(QStringLiteral("Condizione%1").arg(i + 1));
        m_rows[i]->join->setVisible(i > 0);
    }
}

QList<FilterBuilder::Condition> FilterBuilderDialog::conditions() const
{
    QList<FilterBuilder::Condition> list;
    // Blank rows are included, so a position in this list is also the position in m_rows; accept
    // depends on that to find the row to focus.
    for (const Row* row : m_rows)
        list.append(row->get());
    return list;
}

void FilterBuilderDialog::setOrder(const FilterBuilder::Order& order)
{
    // Field 2 selects entry 3, while -1 or an index past the fields selects the blank entry, the
    // key column.
    m_order->setCurrentIndex(order.field >= 0 && order.field < m_fields.size() ? order.field + 1 : 0);
    m_direction->setCurrentIndex(order.descending ? 1 : 0);
}

FilterBuilder::Order FilterBuilderDialog::order() const
{
    // The inverse of setOrder: entry 3 gives field 2, and the blank entry gives -1.
    return {m_order->currentIndex() - 1, m_direction->currentIndex() == 1};
}

// Returning without calling QDialog::accept keeps the dialog open with every row as the user left
// it, and m_tail unchanged.
void FilterBuilderDialog::accept()
{
    const auto tail = FilterBuilder::buildTail(m_fields, conditions(), order(), m_keyField);
    if (!tail.ok()) {
        MsgBox(tail.error, vbCritical, messageTitle());
        if (tail.badCondition < m_rows.size())
            m_rows[tail.badCondition]->valueEditor()->setFocus();
        return;
    }
    // Stored before the base accept, which ends the modal loop; Show reads the tail right after.
    m_tail = tail.sql;
    QDialog::accept();
}

} // namespace plat
