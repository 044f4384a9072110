#pragma once
// DbRecordset: a small in-memory table of strings with named fields,
// addressed by record number and by field position or name. Cells are kept
// record after record in one list with a spare cell at its end; at most
// 32767 cells. Member order is the published interface's.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <concepts>

namespace Datovia {

class DataAccess;

class DbRecordset : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 RecordsCount READ RecordsCount)
    Q_PROPERTY(qint16 FieldsCount READ FieldsCount)
public:
    static constexpr int kMaxCells = 32767;

    explicit DbRecordset(QObject* parent = nullptr);

    // A field address is a position (a number, or text that reads as one,
    // such as "1") or a name, compared without regard to case; a name that
    // matches no field means field 0.
    Q_INVOKABLE void AddFieldName(const QString& FieldName);
    Q_INVOKABLE void AddNewRecord();
    Q_INVOKABLE void SetFieldName(const QVariant& OldField, const QVariant& NewField);
    // The record number is stored back into the caller's variable as a
    // 16-bit integer.
    void SetFieldValue(QVariant& RecordNumber, const QVariant& Field, const QVariant& Value);
    Q_INVOKABLE void SetFieldValue(const QVariant& RecordNumber, const QVariant& Field, const QVariant& Value);
    QString GetFieldValue(QVariant& RecordNumber, const QVariant& Field) const;
    Q_INVOKABLE QString GetFieldValue(const QVariant& RecordNumber, const QVariant& Field) const;
    // The same by plain ints, as the screens' loops read a page (any other
    // number still goes the general way, rounded as the runtime rounds).
    template <std::same_as<int> R, std::same_as<int> F>
    QString GetFieldValue(R RecordNumber, F Field) const
    {
        return valueAt(RecordNumber, Field);
    }
    Q_INVOKABLE void ClearRecords();
    Q_INVOKABLE void ClearFields();
    qint16 RecordsCount() const { return m_records; }
    qint16 FieldsCount() const { return m_fields; }
    Q_INVOKABLE QString GetFieldName(const QVariant& FieldNumber) const;

    // The runtime's text of a value (numbers and dates in the Italian
    // format); error 94 for Null.
    static QString valueText(const QVariant& value);

private:
    friend class DataAccess;
    QString valueAt(int record, int field) const;
    int fieldPosition(const QVariant& field) const;
    int cellPosition(qint16 record, const QVariant& field) const;
    // Fast fill for a page of query rows: fields set, records appended.
    void appendRecord(QStringList&& cells);

    QList<QString> m_names;  // FieldsCount + 1 entries once it exists
    QList<QString> m_values; // FieldsCount * RecordsCount + 1 cells once it exists
    bool m_hasNames = false;
    bool m_hasValues = false;
    qint16 m_records = 0;
    qint16 m_fields = 0;
};

} // namespace Datovia
