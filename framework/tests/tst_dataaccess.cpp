#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/JetSql.h"
#include "framework/records/Periods.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "framework/tests/ErrorOf.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QDate>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace Datovia;
using plat::RuntimeError;
using plat::testing::MsgBoxRecorder;
using plat::testing::TestFolder;

namespace {

// A table n(x) holding 1..count.
void numbers(TestFolder& folder, int count)
{
    folder.sql(QStringLiteral("CREATE TABLE n (x LONG);"
                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO n SELECT i FROM c;")
                   .arg(count));
}

QStringList column(const plat::ListView& lv, int col)
{
    QStringList out;
    for (int i = 1; i <= lv.itemCount(); ++i)
        out << lv.itemText(i, col);
    return out;
}

QStringList column(const DbRecordset& rs, int col)
{
    QStringList out;
    for (int r = 0; r < rs.RecordsCount(); ++r)
        out << rs.GetFieldValue(r, col);
    return out;
}

QStringList range(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

class TstDataAccess : public QObject {
    Q_OBJECT
private slots:
    // The share of the days a table's dated rows span that a period
    // covers, the undated rows left aside.
    void periodShareOfDatedRows_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("share");
        QTest::newRow("the whole span") << QDate(2015, 1, 1) << QDate(2024, 12, 31) << true << 1.0;
        QTest::newRow("wider than the span") << QDate(2000, 1, 1) << QDate(2030, 1, 1) << true << 1.0;
        QTest::newRow("one year of ten") << QDate(2020, 1, 1) << QDate(2020, 12, 31) << true << 366.0 / 3653;
        QTest::newRow("one day") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << true << 1.0 / 3653;
        QTest::newRow("before the first row") << QDate(2010, 1, 1) << QDate(2014, 12, 31) << true << 0.0;
        QTest::newRow("no dated row") << QDate(2020, 1, 1) << QDate(2020, 1, 31) << false << 1.0;
    }
    void periodShareOfDatedRows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, dated);
        QFETCH(double, share);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE m (ID INTEGER PRIMARY KEY, Data DATETIME);"
                                  "CREATE INDEX m_data ON m (Data);"
                                  "INSERT INTO m (Data) VALUES (NULL), (NULL);"));
        if (dated)
            folder.sql(QStringLiteral("INSERT INTO m (Data) VALUES ('2024-12-31 10:30:00'), ('2015-01-01'), (NULL), "
                                      "('2019-06-30');"));
        DataAccess da;
        da.Connect();
        QVERIFY(qAbs(periodShare(da, QStringLiteral("m"), QStringLiteral("Data"), from, to) - share) < 1e-9);
    }

    void connectWithoutFileUsesDefault()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        QCOMPARE(da.ConnectionString(), Application::defaultConnectionString());
        QVERIFY(da.ConnectionString().contains(folder.path() + QStringLiteral("/tessaro.db")));
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("ConnStr.INI"))).size(), 0);
        QVERIFY(da.Execute(QStringLiteral("select * from ID"), true));
        QCOMPARE(da.RecordsCount(), 0);
    }

    void connectToMissingDatabaseFails()
    {
        TestFolder folder;
        QFile::remove(folder.mainDatabase());
        DataAccess da;
        const int error = errorOf([&] { da.Connect(); });
        QVERIFY(error > plat::ErrDatabase);
        QVERIFY(!QFile::exists(folder.mainDatabase())); // never created
    }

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

    void refusedStatementRollsBackAndConnectionStaysUsable()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10) UNIQUE);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('x')"), false));
        // Two statements of one text: the second fails, the first goes too.
        QVERIFY(!da.Execute(QStringLiteral("insert into t (a) values ('y'); insert into t (a) values ('x');"), false));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.last().style, plat::vbOKOnly | plat::vbExclamation);
        // Said in Italian, naming the column: not the engine's text.
        QCOMPARE(boxes.last().prompt,
                 QStringLiteral("Il valore del campo \"a\" è già presente in un altro record: sceglierne un altro."));
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("x"));
        QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('z')"), false));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
        QVERIFY(!da.inTransaction());
        QCOMPARE(boxes.count(), 1);
    }

    // The same page of unchanged data asked for again is not read again:
    // the list keeps its rows and is left as a fill leaves it (nothing
    // selected). A change by another connection, a change on this one, or
    // another page reads it again.
    void samePageOfUnchangedDataKept()
    {
        TestFolder folder;
        numbers(folder, 20);
        DataAccess da;
        da.Connect();
        plat::ListView lv;
        const QString sql = QStringLiteral("select x from n order by x");
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QCOMPARE(lv.itemText(1), QStringLiteral("1"));
        lv.selectIndex(4);
        QSignalSpy resets(lv.model(), &QAbstractItemModel::modelReset);
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(lv.selectedIndex(), 0);
        QCOMPARE(lv.itemCount(), 10);

        folder.sql(QStringLiteral("update n set x = 100 where x = 1"));
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QVERIFY(resets.count() > 0);
        QCOMPARE(lv.itemText(1), QStringLiteral("2"));

        const int before = int(resets.count());
        QVERIFY(da.Execute(QStringLiteral("update n set x = 0 where x = 2"), false));
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QVERIFY(resets.count() > before);
        QCOMPARE(lv.itemText(1), QStringLiteral("0"));

        da.RetriveData(&lv, 11, 10);
        QCOMPARE(lv.itemText(1), QStringLiteral("12"));
    }

    // A list whose query ends with each row's ID shows the other columns;
    // the ID stays with its row, page after page.
    void keyedPageKeepsIdsUnshown()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, a TEXT(10), b TEXT(10));"
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30) "
                                  "INSERT INTO t SELECT i * 10, 'a' || i, 'b' || i FROM c;"));
        DataAccess da;
        da.Connect();
        plat::ListView lv;
        const QString sql = QStringLiteral("select a, b, ID from t order by ID");
        for (int start : {1, 11, 21, 11}) {
            QVariant from(start), count(10);
            da.Execute(sql, true);
            da.RetriveKeyedData(&lv, from, count);
            QCOMPARE(lv.columnHeaderCount(), 2);
            QCOMPARE(lv.columnHeaderText(1), QStringLiteral("b"));
            QCOMPARE(lv.itemCount(), 10);
            QCOMPARE(lv.rowTexts(10), (QStringList{QStringLiteral("a%1").arg(start + 9), QStringLiteral("b%1").arg(start + 9)}));
            QCOMPARE(lv.itemKey(1), QVariant(qint64(start * 10)));
        }
    }

    // A screen closed and opened again reads through the connection the
    // last one left, but never a file that is no longer the database: a
    // copy put in its place is what the next screen reads.
    void connectionLeftIsForItsFileOnly()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10)); INSERT INTO t VALUES ('prima');"));
        const auto read = [] {
            DataAccess da;
            da.Connect();
            DbRecordset rs;
            da.Execute(QStringLiteral("select a from t"), true);
            da.GetData(rs, 1, 10);
            return rs.RecordsCount() ? rs.GetFieldValue(0, 0) : QString();
        };
        QCOMPARE(read(), QStringLiteral("prima"));
        QCOMPARE(read(), QStringLiteral("prima"));
        const QString copy = folder.file(QStringLiteral("copia.db"));
        QVERIFY(QFile::copy(folder.mainDatabase(), copy));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE t SET a = 'copia'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QVERIFY(QFile::remove(folder.mainDatabase()));
        QVERIFY(QFile::rename(copy, folder.mainDatabase()));
        QCOMPARE(read(), QStringLiteral("copia"));
        // Written through the connection taken next: into the file there.
        {
            DataAccess da;
            da.Connect();
            QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('dopo')"), false));
        }
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("copia,dopo"));
    }

    // What one user left open on a connection is not handed to the next:
    // an edit not committed is rolled back and holds no lock, a temporary
    // table is gone.
    void connectionHandedOnWithNothingOpen()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10));"));
        {
            DataAccess da;
            da.Connect();
            Transaction edit(da);
            QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('aperta')"), false));
            QVERIFY(da.Execute(QStringLiteral("create temp table appunti (x)"), false));
            da.Disconnect();
        }
        DataAccess next;
        next.Connect();
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
        // Seen from the next connection too: nothing of the edit is on it.
        DbRecordset rs;
        next.Execute(QStringLiteral("select count(*) from t"), true);
        next.GetData(rs, 1, 1);
        QCOMPARE(rs.GetFieldValue(0, 0), QStringLiteral("0"));
        MsgBoxRecorder boxes;
        QVERIFY(errorOf([&] { next.Execute(QStringLiteral("select * from temp.appunti"), true); }) != 0);
        QVERIFY(next.Execute(QStringLiteral("insert into t (a) values ('nuova')"), false));
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("nuova"));
    }

    void statementAfterQueryClosesResult()
    {
        TestFolder folder;
        numbers(folder, 3);
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select * from n"), true);
        QCOMPARE(da.RecordsCount(), 3);
        da.Execute(QStringLiteral("select * from n where x > 1"), true);
        QCOMPARE(da.RecordsCount(), 2);
        QVERIFY(da.Execute(QStringLiteral("delete from n where x = 3"), false));
        QVERIFY(errorOf([&] { da.RecordsCount(); }) > plat::ErrDatabase);
        // Reading pages of a closed result gives an empty list and table.
        plat::ListView lv;
        DbRecordset rs;
        da.RetriveData(&lv, 1, 500);
        da.GetData(rs, 1, 500);
        QCOMPARE(lv.columnHeaderCount(), 0);
        QCOMPARE(lv.itemCount(), 0);
        QVERIFY(lv.isVisible());
        QCOMPARE(rs.FieldsCount(), 0);
        QCOMPARE(rs.RecordsCount(), 0);
    }

    // The same query run again reads the database as it is now, whoever
    // changed it in between (a snapshot is reused only when nothing did).
    void repeatedQuerySeesEveryChange()
    {
        TestFolder folder;
        numbers(folder, 3);
        MsgBoxRecorder boxes;
        DataAccess da, other;
        da.Connect();
        other.Connect();
        const QString q = QStringLiteral("select * from n order by x");
        auto count = [&] {
            da.Execute(q, true);
            return int(da.RecordsCount());
        };
        QCOMPARE(count(), 3);
        QCOMPARE(count(), 3);
        QVERIFY(other.Execute(QStringLiteral("insert into n values (4)"), false)); // another connection
        QCOMPARE(count(), 4);
        QVERIFY(da.Execute(QStringLiteral("delete from n where x = 1"), false)); // this connection
        QCOMPARE(count(), 3);
        folder.sql(QStringLiteral("update n set x = 40 where x = 4")); // another process
        da.Execute(q, true);
        DbRecordset rs;
        da.GetData(rs, 1, 10);
        QCOMPARE(column(rs, 0), (QStringList{"2", "3", "40"}));
        QVERIFY(other.Execute(QStringLiteral("alter table n add column y TEXT"), false));
        da.Execute(q, true);
        da.GetData(rs, 1, 10);
        QCOMPARE(rs.FieldsCount(), 2);
        QVERIFY(other.Execute(QStringLiteral("drop table n"), false));
        QVERIFY(errorOf([&] { da.Execute(q, true); }) > plat::ErrDatabase);
        QCOMPARE(boxes.count(), 0);
    }

    void recordsCountLimit()
    {
        TestFolder folder;
        numbers(folder, 32768);
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select x from n where x <= 32767"), true);
        QCOMPARE(da.RecordsCount(), qint16(32767));
        da.Execute(QStringLiteral("select x from n"), true);
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), int(plat::ErrOverflow));
        // The rows are there all the same: the last page reads them.
        DbRecordset rs;
        da.GetData(rs, 32768, 1);
        QCOMPARE(column(rs, 0), QStringList{"32768"});
    }

    // A long result is read by pages and counted by the database; the
    // count follows the changes made since, and a list's query run again
    // after another query still gives its pages.
    void longResultPagesAndCounts()
    {
        TestFolder folder;
        numbers(folder, 40000);
        DataAccess da, other;
        da.Connect();
        other.Connect();
        const QString list = QStringLiteral("select x from n where x > 5 order by x desc");
        da.Execute(list, true);
        QCOMPARE(da.ResultRows(), qint64(39995));
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), int(plat::ErrOverflow));
        QCOMPARE(da.ReadRows(39990, 500), (QList<QStringList>{{"11"}, {"10"}, {"9"}, {"8"}, {"7"}, {"6"}}));
        da.Execute(QStringLiteral("select x from n where x = 7"), true); // a card
        DbRecordset card;
        da.GetData(card, 1, 1);
        QCOMPARE(column(card, 0), QStringList{"7"});
        da.Execute(list, true);
        DbRecordset page;
        da.GetData(page, 501, 500);
        QCOMPARE(page.RecordsCount(), qint16(500));
        QCOMPARE(page.GetFieldValue(0, 0), QStringLiteral("39500"));
        QVERIFY(other.Execute(QStringLiteral("insert into n values (50000)"), false));
        da.Execute(list, true);
        QCOMPARE(da.ResultRows(), qint64(39996));
        QCOMPARE(da.ReadRows(1, 2), (QList<QStringList>{{"50000"}, {"40000"}}));
        QCOMPARE(da.ResultColumns(), QStringList{"x"});
    }

    // Whether a next page exists is read from one row past the page: the
    // rows after it are never read, so nothing is counted. Rows past
    // "poison" fail when read.
    void nextPageKnownByOneRowMore_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("poison");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<qint64>("upToNext");
        QTest::newRow("one full page, no other") << 500 << 100000 << 1 << "1" << "500" << qint64(500);
        QTest::newRow("one row on the next page") << 501 << 100000 << 1 << "1" << "500" << qint64(501);
        QTest::newRow("first page of many") << 3000 << 501 << 1 << "1" << "500" << qint64(501);
        QTest::newRow("second page of many") << 3000 << 1001 << 501 << "501" << "1000" << qint64(1001);
        QTest::newRow("last page, full") << 1000 << 100000 << 501 << "501" << "1000" << qint64(1000);
        QTest::newRow("last page, one row") << 1001 << 100000 << 1001 << "1001" << "1001" << qint64(1001);
    }
    void nextPageKnownByOneRowMore()
    {
        QFETCH(int, total);
        QFETCH(int, poison);
        QFETCH(int, start);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(qint64, upToNext);
        TestFolder folder;
        numbers(folder, total);
        folder.sql(QStringLiteral("CREATE INDEX n_x ON n (x);"));
        DataAccess da;
        da.Connect();
        const QString list = QStringLiteral("select x from n where case when x > %1 then "
                                            "abs(-9223372036854775807 - 1) else 1 end order by x")
                                 .arg(poison);
        da.Execute(list, true);
        plat::ListView lv;
        QVariant from = start, length = 500;
        da.RetriveData(&lv, from, length);
        QCOMPARE(lv.itemText(1, 0), first);
        QCOMPARE(lv.itemText(lv.itemCount(), 0), last);
        QCOMPARE(lv.itemCount(), last.toInt() - first.toInt() + 1);
        QCOMPARE(da.RowsUpTo(start + 500), upToNext);
        // Asked again, or asked for less, it reads nothing new.
        QCOMPARE(da.RowsUpTo(start + 500), upToNext);
        QCOMPARE(da.RowsUpTo(start), qint64(start));
        QCOMPARE(da.RowsUpTo(0), qint64(0));
    }

    // Pages read one after the other (a deep page continues from the
    // previous page's last sort key) hold exactly the rows of the whole
    // ordered result: ties, NULLs and letters that differ only in case
    // included; and back again.
    void pagesFollowTheWholeOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("text key with ties and NULLs") << "select c, ID from t order by c, ID";
        QTest::newRow("number, text, filtered") << "select c, n, ID from t where n > 2 order by n, c, ID";
        QTest::newRow("key not shown") << "select n, ID from t order by c, ID";
        QTest::newRow("alias over the key") << "select upper(c) as c, ID from t order by c, ID";
        QTest::newRow("descending") << "select c, ID from t order by c desc, ID";
        QTest::newRow("explicit ascending") << "select c, ID from t order by c asc, ID asc";
    }
    void pagesFollowTheWholeOrder()
    {
        QFETCH(QString, sql);
        TestFolder folder;
        folder.sql(QStringLiteral(
            "CREATE TABLE t (ID INTEGER PRIMARY KEY, c TEXT(50) COLLATE NOCASE, n DOUBLE);"
            "CREATE INDEX t_c ON t (c);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1700) "
            "INSERT INTO t (c, n) SELECT CASE WHEN i % 7 = 0 THEN NULL WHEN i % 3 = 0 THEN 'Abc' || (i % 50) "
            "ELSE 'abc' || (i % 50) END, CASE WHEN i % 11 = 0 THEN NULL ELSE (i % 37) / 4.0 END FROM k;"));
        DataAccess da;
        da.Connect();
        const QList<QStringList> whole = da.ReadAll(sql);
        QVERIFY(whole.size() > 1000);
        const auto page = [&](int start) {
            da.Execute(sql, true);
            DbRecordset rs;
            da.GetData(rs, start, 500);
            QList<QStringList> rows;
            for (int r = 0; r < rs.RecordsCount(); ++r) {
                QStringList row;
                for (int c = 0; c < rs.FieldsCount(); ++c)
                    row << rs.GetFieldValue(r, c);
                rows << row;
            }
            return rows;
        };
        for (int start : {1, 501, 1001, 501, 1, 501, 1001}) {
            const QList<QStringList> expected = whole.mid(start - 1, 500);
            QCOMPARE(page(start), expected);
            QCOMPARE(da.RowsUpTo(start + 500), qint64(qMin<qsizetype>(whole.size(), start + 500)));
        }
        DbRecordset names;
        da.Execute(sql, true);
        da.GetData(names, 1, 1);
        QCOMPARE(names.FieldsCount(), int(whole.first().size()));
    }

    void withoutOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "select a from t order by a, ID" << "select a from t ";
        QTest::newRow("none") << "select a from t where b = 1" << "select a from t where b = 1";
        QTest::newRow("upper case, new line") << "SELECT a FROM t ORDER\nBY a" << "SELECT a FROM t ";
        QTest::newRow("limit keeps it") << "select a from t order by a limit 5" << "select a from t order by a limit 5";
        QTest::newRow("inside a subquery") << "select * from (select a from t order by a) where a > 1"
                                           << "select * from (select a from t order by a) where a > 1";
        QTest::newRow("in a text") << "select a from t where b = ' order by x'"
                                   << "select a from t where b = ' order by x'";
        QTest::newRow("bracketed name") << "select [order by] from t order by 1" << "select [order by] from t ";
        QTest::newRow("a column named border") << "select border by from t" << "select border by from t";
    }
    void withoutOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(DataAccess::WithoutOrder(sql), expected);
    }

    void schemaAndValueReads()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (ID COUNTER, [Costo base] DOUBLE, Nome TEXT(10));"
                                  "INSERT INTO t VALUES (1, 2.5, 'a'), (2, 4, NULL);"));
        DataAccess da;
        da.Connect();
        QVERIFY(da.HasColumn(QStringLiteral("t"), QStringLiteral("costo BASE")));
        QVERIFY(!da.HasColumn(QStringLiteral("t"), QStringLiteral("Upg")));
        QVERIFY(!da.HasColumn(QStringLiteral("nessuna"), QStringLiteral("ID")));
        const QStringList columns{QStringLiteral("ID"), QStringLiteral("Costo base"), QStringLiteral("Nome")};
        QCOMPARE(da.TableColumns(QStringLiteral("t")), columns);
        QCOMPARE(da.TableColumns(QStringLiteral("[t]")), columns);
        QVERIFY(da.TableColumns(QStringLiteral("nessuna")).isEmpty());
        QVERIFY(da.TableColumns(QStringLiteral("t\"; drop table t; --")).isEmpty());
        QVERIFY(da.HasColumn(QStringLiteral("t"), QStringLiteral("Nome")));
        da.Execute(QStringLiteral("select Nome from t order by ID"), true);
        QCOMPARE(da.ReadValue(QStringLiteral("select total([Costo base]) from t")), QVariant(6.5));
        QCOMPARE(da.ReadValue(QStringLiteral("select count(*) from t")), QVariant(qint64(2)));
        QVERIFY(!da.ReadValue(QStringLiteral("select Nome from t where ID = 2")).isValid());
        QVERIFY(!da.ReadValue(QStringLiteral("select Nome from t where ID = 3")).isValid());
        QVERIFY(errorOf([&] { da.ReadValue(QStringLiteral("select * from nessuna")); }) > plat::ErrDatabase);
        // The open result is the list's still.
        QCOMPARE(da.ReadRows(1, 5), (QList<QStringList>{{"a"}, {""}}));
    }

    // Every row of a long list, a page at a time as the user scrolls down.
    void listByPagesFetchesAsTheUserScrolls()
    {
        TestFolder folder;
        numbers(folder, 1200);
        DataAccess da;
        da.Connect();
        plat::ListView lv;
        lv.resize(300, 200);
        lv.addColumnHeader(QStringLiteral("x"));
        lv.addColumnHeader(QStringLiteral("doppio"));
        lv.show();
        int shaped = 0;
        da.ListByPages(&lv, QStringLiteral("select x, x * 2 from n order by x"), [&](QStringList& row) {
            ++shaped;
            row[1] += QStringLiteral("!");
        });
        QCOMPARE(lv.itemCount(), 500);
        QCOMPARE(lv.columnHeaderCount(), 2); // the caller's columns stay
        da.Execute(QStringLiteral("select 1"), true); // another query between pages
        auto scrollToEnd = [&] {
            QCoreApplication::processEvents();
            lv.scrollToBottom();
            QCoreApplication::processEvents();
        };
        scrollToEnd();
        QCOMPARE(lv.itemCount(), 1000);
        QCOMPARE(lv.rowTexts(1000), (QStringList{"1000", "2000!"}));
        scrollToEnd();
        QCOMPARE(lv.itemCount(), 1200);
        QVERIFY(!lv.hasMoreRows());
        QCOMPARE(shaped, 1200);
        // A refill starts again from the first page.
        da.ListByPages(&lv, QStringLiteral("select x, x from n where x <= 3"));
        QCOMPARE(column(lv, 0), range(1, 3));
        QVERIFY(!lv.hasMoreRows());
    }

    // A database made before the list indexes gets them when a screen
    // connects, and the lists' statements read by them.
    void schemaStepAddsMissingIndexes()
    {
        TestFolder folder;
        const QString names = QStringLiteral("('operazionicassa_conto', 'operazionicassa_data', "
                                             "'magazzinoc_articolo_data', 'clienti_codice', 'fatture_tipo')");
        folder.sql(QStringLiteral("DROP INDEX operazionicassa_conto; DROP INDEX operazionicassa_data; "
                                  "DROP INDEX magazzinoc_articolo_data; DROP INDEX clienti_codice; "
                                  "DROP INDEX fatture_tipo;"));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from sqlite_schema where name in ") + names),
                 QStringLiteral("0"));
        DataAccess da;
        da.Connect();
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from sqlite_schema where name in ") + names),
                 QStringLiteral("5"));
        const auto plan = [&](const char* sql) {
            return da.ReadValues(QStringLiteral("explain query plan ") + QLatin1String(sql)).value(3).toString();
        };
        QVERIFY(plan("select * from OperazioniCassa where data >= '2025-01-01' and data < '2026-01-01' and "
                     "primoconto = 'x' and SelConto = 'Banca'")
                    .contains(QStringLiteral("operazionicassa_conto")));
        QVERIFY(plan("select Codice from clienti order by codice").contains(QStringLiteral("clienti_codice")));
        QVERIFY(plan("select data from MagazzinoC where codice = 'A' and data >= '2025-01-01'")
                    .contains(QStringLiteral("magazzinoc_articolo_data")));
        QVERIFY(plan("select Data from Fatture where [tipo di documento]='Fattura' order by data,destinatario,id")
                    .contains(QStringLiteral("fatture_tipo")));
        da.Disconnect();
        da.Connect(); // nothing left to add
    }

    // Long work walks the file through the memory map; lists, cards and
    // lookups read it through the page cache, before and after it, on the
    // same connection and on one handed on from the idle ones. The rows
    // read are the same either way.
    void fileMappedForLongWorkOnly()
    {
        TestFolder folder;
        numbers(folder, 3000);
        QWidget window;
        window.resize(400, 300);
        window.show();
        const QString list = QStringLiteral("select x from n order by x desc");
        auto da = std::make_unique<DataAccess>();
        da->Connect();
        const auto mapped = [&] { return da->ReadValue(QStringLiteral("PRAGMA mmap_size")).toLongLong(); };
        QCOMPARE(mapped(), 0);
        QVERIFY(da->Execute(list, true));
        QCOMPARE(da->ReadRows(1, 2), (QList<QStringList>{{QStringLiteral("3000")}, {QStringLiteral("2999")}}));
        {
            plat::LongWork work(&window, QStringLiteral("Calcolo..."));
            QVERIFY(mapped() > 0);
            QCOMPARE(da->ReadAll(QStringLiteral("select sum(x) from n")).value(0).value(0), QStringLiteral("4501500"));
            // A page turned while the work runs, from the rows already held.
            QCOMPARE(da->ReadRows(1001, 1).value(0).value(0), QStringLiteral("2000"));
            da.reset(); // left idle while mapped
            da = std::make_unique<DataAccess>();
            da->Connect();
            QVERIFY(mapped() > 0);
        }
        QVERIFY(da->Execute(list, true));
        QCOMPARE(da->ReadRows(2001, 1).value(0).value(0), QStringLiteral("1000"));
        QCOMPARE(mapped(), 0);
        da.reset();
        DataAccess next; // the idle connection again
        next.Connect();
        QCOMPARE(next.ReadValue(QStringLiteral("PRAGMA mmap_size")).toLongLong(), 0);
    }

    void missingObjects()
    {
        TestFolder folder;
        DataAccess da;
        QCOMPARE(errorOf([&] { da.Disconnect(); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.Execute(QStringLiteral("select 1"), true); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), int(plat::ErrNoObject));
        da.Connect();
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), plat::ErrDatabase + 21); // closed result
        da.Connect(); // again, without Disconnect
        QVERIFY(da.Execute(QStringLiteral("select 1"), true));
        da.Disconnect();
        QCOMPARE(errorOf([&] { da.Disconnect(); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.Refresh(); }), int(plat::ErrNoObject));
        QVERIFY(!da.ConnectionString().isEmpty()); // the text stays
    }

    void refusedQueryReachesCaller()
    {
        TestFolder folder;
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QVERIFY(errorOf([&] { da.Execute(QStringLiteral("select * from nessuna"), true); }) > plat::ErrDatabase);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(da.Execute(QStringLiteral("select 1"), true));
    }

    void pageBounds_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("first"); // 0: no rows
        QTest::addColumn<int>("last");
        QTest::newRow("first page") << 1200 << 1.0 << 500.0 << 1 << 500;
        QTest::newRow("502") << 1200 << 502.0 << 500.0 << 502 << 1001;
        QTest::newRow("1003 to the end") << 1200 << 1003.0 << 500.0 << 1003 << 1200;
        QTest::newRow("start at the count") << 1200 << 1200.0 << 1.0 << 1200 << 1200;
        QTest::newRow("past the last row") << 1200 << 1201.0 << 500.0 << 0 << 0;
        QTest::newRow("length zero") << 1200 << 5.0 << 0.0 << 0 << 0;
        QTest::newRow("all rows") << 7 << 1.0 << 7.0 << 1 << 7;
        QTest::newRow("empty result") << 0 << 1.0 << 500.0 << 0 << 0;
        QTest::newRow("start below 1 stays on row 1") << 10 << 0.0 << 3.0 << 1 << 3;
        // Longer than what a query reads at once: the other rows by pages.
        QTest::newRow("long: first page") << 5000 << 1.0 << 500.0 << 1 << 500;
        QTest::newRow("long: across the rows read first") << 5000 << 900.0 << 500.0 << 900 << 1399;
        QTest::newRow("long: last page") << 5000 << 4501.0 << 500.0 << 4501 << 5000;
        QTest::newRow("long: to the end") << 5000 << 4800.0 << 500.0 << 4800 << 5000;
        QTest::newRow("long: start at the count") << 5000 << 5000.0 << 1.0 << 5000 << 5000;
        QTest::newRow("long: past the last row") << 5000 << 5001.0 << 500.0 << 0 << 0;
        QTest::newRow("long: start below 1") << 5000 << 0.0 << 3.0 << 1 << 3;
        QTest::newRow("long: fractional start") << 5000 << 2000.5 << 2.0 << 2000 << 2001;
        QTest::newRow("long: all rows") << 5000 << 1.0 << 5000.0 << 1 << 5000;
    }
    void pageBounds()
    {
        QFETCH(int, rows);
        QFETCH(double, start);
        QFETCH(double, length);
        QFETCH(int, first);
        QFETCH(int, last);
        TestFolder folder;
        numbers(folder, rows);
        if (rows == 0)
            folder.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS n (x LONG); DELETE FROM n;"));
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select x, x * 2 as doppio from n order by x"), true);
        plat::ListView lv;
        DbRecordset rs;
        da.RetriveData(&lv, start, length);
        da.GetData(rs, start, length);
        const QStringList expected = first ? range(first, last) : QStringList();
        QCOMPARE(column(lv, 0), expected);
        QCOMPARE(column(rs, 0), expected);
        // Columns and fields are made whatever the page holds.
        QCOMPARE(lv.columnHeaderCount(), 2);
        QCOMPARE(lv.columnHeaderText(1), QStringLiteral("doppio"));
        QCOMPARE(rs.FieldsCount(), 2);
        QCOMPARE(rs.GetFieldName(1), QStringLiteral("doppio"));
        // Item i of the list is record i - 1 of the table.
        for (int i = 1; i <= lv.itemCount(); ++i)
            QCOMPARE(lv.rowTexts(i), (QStringList{rs.GetFieldValue(i - 1, 0), rs.GetFieldValue(i - 1, 1)}));
    }

    void startAndLengthWrittenBackAsDoubles()
    {
        TestFolder folder;
        numbers(folder, 3);
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select x from n"), true);
        plat::ListView lv;
        DbRecordset rs;
        QVariant start = 2, length = QStringLiteral("5");
        da.RetriveData(&lv, start, length);
        QCOMPARE(start.typeId(), int(QMetaType::Double));
        QCOMPARE(length.typeId(), int(QMetaType::Double));
        QCOMPARE(start.toDouble(), 2.0);
        QCOMPARE(length.toDouble(), 5.0);
        QVariant s2 = qint16(1), l2 = 2;
        da.GetData(rs, s2, l2);
        QCOMPARE(s2.typeId(), int(QMetaType::Double));
        QCOMPARE(l2.typeId(), int(QMetaType::Double));
        QCOMPARE(column(rs, 0), (QStringList{"1", "2"}));
    }

    void valuesInItalianFormat()
    {
        TestFolder folder;
        folder.sql(QStringLiteral(
            "CREATE TABLE v (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15), Attivo YESNO, "
            "Data DATETIME, Importo CURRENCY, Qta DOUBLE, Nota MEMO);"
            "INSERT INTO v (Codice, Attivo, Data, Importo, Qta, Nota) VALUES "
            "('A', 1, '2026-12-14', 1234.5, 22.0, '2026-01-05'),"
            "('B', 0, '2026-12-14 10:30:00', 0.1, -3, ''),"
            "(NULL, NULL, NULL, NULL, NULL, NULL);"));
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select Codice, Attivo, Data, Importo, Qta, Nota, Max(Data) as Ultima, "
                                  "Attivo as Ancora from v group by ID order by ID"),
                   true);
        const QList<QStringList> expected{
            // A text column keeps a typed text that looks like a stored date.
            {"A", "Sì", "14/12/2026", "1234,5", "22", "2026-01-05", "14/12/2026", "Sì"},
            {"B", "No", "14/12/2026 10:30:00", "0,1", "-3", "", "14/12/2026 10:30:00", "No"},
            {"", "", "", "", "", "", "", ""},
        };
        plat::ListView lv;
        DbRecordset rs;
        da.RetriveData(&lv, 1, 500);
        da.GetData(rs, 1, 500);
        QCOMPARE(lv.itemCount(), 3);
        QCOMPARE(rs.RecordsCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lv.rowTexts(i + 1), expected[i]);
            QStringList cells;
            for (int f = 0; f < rs.FieldsCount(); ++f)
                cells << rs.GetFieldValue(i, f);
            QCOMPARE(cells, expected[i]);
        }
        // A yes/no value first is taken without the mapping.
        da.Execute(QStringLiteral("select Attivo, Codice from v order by ID"), true);
        da.GetData(rs, 1, 1);
        QCOMPARE(rs.GetFieldValue(0, 0), QStringLiteral("1"));
    }

    void getDataStopsAtCapacity()
    {
        TestFolder folder;
        numbers(folder, 500);
        DataAccess da;
        da.Connect();
        // 66 columns: 496 records fit in 32767 cells, not 500.
        QStringList cols;
        for (int c = 0; c < 66; ++c)
            cols << QStringLiteral("x as c%1").arg(c);
        da.Execute(QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(" from n order by x"),
                   true);
        DbRecordset rs;
        da.GetData(rs, 1, 500);
        QCOMPARE(rs.FieldsCount(), 66);
        QCOMPARE(rs.RecordsCount(), 496);
        QCOMPARE(rs.GetFieldValue(495, 65), QStringLiteral("496"));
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

    void jetFunctionErrorsReachCaller()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        const int error = errorOf([&] { da.Execute(QStringLiteral("select CDbl('abc')"), true); });
        QVERIFY(error > plat::ErrDatabase);
    }

    void transactionRollsBackTogether()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10) UNIQUE); INSERT INTO t VALUES ('x');"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        {
            Transaction tx(da);
            QVERIFY(da.inTransaction());
            QVERIFY(da.Execute(QStringLiteral("insert into t values ('head')"), false));
            QVERIFY(!da.Execute(QStringLiteral("insert into t values ('x')"), false));
            // Later statements of the failed action do not run.
            QVERIFY(!da.Execute(QStringLiteral("insert into t values ('tail')"), false));
            QVERIFY(tx.failed());
            QVERIFY(!tx.commit());
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("x"));
        QVERIFY(!da.inTransaction());

        {
            Transaction tx(da);
            QVERIFY(da.Execute(QStringLiteral("insert into t values ('a')"), false));
            QVERIFY(da.Execute(QStringLiteral("insert into t values ('b')"), false));
            // Reads inside see the action's rows.
            da.Execute(QStringLiteral("select * from t"), true);
            QCOMPARE(da.RecordsCount(), 3);
            QVERIFY(tx.commit());
        }
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("3"));

        {
            Transaction tx(da);
            da.Execute(QStringLiteral("insert into t values ('c')"), false);
            {
                Transaction inner(da); // joins
                da.Execute(QStringLiteral("insert into t values ('d')"), false);
                QVERIFY(inner.commit());
            }
        } // no commit: both go
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("3"));
        QCOMPARE(boxes.count(), 1);
    }

    void lastInsertId()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE c (ID INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT(20));"
                                  "INSERT INTO c (Nome) VALUES ('a'), ('b');"));
        DataAccess mine, other;
        mine.Connect();
        other.Connect();
        mine.Execute(QStringLiteral("insert into c (Nome) values ('mine')"), false);
        other.Execute(QStringLiteral("insert into c (Nome) values ('other')"), false);
        QCOMPARE(mine.LastInsertId(), 3);
        QCOMPARE(other.LastInsertId(), 4);
    }

    // A result of one page is a snapshot; a longer one is read page by
    // page as the database stands. Neither holds a read lock.
    void openResultHoldsNoReadLock()
    {
        for (const auto& [rows, after] : {std::pair{450, 450}, std::pair{600, 498}}) {
            TestFolder folder;
            numbers(folder, rows);
            MsgBoxRecorder boxes;
            // No wait at all: a write that met the reader's lock fails.
            DataAccess::setBusyTimeout(0);
            DataAccess reader, writer;
            reader.Connect();
            writer.Connect();
            DataAccess::setBusyTimeout(5000);
            reader.Execute(QStringLiteral("select * from n"), true);
            QVERIFY(writer.Execute(QStringLiteral("delete from n where x > 500 or x in (1, 2)"), false));
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(int(reader.RecordsCount()), after);
        }
    }

    void refreshSeesNewRows()
    {
        TestFolder folder;
        numbers(folder, 2);
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select * from n"), true);
        folder.sql(QStringLiteral("INSERT INTO n VALUES (3);"));
        QCOMPARE(da.RecordsCount(), 2); // a snapshot
        da.Refresh();
        QCOMPARE(da.RecordsCount(), 3);
    }

    void setDbPasswordIsNotSupported()
    {
        DataAccess da;
        QCOMPARE(errorOf([&] { da.SetDBPassword(QStringLiteral("qzk"), QStringLiteral("new"), QString()); }),
                 int(plat::ErrNotSupported));
    }

    void connectionPicksAFile()
    {
        TestFolder folder;
        plat::testing::DialogRecorder dialogs;
        DataAccess da;
        da.Connect();
        const QString before = da.ConnectionString();
        dialogs.cancelNext();
        QVERIFY(errorOf([&] { da.Connection(); }) > plat::ErrDatabase);
        QCOMPARE(da.ConnectionString(), before);
        QCOMPARE(dialogs.last().kind, plat::testing::DialogRecorder::Open);
        QCOMPARE(dialogs.last().initialDir, folder.path());
        // Not a database: refused, the text stays.
        QFile text(folder.file(QStringLiteral("note.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database, just some text long enough to fill a header....................");
        text.close();
        dialogs.answerText(text.fileName());
        QVERIFY(errorOf([&] { da.Connection(); }) > plat::ErrDatabase);
        QCOMPARE(da.ConnectionString(), before);
        dialogs.answerText(folder.scratchDatabase());
        da.Connection();
        QCOMPARE(DataAccess::dataSource(da.ConnectionString()), folder.scratchDatabase());
        // No connection is kept.
        QCOMPARE(errorOf([&] { da.Execute(QStringLiteral("select 1"), true); }), int(plat::ErrNoObject));
    }

    void dataSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("default form") << "Provider=SQLite;Data Source=/a/b/tessaro.db;Persist Security Info=False"
                                      << "/a/b/tessaro.db";
        QTest::newRow("blanks and case") << "provider=x; data source = /x y/z.db ;" << "/x y/z.db";
        QTest::newRow("quoted") << "Data Source=\"/q/r.db\"" << "/q/r.db";
        QTest::newRow("none") << "Provider=SQLite" << "";
    }
    void dataSource()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QCOMPARE(DataAccess::dataSource(text), path);
    }
};

QTEST_MAIN(TstDataAccess)
#include "tst_dataaccess.moc"
