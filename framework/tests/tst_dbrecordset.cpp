/*
 * Checks the in-memory table that query results are copied into: named fields, records added at
 * the end, and cells reached by record and by field position or name. Fields come first, then
 * records, then values, as the helper that fills the sample table does. Cells behave like one run
 * of records times fields plus a spare cell after the last record, which explains the odd edges
 * tested here: one readable cell past the end, and a limit on the product of records and fields.
 * Errors are compared by code.
 */
#include "framework/access/DbRecordset.h"
#include "framework/tests/ErrorOf.h"
#include "platform/core/RuntimeError.h"

#include <QTest>

using Datovia::DbRecordset;
using plat::RuntimeError;

namespace {

// Fields Codice, Nome; records ("CL1","Rossi"), ("CL2","Bianchi").
void fill(DbRecordset& rs)
{
    rs.AddFieldName(QStringLiteral("Codice"));
    rs.AddFieldName(QStringLiteral("Nome"));
    // A record is added empty and then filled by its position, so AddNewRecord has to come before
    // the values of that record.
    for (int r = 0; r < 2; ++r) {
        rs.AddNewRecord();
        rs.SetFieldValue(r, 0, QStringLiteral("CL%1").arg(r + 1));
        rs.SetFieldValue(r, 1, r == 0 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi"));
    }
}

} // namespace

// The tests use no database; each builds its own table, mostly from the two sample records.
class TstDbRecordset : public QObject {
    Q_OBJECT
private slots:
    // Before a first field or record is added there is not even a spare cell or name, so reading
    // position 0 is an error. After clearing, the same reads give empty text.
    void newTableHasNoLists()
    {
        DbRecordset rs;
        QCOMPARE(rs.RecordsCount(), 0);
        QCOMPARE(rs.FieldsCount(), 0);
        QCOMPARE(errorOf([&] { rs.GetFieldValue(0, 0); }), int(plat::ErrSubscript));
        QCOMPARE(errorOf([&] { rs.GetFieldName(0); }), int(plat::ErrSubscript));
    }

    void addressing_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<QVariant>("field");
        QTest::addColumn<QString>("value"); // empty + error
        QTest::addColumn<int>("error");
        // Positions count from 0, so record 1, field 1 is the second record's Nome.
        QTest::newRow("position") << QVariant(1) << QVariant(1) << "Bianchi" << 0;
        QTest::newRow("name lower case") << QVariant(0) << QVariant("nome") << "Rossi" << 0;
        QTest::newRow("name upper case") << QVariant(0) << QVariant("NOME") << "Rossi" << 0;
        // An unknown name raises nothing and reads the first field, so a mistyped name gives a
        // plausible but wrong value.
        QTest::newRow("unknown name is field 0") << QVariant(1) << QVariant("Cognome") << "CL2" << 0;
        // The text "1" is taken as position 1 and not looked up as a name.
        QTest::newRow("text that reads as a number") << QVariant(0) << QVariant("1") << "Rossi" << 0;
        QTest::newRow("record as text") << QVariant("1") << QVariant("Codice") << "CL2" << 0;
        QTest::newRow("record as double") << QVariant(1.0) << QVariant(0) << "CL2" << 0;
        QTest::newRow("spare cell after last record") << QVariant(2) << QVariant(0) << "" << 0;
        // With two fields and two records the cells are 0 to 3 and the spare one is 4. Record 2,
        // field 0 lands on it; record 2, field 1 would be 5, past the end.
        QTest::newRow("past the spare cell") << QVariant(2) << QVariant(1) << "" << int(plat::ErrSubscript);
        QTest::newRow("negative record") << QVariant(-1) << QVariant(0) << "" << int(plat::ErrSubscript);
        // Record 0, field 2 would land on the next record's first cell if only the overall
        // position were checked; the field must be within its own range.
        QTest::newRow("field past the last") << QVariant(0) << QVariant(2) << "" << int(plat::ErrSubscript);
        // The number is converted to 16 bits before the range is checked, so 40000 is an overflow
        // and not a bad subscript.
        QTest::newRow("record beyond 16 bits") << QVariant(40000) << QVariant(0) << "" << int(plat::ErrOverflow);
        QTest::newRow("negative field") << QVariant(0) << QVariant(-1) << "" << int(plat::ErrSubscript);
        QTest::newRow("record not a number") << QVariant("x") << QVariant(0) << "" << int(plat::ErrTypeMismatch);
    }
    void addressing()
    {
        QFETCH(QVariant, record);
        QFETCH(QVariant, field);
        QFETCH(QString, value);
        QFETCH(int, error);
        DbRecordset rs;
        fill(rs);
        QString got;
        // When the call raises, got keeps its empty start value, which is why the error rows
        // expect an empty text.
        QCOMPARE(errorOf([&] { got = rs.GetFieldValue(record, field); }), error);
        QCOMPARE(got, value);
        // Plain ints read the same cell, or fail the same way.
        if (record.typeId() == QMetaType::Int && field.typeId() == QMetaType::Int) {
            QString byInts;
            QCOMPARE(errorOf([&] { byInts = rs.GetFieldValue(record.toInt(), field.toInt()); }), error);
            QCOMPARE(byInts, value);
        }
    }

