/*
 * Maps a record number and a field address to one index in a flat list of strings, and grows that
 * list as fields and records are added. GetFieldValue and SetFieldValue go through cellPosition,
 * which asks fieldPosition for the column; valueAt makes the same checks on plain ints. The index
 * depends on the current field count, so AddFieldName rebuilds the cells of existing records.
 * SetFieldValue turns values into text through valueText, while appendRecord takes strings ready
 * made.
 */
#include "framework/access/DbRecordset.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <algorithm>

namespace Datovia {

namespace {

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

DbRecordset::DbRecordset(QObject* parent)
    : QObject(parent)
{
}

// Null is refused before the type is looked at. In Qt 6 a variant made from a null QString is not
// itself null, so it gives an empty text.
QString DbRecordset::valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        plat::raise(plat::ErrInvalidNull);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong:
        return value.toString();
    case QMetaType::Double: case QMetaType::Float:
        return plat::numberText(value.toDouble());
    case QMetaType::QDate:
        return plat::dateText(value.toDate());
    case QMetaType::QDateTime:
        return plat::dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return plat::timeText(value.toTime());
    default:
        return value.toString();
    }
}

int DbRecordset::fieldPosition(const QVariant& field) const
{
    int pos = 0;
    if (plat::IsNumeric(field)) {
        pos = plat::CInt(field);
    } else {
        const QString wanted = field.toString();
        const QString upper = wanted.toUpper();
        // The first match wins: of two fields with the same name, the second is reached only by
        // its position.
        for (int f = 0; f < m_fields && f < m_names.size(); ++f) {
            // Plain names compare case-blind as they stand; any other by
            // its capitals, as the runtime compares them.
            const QString& name = m_names[f];
            // Names of different lengths go by their capitals too, since toUpper can lengthen a
            // text.
            const bool plain = name.size() == wanted.size() && isAscii(name) && isAscii(wanted);
            if (plain ? QString::compare(name, wanted, Qt::CaseInsensitive) == 0 : name.toUpper() == upper) {
                pos = f;
                break;
            }
        }
    }
    // Only real fields (and field 0 of a table without fields, which reaches
    // the spare cell) are addressable; a neighbour record's cell is refused.
    if (pos < 0 || pos > std::max(m_fields - 1, 0))
        plat::raise(plat::ErrSubscript);
    return pos;
}

// With 3 fields and 2 records there are 7 cells: record 1, field 2 is cell 5. Record 2, field 0
// still reaches the spare cell 6; record 2, field 1 gives 7 and is refused.
int DbRecordset::cellPosition(qint16 record, const QVariant& field) const
{
    const int f = fieldPosition(field);
    const int pos = int(record) * int(m_fields) + f;
    if (!m_hasValues || pos < 0 || pos >= m_values.size())
        plat::raise(plat::ErrSubscript);
    return pos;
}

void DbRecordset::AddFieldName(const QString& FieldName)
{
    if (m_fields >= kMaxCells)
        plat::raise(plat::ErrOverflow);
    // Checked before anything changes: 328 records of 99 fields are 32472 cells, but a 100th field
    // would make 32800 and is refused.
    if (m_records > 0 && qint64(m_fields + 1) * m_records > kMaxCells)
        plat::raise(plat::ErrOverflow);
    if (!m_hasNames) {
        m_names = {QString()};
        m_hasNames = true;
    }
    // Inserted before the spare empty name, which stays last.
    m_names.insert(m_fields, FieldName);
    if (m_records > 0) {
        // Widen every record by one empty cell, keeping its values under
        // the same fields.
        QList<QString> wider;
        wider.reserve((m_fields + 1) * m_records + 1);
        for (int r = 0; r < m_records; ++r) {
            for (int f = 0; f < m_fields; ++f)
                wider.append(m_values[r * m_fields + f]);
            wider.append(QString());
        }
        wider.append(QString());
        m_values = std::move(wider);
    }
    // Raised only now, because the copy above reads the old cells by the old width.
    ++m_fields;
}

