/*
 * Checks how SQL written for Jet is turned into SQLite's and how the Jet functions behave inside
 * it. Some tests compare text with text, calling the quoting, literal and translation helpers with
 * no database. The others create a TestFolder, connect a DataAccess and run a query through it,
 * reading either the value as shown to the user or the error raised. Expected values are therefore
 * in Italian form, with a decimal comma and the day first, while the SQL keeps Jet's decimal point
 * and its dates with the month first.
 */
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/JetSql.h"
#include "framework/tests/ErrorOf.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QTest>

using namespace Datovia;
using plat::RuntimeError;
using plat::testing::MsgBoxRecorder;
using plat::testing::TestFolder;

// Qt Test runs each private slot as a test, except those ending in _data: these fill the table of
// rows for the slot of the same name, which then runs once per row. The column names given there
// must match the QFETCH names and types.
class TstJetSql : public QObject {
    Q_OBJECT
private slots:
    // The expected text is the inside of an SQL string, without the quotes around it. Quoting is
    // not idempotent: two apostrophes become four, so a value must pass through it once only.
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
        // ToSql changes its argument, so it works on a copy and text stays as it was for the call
        // to quote.
        QString variable = text;
        QCOMPARE(da.ToSql(variable), quoted);
        QCOMPARE(variable, quoted); // rewritten in place
        QCOMPARE(DataAccess::quote(text), quoted);
    }

    // Unlike toSql, the result is a complete literal, ready to stand in a statement without added
    // quotes.
    void numberLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        // The point groups thousands and the comma starts the decimals; the literal has SQL's
        // decimal point and no trailing zero.
        QTest::newRow("grouped with comma") << "1.234,50" << "1234.5";
        QTest::newRow("whole") << "22" << "22";
        QTest::newRow("empty is null") << "" << "NULL";
        // The fallback brings its own quotes and doubles the apostrophe inside, so odd text still
        // forms one string literal.
        QTest::newRow("not a number stays a quoted text") << "x'1" << "'x''1'";
    }
    void numberLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(DataAccess::numberLiteral(text), literal);
    }

    // Each query is judged by the first field of its first row. Table d holds 14 December at
    // 10:30, 1 December and 30 November 2026, so a descending order puts the 14th first.
    void jetDialect_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("result");
        // #12/1/2026# is 1 December, which leaves out only 30 November. Read with the day first it
        // would be 12 January, and all three rows would count.
        QTest::newRow("date literal") << "select count(*) from d where Data >= #12/1/2026# and Data < #1/1/2027#"
                                      << "2";
        QTest::newRow("date literal with time") << "select count(*) from d where Data > #12/14/2026 09:00:00#"
                                                << "1";
        QTest::newRow("Format date") << "select Format(Data, 'dd/mm/yyyy') from d order by Data desc" << "14/12/2026";
        // After hh, mm means minutes: 30 here, against month 12 in the row above from the same
        // value.
        QTest::newRow("Format time") << "select Format(Data, 'hh:mm') from d order by Data desc" << "10:30";
        QTest::newRow("Format amount") << "select Format(1234.5, '#,0.00')" << "1.234,50";
        QTest::newRow("Format whole") << "select Format(1234567, '#,0')" << "1.234.567";
        // A number too large to show gives a text, not an error. Each # after the point shows a
        // digit only where needed, so nine of them print seven decimals here.
        QTest::newRow("Format past what a figure shows")
            << "select Format(1e300, '#,0.00') || ' ' || Format(0.0000001, '0.#########')" << "troppo grande 0,0000001";
        // The pattern comes from a column, so it can differ on every row of one statement. -0.004
        // rounds to zero and loses its minus sign.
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
        // Without a second argument, Nz of NULL joins as an empty text.
        QTest::newRow("Nz") << "select Nz(NULL, 'vuoto') & Nz(NULL)" << "vuoto";
        // The name is recognised in lower case and with a blank before the parenthesis. True
        // counts as 1, not as Jet's -1, so the sum is 1 + 0.
        QTest::newRow("IsNull") << "select IsNull(NULL) + isnull (3)" << "1";
        QTest::newRow("LEFT JOIN still a join")
            << "select count(*) from d left join d as e on e.Data = d.Data" << "3";
        // Val skips leading blanks, reads a decimal point and stops at the first letter. The comma
        // appears when the field is read.
        QTest::newRow("Val") << "select Val(' 12.5abc')" << "12,5";
        // SQLite's built-in upper changes ASCII letters only, so the accented one needs a function
        // that knows Unicode.
        QTest::newRow("UCase accents") << "select UCase('località')" << "LOCALITÀ";
        QTest::newRow("Left Right Mid") << "select Left('abcdef', 2) & Right('abcdef', 2) & Mid('abcdef', 3, 2)"
                                        << "abefcd";
        // Positions count from 1: "Rossi " takes six characters, so the match starts at 7.
        QTest::newRow("InStr ignores case") << "select InStr('Rossi Mario', 'mario')" << "7";
        // Characters are counted, not bytes: the ì takes two bytes in UTF-8.
        QTest::newRow("Len") << "select Len('Forlì')" << "5";
        // 2.5 gives 2 and 3.5 gives 4. Rounding halves away from zero, as Format does, would make
        // the sum 7.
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
        // Texts that C's number parsing would accept, such as inf, nan and hex, come back from
        // Format unchanged.
        QTest::newRow("'inf' is no number to Format") << "select Format('inf', '#,0.00')" << "inf";
        QTest::newRow("nor 'nan'") << "select Format('nan', '#,0.00') & Format(' Infinity', '0')" << "nan Infinity";
        QTest::newRow("nor hex") << "select Format('0x1A', '0')" << "0x1A";
        // Here the point is the decimal one and the exponent counts: 1234.5e1 is 12345. CDbl above
        // reads the point as a thousands separator instead.
        QTest::newRow("a stored C number is") << "select Format('1234.5e1', '#,0.00')" << "12.345,00";
        QTest::newRow("a length rounds half to even") << "select Left('abcdef', 2.5) & '|' & Left('abcdef', 3.5)"
                                                      << "ab|abcd";
        // 2147483647 is the largest 32-bit whole number, so it is a valid start that finds
        // nothing; 3e9 is an overflow in functionEdgesAreNamed.
        QTest::newRow("InStr from a start past the text") << "select InStr(2147483647, 'abc', 'b')" << "0";
        QTest::newRow("DateSerial's last day") << "select DateSerial(9999, 12, 31)" << "31/12/9999";
        // Year 99 is read as 1999 before month 13 carries over into January 2000.
        QTest::newRow("DateSerial carries a two-digit year") << "select DateSerial(99, 13, 1)" << "01/01/2000";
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
        // Queries that list d return three rows; asking GetData for 1, 1 leaves one in the
        // recordset.
        QCOMPARE(rs.RecordsCount(), 1);
        // Field 1 carries the same value with the column rules.
        QCOMPARE(rs.GetFieldValue(0, 0), result);
    }

    // Pure text tests: the input need not be a whole statement, and whatever is not translated
    // keeps its case and spacing.
    void translate_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("date literal") << "where d = #12/14/2026#" << "where d = '2026-12-14'";
        QTest::newRow("two-digit year") << "where d < #1/2/26#" << "where d < '2026-01-02'";
        // The hour is padded to two digits because dates compare as text: '9:05' would sort after
        // '10:30'.
        QTest::newRow("date and time") << "#12/14/2026 9:05:00#" << "'2026-12-14 09:05:00'";
        // As text, '2026-12-14 00:00:00' does not equal a stored '2026-12-14', so a midnight time
        // is dropped.
        QTest::newRow("midnight is the date") << "#12/14/2026 00:00:00#" << "'2026-12-14'";
        QTest::newRow("not a date") << "#13/45/2026#" << "#13/45/2026#";
        QTest::newRow("concatenation") << "a & ' ' & b" << "a || ' ' || b";
        QTest::newRow("inside quotes") << "'a & #1/1/2026# \"x\"'" << "'a & #1/1/2026# \"x\"'";
        QTest::newRow("brackets") << "[Ragione & sociale]" << "[Ragione & sociale]";
        // The doubled apostrophe does not close the string, so the & after it is outside the
        // quotes and becomes ||.
        QTest::newRow("doubled apostrophe") << "'L''ora' & x" << "'L''ora' || x";
        // Changing the delimiter changes both escapes: the apostrophe inside is doubled, and each
        // doubled double quote becomes a single one.
        QTest::newRow("double quotes") << "\"L'ora \"\"x\"\"\"" << "'L''ora \"x\"'";
        // SQLite takes LIMIT only after ORDER BY, so the count moves to the end of the select,
        // before the semicolon.
        QTest::newRow("TOP at the end") << "SELECT TOP 5 * FROM t ORDER BY a;" << "SELECT * FROM t ORDER BY a LIMIT 5;";
        QTest::newRow("TOP DISTINCT") << "select distinct top 1 a from t" << "select distinct a from t LIMIT 1";
        // The LIMIT goes before the parenthesis closing its own select; at the end of the text it
        // would limit the outer one.
        QTest::newRow("TOP in subquery") << "select * from (select top 2 a from t) x"
                                         << "select * from (select a from t LIMIT 2) x";
        // LEFT, RIGHT and ISNULL are also SQLite keywords, so the calls get a prefix. An opening
        // parenthesis after the name, even past a blank, marks a call.
        QTest::newRow("keyword functions") << "Left(a,1) & RIGHT (b, 2) & IsNull(c)"
                                           << "JetLeft(a,1) || JetRIGHT (b, 2) || JetIsNull(c)";
        // SQLite's DROP COLUMN accepts no type after the name.
        QTest::newRow("drop column with its type") << "ALTER TABLE Articoli drop column DescrizioneTmp Text"
                                                   << "ALTER TABLE Articoli drop column DescrizioneTmp";
        QTest::newRow("drop column sized type") << "alter table t drop column [a b] Text (50);"
                                                << "alter table t drop column [a b];";
        QTest::newRow("drop column alone") << "ALTER TABLE Articoli drop column Descrizione"
                                           << "ALTER TABLE Articoli drop column Descrizione";
        // Jet compares text without regard to case, while SQLite's default collation is
        // case-sensitive.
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
        // Just below the least 64-bit integer, about -9.22e18; 1e19 further down is past the
        // greatest. Converting such a real to an integer unchecked is undefined in C++.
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
        // Strictly greater: the general ErrDatabase number itself does not pass.
        QVERIFY(error > plat::ErrDatabase);
    }

    // A function given a value past its edge fails the statement with its
    // own named error, as Jet names it, through the suite's connection: a
    // query's error names the function and the error, a statement's box
    // says the same, and neither is a fault of the
    // database to try again ("Riprovare"). Nothing is written.
    void functionEdgesAreNamed_data()
    {
        // Mismatch is for text that is no number, overflow for a number its type cannot hold,
        // invalid for one that fits but that the function refuses. InStr shows all three as its
        // start: 'nan', 3e9 and 0.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("error");
        const QString overflow = QStringLiteral("Overflow");
        const QString mismatch = QStringLiteral("Tipo non corrispondente");
        const QString invalid = QStringLiteral("Chiamata di routine o argomento non validi");
        QTest::newRow("Mid, 'nan' long") << "Mid('abc', 1, 'nan')" << "Mid" << mismatch;
        QTest::newRow("Mid from 'nan'") << "Mid('abc', 'nan')" << "Mid" << mismatch;
        QTest::newRow("Mid from 1e300") << "Mid('abc', 1e300)" << "Mid" << overflow;
        QTest::newRow("Left, 'nan' long") << "Left('abc', 'nan')" << "Left" << mismatch;
        QTest::newRow("Right, 'nan' long") << "Right('abc', 'nan')" << "Right" << mismatch;
        QTest::newRow("Right, 'inf' long") << "Right('abc', 'inf')" << "Right" << mismatch;
        QTest::newRow("Left, 3e9 long") << "Left('abc', 3e9)" << "Left" << overflow;
        QTest::newRow("Left, a length below zero") << "Left('abc', -1)" << "Left" << invalid;
        QTest::newRow("InStr from 1e300") << "InStr(1e300, 'abc', 'b')" << "InStr" << overflow;
        QTest::newRow("InStr from 3e9") << "InStr(3e9, 'abc', 'b')" << "InStr" << overflow;
        QTest::newRow("InStr from -3e9") << "InStr(-3e9, 'abc', 'b')" << "InStr" << overflow;
        QTest::newRow("InStr from 'nan'") << "InStr('nan', 'abc', 'b')" << "InStr" << mismatch;
        // 1e999 is a real that overflows to infinity, hence overflow; the text 'inf' given to
        // Right above is a mismatch.
        QTest::newRow("InStr from an overflowed real") << "InStr(1e999, 'abc', 'b')" << "InStr" << overflow;
        QTest::newRow("InStr from 0") << "InStr(0, 'abc', 'b')" << "InStr" << invalid;
        QTest::newRow("DateSerial past year 9999") << "DateSerial(10000, 1, 1)" << "DateSerial" << invalid;
        QTest::newRow("DateSerial's month 13 of 9999") << "DateSerial(9999, 13, 1)" << "DateSerial" << invalid;
        QTest::newRow("DateSerial of year -5") << "DateSerial(-5, 1, 1)" << "DateSerial" << invalid;
        // Day 0 of January 100 is 31 December 99: the limit applies to the date after carrying,
        // not only to the year given.
        QTest::newRow("DateSerial before year 100") << "DateSerial(100, 1, 0)" << "DateSerial" << invalid;
        // An Integer ends at 32767, so 40000 overflows, while 10000 fits and is refused as
        // invalid.
        QTest::newRow("DateSerial's year past an Integer") << "DateSerial(40000, 1, 1)" << "DateSerial" << overflow;
        // Serials count days from 30 December 1899: 3000000 falls after year 9999, and -700000
        // below falls before year 100.
        QTest::newRow("CDate of a serial past 9999") << "CDate(3000000)" << "CDate" << overflow;
        QTest::newRow("Year of a serial before 100") << "Year(-700000)" << "Year" << overflow;
        QTest::newRow("CDbl of 'nan'") << "CDbl('nan')" << "CDbl" << mismatch;
        QTest::newRow("CDbl of 'infinity'") << "CDbl('infinity')" << "CDbl" << mismatch;
        QTest::newRow("CLng of hex") << "CLng('0x10')" << "CLng" << mismatch;
    }
    void functionEdgesAreNamed()
    {
        QFETCH(QString, expression);
        QFETCH(QString, function);
        QFETCH(QString, error);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('prima');"));
        DataAccess da;
        da.Connect();
        // If the query throws nothing, said stays empty and number stays 0, so the checks after
        // the catch fail.
        QString said;
        int number = 0;
        try {
            da.Execute(QStringLiteral("select ") + expression, true);
        } catch (const RuntimeError& e) {
            said = e.description();
            number = e.number();
        }
        QVERIFY2(number > plat::ErrDatabase, qPrintable(said));
        // The blank after the name makes it match whole, not as the start of a longer one.
        QVERIFY2(said.contains(QStringLiteral("funzione %1 ").arg(function)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral(": %1.").arg(error)), qPrintable(said));
        // The first letter is left out so that both "Riprovare" and "riprova" are caught.
        QVERIFY2(!said.contains(QStringLiteral("iprova")), qPrintable(said));

        // A statement's failure: its box, and the connection goes on.
        MsgBoxRecorder boxes;
        // With false as the second argument, the failure comes back as a false result and a
        // message box; with true, above, it was thrown.
        QVERIFY(!da.Execute(QStringLiteral("UPDATE t SET v = ") + expression, false));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, said);
        // An OK button alone: the box offers no retry.
        QCOMPARE(boxes.last().style, plat::vbOKOnly | plat::vbCritical);
        QCOMPARE(folder.sql(QStringLiteral("SELECT v FROM t")), QStringLiteral("prima"));
        // The same connection must still write after the failed statement.
        QVERIFY(da.Execute(QStringLiteral("UPDATE t SET v = 'dopo'"), false));
        QCOMPARE(folder.sql(QStringLiteral("SELECT v FROM t")), QStringLiteral("dopo"));
    }

};

// Supplies main. The moc output is included after it because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(TstJetSql)
#include "tst_jetsql.moc"