    // The accented À and à must match as well, which a comparison folding only A to Z would miss.
    void namesIgnoreCaseBeyondAscii()
    {
        DbRecordset rs;
        rs.AddFieldName(QStringLiteral("Codice"));
        rs.AddFieldName(QStringLiteral("località"));
        rs.AddNewRecord();
        // If the name were not found, the value would go to field 0 and the read at position 1
        // would come back empty.
        rs.SetFieldValue(0, QStringLiteral("LOCALITÀ"), QStringLiteral("Forlì"));
        QCOMPARE(rs.GetFieldValue(0, 1), QStringLiteral("Forlì"));
        QCOMPARE(rs.GetFieldValue(0, QStringLiteral("Località")), QStringLiteral("Forlì"));
    }

    // A record number passed in a variable is converted to a 16-bit integer and stored back there,
    // by the reading call and the writing call alike.
    void recordNumberWrittenBackAs16Bit()
    {
        DbRecordset rs;
        fill(rs);
        QVariant i = 1.0;
        QCOMPARE(rs.GetFieldValue(i, QStringLiteral("Codice")), QStringLiteral("CL2"));
        QCOMPARE(i.typeId(), int(QMetaType::Short));
        QCOMPARE(i.value<qint16>(), qint16(1));
        QVariant j = QStringLiteral("0");
        rs.SetFieldValue(j, 1, QStringLiteral("Verdi"));
        QCOMPARE(j.typeId(), int(QMetaType::Short));
        QCOMPARE(rs.GetFieldValue(0, 1), QStringLiteral("Verdi"));
    }