void DbRecordset::AddNewRecord()
{
    if (m_records >= kMaxCells || qint64(m_fields) * (m_records + 1) > kMaxCells)
        plat::raise(plat::ErrOverflow);
    if (!m_hasValues) {
        m_values = {QString()};
        m_hasValues = true;
    }
    // Inserted before the spare cell: with 7 cells for 2 records of 3 fields, the new ones take 6
    // to 8 and the spare moves to 9.
    m_values.insert(m_values.size() - 1, m_fields, QString());
    ++m_records;
}

void DbRecordset::SetFieldName(const QVariant& OldField, const QVariant& NewField)
{
    // An OldField that matches no name gives 0, so field 0 is the one renamed.
    const int f = fieldPosition(OldField);
    if (!m_hasNames || f >= m_names.size())
        plat::raise(plat::ErrSubscript);
    m_names[f] = valueText(NewField);
}

void DbRecordset::SetFieldValue(QVariant& RecordNumber, const QVariant& Field, const QVariant& Value)
{
    const qint16 record = plat::CInt(RecordNumber);
    // Stored back before the address is checked, so the caller's variable changes even when
    // cellPosition raises.
    RecordNumber = QVariant::fromValue(record);
    const int pos = cellPosition(record, Field);
    m_values[pos] = valueText(Value);
}

void DbRecordset::SetFieldValue(const QVariant& RecordNumber, const QVariant& Field, const QVariant& Value)
{
    QVariant r = RecordNumber;
    SetFieldValue(r, Field, Value);
}

QString DbRecordset::GetFieldValue(QVariant& RecordNumber, const QVariant& Field) const
{
    const qint16 record = plat::CInt(RecordNumber);
    RecordNumber = QVariant::fromValue(record);
    return m_values[cellPosition(record, Field)];
}

QString DbRecordset::GetFieldValue(const QVariant& RecordNumber, const QVariant& Field) const
{
    QVariant r = RecordNumber;
    return GetFieldValue(r, Field);
}

QString DbRecordset::valueAt(int RecordNumber, int Field) const
{
    // Numbers out of the 16-bit range are refused as the general form refuses them.
    if (RecordNumber < -32768 || RecordNumber > 32767 || Field < -32768 || Field > 32767)
        return GetFieldValue(QVariant(RecordNumber), QVariant(Field));
    if (Field < 0 || Field > std::max(m_fields - 1, 0))
        plat::raise(plat::ErrSubscript);
    // The range check above keeps this product within an int: at most 32767 * 32767 in size, or
    // 32768 * 32767 below zero.
    const int pos = RecordNumber * int(m_fields) + Field;
    if (!m_hasValues || pos < 0 || pos >= m_values.size())
        plat::raise(plat::ErrSubscript);
    return m_values[pos];
}

void DbRecordset::ClearRecords()
{
    m_values = {QString()};
    m_hasValues = true;
    m_records = 0;
}

// The record count stays. If there are records, the next AddFieldName gives each one empty cell
// and drops the old values.
void DbRecordset::ClearFields()
{
    m_names = {QString()};
    m_hasNames = true;
    m_fields = 0;
}

QString DbRecordset::GetFieldName(const QVariant& FieldNumber) const
{
    const int f = plat::CInt(FieldNumber);
    // The bound is the list's size, not m_fields, so the position just past the last field returns
    // the spare entry.
    if (!m_hasNames || f < 0 || f >= m_names.size())
        plat::raise(plat::ErrSubscript);
    return m_names[f];
}

// AddNewRecord checks the limit before any cell is moved. Missing cells stay empty and surplus
// ones are ignored.
void DbRecordset::appendRecord(QStringList&& cells)
{
    AddNewRecord();
    const int base = (m_records - 1) * m_fields;
    for (int f = 0; f < m_fields && f < cells.size(); ++f)
        m_values[base + f] = std::move(cells[f]);
}

} // namespace Datovia
