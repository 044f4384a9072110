#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/JetSql.h"
#include "framework/tests/ErrorOf.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/TestFolder.h"

#include <QTest>

using namespace Datovia;
using plat::RuntimeError;
using plat::testing::TestFolder;

class TstJetSql : public QObject {
    Q_OBJECT
private slots:
    void toSql_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("two apostrophes") << "L'ora dell'arte" << "L''ora dell''arte";
        QTest::newRow("only apostrophes") << "''" << "''''";
        QTest::newRow("none") << "Rossi" << "Rossi";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other quotes pass") << "a\"b`c" << "a\"b`c";
        QTest::newRow("at the ends") << "'x'" << "''x''";
    }
    void toSql()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        DataAccess da;
        QString variable = text;
        QCOMPARE(da.ToSql(variable), quoted);
        QCOMPARE(variable, quoted); // rewritten in place
        QCOMPARE(DataAccess::quote(text), quoted);
    }

    void numberLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        QTest::newRow("grouped with comma") << "1.234,50" << "1234.5";
        QTest::newRow("whole") << "22" << "22";
        QTest::newRow("empty is null") << "" << "NULL";
        QTest::newRow("not a number stays a quoted text") << "x'1" << "'x''1'";
    }
    void numberLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(DataAccess::numberLiteral(text), literal);
    }

    void jetDialect_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("result");
        QTest::newRow("date literal") << "select count(*) from d where Data >= #12/1/2026# and Data < #1/1/2027#"
                                      << "2";
        QTest::newRow("date literal with time") << "select count(*) from d where Data > #12/14/2026 09:00:00#"
                                                << "1";
        QTest::newRow("Format date") << "select Format(Data, 'dd/mm/yyyy') from d order by Data desc" << "14/12/2026";
        QTest::newRow("Format time") << "select Format(Data, 'hh:mm') from d order by Data desc" << "10:30";
        QTest::newRow("Format amount") << "select Format(1234.5, '#,0.00')" << "1.234,50";
        QTest::newRow("Format whole") << "select Format(1234567, '#,0')" << "1.234.567";
        QTest::newRow("Format by each row's pattern")
            << "select group_concat(f, ' | ') from (select Format(v, p) as f from (select 1234.5 as v, '#,0.00' as p "
               "union all select 1234.5, 'Standard' union all select -0.004, '0.00 €' union all "
               "select '2026-12-14', 'dd/mm/yyyy' union all select 1234.5, '0'))"
            << "1.234,50 | 1.234,50 | 0,00 € | 14/12/2026 | 1235";
        // Halves away from zero, on the decimal value computed.
        QTest::newRow("Format half a cent") << "select Format(2.345, '#,0.00') || ' ' || Format(-2.345, '#,0.00') || "
                                               "' ' || Format(309 * 1.025 + 18.9, '#,0.00')"
                                            << "2,35 -2,35 335,63";
        QTest::newRow("Year Month Day") << "select Year(Data) & '/' & Month(Data) & '/' & Day(Data) from d "
                                           "order by Data desc"
                                        << "2026/12/14";
        QTest::newRow("IIf") << "select IIf(1 > 2, 'a', 'b')" << "b";
        QTest::newRow("Nz") << "select Nz(NULL, 'vuoto') & Nz(NULL)" << "vuoto";
        QTest::newRow("IsNull") << "select IsNull(NULL) + isnull (3)" << "1";
        QTest::newRow("LEFT JOIN still a join")
            << "select count(*) from d left join d as e on e.Data = d.Data" << "3";
        QTest::newRow("Val") << "select Val(' 12.5abc')" << "12,5";
        QTest::newRow("UCase accents") << "select UCase('località')" << "LOCALITÀ";
        QTest::newRow("Left Right Mid") << "select Left('abcdef', 2) & Right('abcdef', 2) & Mid('abcdef', 3, 2)"
                                        << "abefcd";
        QTest::newRow("InStr ignores case") << "select InStr('Rossi Mario', 'mario')" << "7";
        QTest::newRow("Len") << "select Len('Forlì')" << "5";
        QTest::newRow("CInt half to even") << "select CInt(2.5) + CInt(3.5)" << "6";
        QTest::newRow("CDbl Italian text") << "select CDbl('1.234,5')" << "1234,5";
        QTest::newRow("Int floors") << "select Int(-1.5)" << "-2";
        QTest::newRow("DateSerial carries over") << "select DateSerial(2026, 13, 1)" << "01/01/2027";
        QTest::newRow("DateValue Italian") << "select DateValue('14/12/2026')" << "14/12/2026";
        QTest::newRow("double-quoted string") << "select \"L'ora\"" << "L'ora";
        QTest::newRow("TOP") << "select count(*) from (select TOP 2 Data from d order by Data);" << "2";
        QTest::newRow("ampersand in quotes stays") << "select 'a&b'" << "a&b";
        QTest::newRow("hash in quotes stays") << "select '#1/1/2026#'" << "#1/1/2026#";
        QTest::newRow("Date() is today") << "select Date() = date('now', 'localtime')" << "1";
        QTest::newRow("date(x) stays SQLite's") << "select date('2026-12-14', '+1 day')" << "15/12/2026";
    }
    void jetDialect()
    {
        QFETCH(QString, query);
        QFETCH(QString, result);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE d (Data DATETIME);"
                                  "INSERT INTO d VALUES ('2026-12-14 10:30:00'), ('2026-12-01'), ('2026-11-30');"));
        DataAccess da;
        da.Connect();
        da.Execute(query, true);
        DbRecordset rs;
        da.GetData(rs, 1, 1);
        QCOMPARE(rs.RecordsCount(), 1);
        // Field 1 carries the same value with the column rules.
        QCOMPARE(rs.GetFieldValue(0, 0), result);
    }

    void translate_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("date literal") << "where d = #12/14/2026#" << "where d = '2026-12-14'";
        QTest::newRow("two-digit year") << "where d < #1/2/26#" << "where d < '2026-01-02'";
        QTest::newRow("date and time") << "#12/14/2026 9:05:00#" << "'2026-12-14 09:05:00'";
        QTest::newRow("midnight is the date") << "#12/14/2026 00:00:00#" << "'2026-12-14'";
        QTest::newRow("not a date") << "#13/45/2026#" << "#13/45/2026#";
        QTest::newRow("concatenation") << "a & ' ' & b" << "a || ' ' || b";
        QTest::newRow("inside quotes") << "'a & #1/1/2026# \"x\"'" << "'a & #1/1/2026# \"x\"'";
        QTest::newRow("brackets") << "[Ragione & sociale]" << "[Ragione & sociale]";
        QTest::newRow("doubled apostrophe") << "'L''ora' & x" << "'L''ora' || x";
        QTest::newRow("double quotes") << "\"L'ora \"\"x\"\"\"" << "'L''ora \"x\"'";
        QTest::newRow("TOP at the end") << "SELECT TOP 5 * FROM t ORDER BY a;" << "SELECT * FROM t ORDER BY a LIMIT 5;";
        QTest::newRow("TOP DISTINCT") << "select distinct top 1 a from t" << "select distinct a from t LIMIT 1";
        QTest::newRow("TOP in subquery") << "select * from (select top 2 a from t) x"
                                         << "select * from (select a from t LIMIT 2) x";
        QTest::newRow("keyword functions") << "Left(a,1) & RIGHT (b, 2) & IsNull(c)"
                                           << "JetLeft(a,1) || JetRIGHT (b, 2) || JetIsNull(c)";
        QTest::newRow("drop column with its type") << "ALTER TABLE Articoli drop column DescrizioneTmp Text"
                                                   << "ALTER TABLE Articoli drop column DescrizioneTmp";
        QTest::newRow("drop column sized type") << "alter table t drop column [a b] Text (50);"
                                                << "alter table t drop column [a b];";
        QTest::newRow("drop column alone") << "ALTER TABLE Articoli drop column Descrizione"
                                           << "ALTER TABLE Articoli drop column Descrizione";
        QTest::newRow("added text column ignores case") << "ALTER TABLE Articoli Add column Upg Text (50)"
                                                        << "ALTER TABLE Articoli Add column Upg Text (50) COLLATE NOCASE";
        QTest::newRow("added number column as it is") << "ALTER TABLE t add column n DOUBLE"
                                                      << "ALTER TABLE t add column n DOUBLE";
        QTest::newRow("collation already given") << "ALTER TABLE t add column c TEXT COLLATE BINARY"
                                                 << "ALTER TABLE t add column c TEXT COLLATE BINARY";
        QTest::newRow("no table change") << "select drop column x Text from t" << "select drop column x Text from t";
        QTest::newRow("joins untouched") << "a LEFT JOIN b ON x RIGHT JOIN c" << "a LEFT JOIN b ON x RIGHT JOIN c";
    }
    void translate()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(jet::translate(jet), sqlite);
    }

    // A function's error fails the statement: a text that is no number, a
    // number past what the function's whole number or date can hold
    // (never a wrapped one read as a date or a number).
    void jetFunctionErrorsReachCaller_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("no number") << "select CDbl('abc')";
        QTest::newRow("a serial date past the calendar") << "select Year(1e300)";
        QTest::newRow("a negative one") << "select Month(-9.3e18)";
        QTest::newRow("a year past the calendar") << "select DateSerial(1e300, 1, 1)";
        QTest::newRow("days past the calendar") << "select DateSerial(2026, 1, 1e19)";
        QTest::newRow("CLng past 32 bits") << "select CLng(1e300)";
    }
    void jetFunctionErrorsReachCaller()
    {
        QFETCH(QString, query);
        TestFolder folder;
        DataAccess da;
        da.Connect();
        const int error = errorOf([&] { da.Execute(query, true); });
        QVERIFY(error > plat::ErrDatabase);
    }

};

QTEST_MAIN(TstJetSql)
#include "tst_jetsql.moc"