    // Values are turned into text when they are set: a decimal comma, no decimals for a whole
    // number, dates as day/month/year. An empty text is a valid value, unlike the null refused in
    // the next test.
    void valuesAsText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QVariant(12) << "12";
        QTest::newRow("double") << QVariant(1234.5) << "1234,5";
        QTest::newRow("whole double") << QVariant(22.0) << "22";
        QTest::newRow("date") << QVariant(QDate(2026, 12, 14)) << "14/12/2026";
        QTest::newRow("text") << QVariant(QStringLiteral("L'ora")) << "L'ora";
        QTest::newRow("empty text") << QVariant(QString()) << "";
    }
    void valuesAsText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        DbRecordset rs;
        fill(rs);
        rs.SetFieldValue(0, 1, value);
        QCOMPARE(rs.GetFieldValue(0, 1), text);
    }

    void nullValueRefusedAndCellKept()
    {
        DbRecordset rs;
        fill(rs);
        QCOMPARE(errorOf([&] { rs.SetFieldValue(0, 1, QVariant()); }), int(plat::ErrInvalidNull));
        QCOMPARE(rs.GetFieldValue(0, 1), QStringLiteral("Rossi"));
    }

    // Adding a field to a filled table moves the cells: each record grows from two to three, and
    // its values must stay with it, the new cell being empty.
    void addFieldKeepsValues()
    {
        DbRecordset rs;
        fill(rs);
        rs.AddFieldName(QStringLiteral("Cognome"));
        QCOMPARE(rs.FieldsCount(), 3);
        QCOMPARE(rs.RecordsCount(), 2);
        const QStringList expected{"CL1", "Rossi", "", "CL2", "Bianchi", ""};
        QStringList got;
        for (int r = 0; r < 2; ++r)
            for (int f = 0; f < 3; ++f)
                got << rs.GetFieldValue(r, f);
        QCOMPARE(got, expected);
        QCOMPARE(rs.GetFieldName(2), QStringLiteral("Cognome"));
        QCOMPARE(rs.GetFieldValue(2, 0), QString()); // spare cell still after the last record
    }

    // Names have a spare entry after the last, as cells do: with two fields, position 2 reads as
    // empty and only 3 is an error.
    void fieldNames()
    {
        DbRecordset rs;
        fill(rs);
        QCOMPARE(rs.GetFieldName(1), QStringLiteral("Nome"));
        QCOMPARE(rs.GetFieldName(2), QString());
        QCOMPARE(errorOf([&] { rs.GetFieldName(3); }), int(plat::ErrSubscript));
        // The field to rename is found by name, ignoring case, and the new name works for lookups
        // at once.
        rs.SetFieldName(QStringLiteral("nome"), QStringLiteral("Nominativo"));
        QCOMPARE(rs.GetFieldName(1), QStringLiteral("Nominativo"));
        QCOMPARE(rs.GetFieldValue(0, QStringLiteral("NOMINATIVO")), QStringLiteral("Rossi"));
    }

    void clearRecordsKeepsFields()
    {
        DbRecordset rs;
        fill(rs);
        rs.ClearRecords();
        QCOMPARE(rs.RecordsCount(), 0);
        QCOMPARE(rs.FieldsCount(), 2);
        QCOMPARE(rs.GetFieldValue(0, 0), QString()); // the spare cell
        // The new record takes the place where "CL1" and "Rossi" stood and must come up blank,
        // with nothing left of the old values.
        rs.AddNewRecord();
        QCOMPARE(rs.GetFieldValue(0, 0), QString());
        QCOMPARE(rs.GetFieldValue(0, 1), QString());
        rs.ClearFields();
        QCOMPARE(rs.FieldsCount(), 0);
        // Only the spare name is left, so position 0 is readable and empty.
        QCOMPARE(rs.GetFieldName(0), QString());
    }

    void capacity_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("fitting");
        // Records times fields may not pass 32767, the largest 16-bit integer. Three fields: 10922
        // * 3 = 32766 fits, and one more record would make 32769. With 65 fields, 504 * 65 = 32760
        // fits and 505 records would need 32825.
        QTest::newRow("three fields") << 3 << 10922;
        QTest::newRow("one field") << 1 << 32767;
        QTest::newRow("65 fields") << 65 << 504;
    }
    void capacity()
    {
        QFETCH(int, fields);
        QFETCH(int, fitting);
        DbRecordset rs;
        for (int f = 0; f < fields; ++f)
            rs.AddFieldName(QStringLiteral("F%1").arg(f));
        for (int r = 0; r < fitting; ++r)
            rs.AddNewRecord();
        // Marks the very last cell, the first to suffer if the refused record had resized or moved
        // anything.
        rs.SetFieldValue(fitting - 1, fields - 1, QStringLiteral("last"));
        QCOMPARE(errorOf([&] { rs.AddNewRecord(); }), int(plat::ErrOverflow));
        // The refused record changed nothing.
        QCOMPARE(int(rs.RecordsCount()), fitting);
        QCOMPARE(rs.GetFieldValue(fitting - 1, fields - 1), QStringLiteral("last"));
        QCOMPARE(rs.GetFieldValue(fitting, 0), QString());
        // Only the first cell past the records is spare. With a single field, position 1 is no
        // field at all, so the check is left to the wider tables.
        if (fields > 1)
            QCOMPARE(errorOf([&] { rs.GetFieldValue(fitting, 1); }), int(plat::ErrSubscript));
    }

    void addFieldPastCapacityChangesNothing()
    {
        DbRecordset rs;
        for (int f = 0; f < 2; ++f)
            rs.AddFieldName(QStringLiteral("F%1").arg(f));
        // 16000 records of two fields take 32000 cells and fit; a third field would need 48000.
        for (int r = 0; r < 16000; ++r)
            rs.AddNewRecord();
        rs.SetFieldValue(15999, 1, QStringLiteral("x"));
        QCOMPARE(errorOf([&] { rs.AddFieldName(QStringLiteral("F2")); }), int(plat::ErrOverflow));
        // The refusal must come before the name is added, or the field count would no longer match
        // the cells.
        QCOMPARE(rs.FieldsCount(), 2);
        QCOMPARE(rs.GetFieldValue(15999, 1), QStringLiteral("x"));
    }
};

// Nothing here is drawn, so the application object without a user interface is enough.
QTEST_GUILESS_MAIN(TstDbRecordset)
#include "tst_dbrecordset.moc"
