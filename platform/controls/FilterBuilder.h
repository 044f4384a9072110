#pragma once
// The filter dialog the list screens share. The screen names its key
// column and its filterable columns; the user sets conditions and an
// order; Result is the tail the screen appends after "from <table>":
// "" or " where ..." and/or " order by ...", beginning with a blank.
//
// Only the columns given to AddField (and the key column) ever appear in
// the tail, the operators are fixed, and every value is written as a
// quoted literal or a checked number, so no typed text reaches SQL as SQL.
#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QVBoxLayout;

namespace plat {

class FilterBuilder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Result READ Result)
    Q_PROPERTY(QString KeyField READ keyField WRITE setKeyField)
public:
    static constexpr const char* ClassId = "{5AFE36BB-F23F-4892-8051-2CD09645D7C2}";
    static constexpr const char* InterfaceId = "{8142DBEA-67A1-4FB1-B9EB-4CDD18538A48}";

    // How a column's typed value is written: text as a literal, a number
    // read in the Italian format, a date typed dd/mm/yyyy compared with the
    // stored ISO form.
    enum FieldType { Text, Number, Date };
    Q_ENUM(FieldType)

    enum Operator { Equal, Different, Less, Greater, StartsWith, Contains };
    Q_ENUM(Operator)

    struct Field {
        QString caption;
        QString column;
        QStringList choices; // empty: free input
        FieldType type = Text;
    };

    struct Condition {
        int field = 0;          // index into the fields
        Operator op = Equal;
        QString value;          // as typed; a blank value leaves the row out
        bool orJoin = false;    // joined to the condition before by OR, else AND
    };

    struct Order {
        int field = -1;         // -1: the key column
        bool descending = false;
    };

    struct Tail {
        QString sql;
        int badCondition = -1;  // the condition that could not be written
        QString error;          // why, as the user reads it
        bool ok() const { return badCondition < 0; }
    };

    explicit FilterBuilder(QObject* parent = nullptr);
    ~FilterBuilder() override;

    // The tail the user confirmed. Before a confirmed Show, and after a
    // cancelled one, it is the default: " order by <key>" (empty without a
    // key column).
    QString Result() const;

    QString keyField() const { return m_keyField; }
    // The screen's key column; it orders the list when the user picks no
    // order and breaks ties when he does.
    void setKeyField(const QString& column);

    // Choices: 0 (or empty) for free input, else "a,b,c".
    Q_INVOKABLE void AddField(const QString& Caption, const QString& Column,
                              const QVariant& Choices = 0, FieldType Type = Text);
    // Empties the fields (and conditions set over them); the key stays.
    Q_INVOKABLE void Clear();
    // Modal; returns when the user closes the dialog, true when confirmed.
    Q_INVOKABLE bool Show();

    const QList<Field>& fields() const { return m_fields; }

    // The conditions and order the dialog opens with (the last confirmed
    // ones after a Show).
    void setConditions(const QList<Condition>& conditions, const Order& order);
    void setConditions(const QList<Condition>& conditions) { setConditions(conditions, Order()); }
    const QList<Condition>& conditions() const { return m_conditions; }
    const Order& order() const { return m_order; }

    // The tail for these conditions, or the first condition that cannot be
    // written (a value that is not a number or a date, a value outside the
    // choices, an operator the field does not take).
    static Tail buildTail(const QList<Field>& fields, const QList<Condition>& conditions,
                          const Order& order, const QString& keyField);

    // The operators a field of this type offers, and their captions.
    static QList<Operator> operatorsFor(FieldType type);
    static QString operatorCaption(Operator op);

private:
    QString defaultTail() const;

    QString m_keyField;
    QList<Field> m_fields;
    QList<Condition> m_conditions;
    Order m_order;
    QString m_result;
    bool m_confirmed = false;
};

// The dialog itself. Rows of conditions (QWidget "Condizione1", ... each
// with "CmbUnione", "CmbCampo", "CmbOperatore", "TxtValore" or
// "CmbValore", "BtnRimuovi"), "BtnAggiungi", the order "CmbOrdine" and
// "CmbDirezione", "BtnOK" and "BtnAnnulla".
class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    FilterBuilderDialog(const QList<FilterBuilder::Field>& fields, const QString& keyField,
                        QWidget* parent = nullptr);
    ~FilterBuilderDialog() override;

    int conditionCount() const;
    QWidget* conditionRow(int index) const; // from 0
    void addCondition(const FilterBuilder::Condition& condition = {});
    void removeCondition(int index);
    QList<FilterBuilder::Condition> conditions() const;

    void setOrder(const FilterBuilder::Order& order);
    FilterBuilder::Order order() const;

    // The tail built when the user confirmed.
    QString tail() const { return m_tail; }

    // "OK": refuses (with a message) a condition that cannot be written.
    void accept() override;

private:
    class Row;
    void renumber();

    QList<FilterBuilder::Field> m_fields;
    QString m_keyField;
    QList<Row*> m_rows;
    QVBoxLayout* m_rowsLayout = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_direction = nullptr;
    QString m_tail;
};

} // namespace plat
