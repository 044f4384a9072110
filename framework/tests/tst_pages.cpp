/*
 * Checks how query results are read a page at a time, into a list on screen or into a table of
 * records. Nearly every test fills a temporary database, connects a DataAccess and calls Execute,
 * which sets the current query; the page, count and refresh calls that follow work on that query,
 * so Execute has to come first. The tests compare rows at page edges, counts, what is read again
 * after a change, and how far the reading goes. Rows are numbered from 1 throughout, while fields
 * and the records inside a DbRecordset are numbered from 0.
 */
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/JetSql.h"
#include "platform/controls/ListView.h"
#include "framework/tests/ErrorOf.h"
#include "framework/tests/NumberTable.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/TestFolder.h"

#include <QSignalSpy>
#include <QTest>

using namespace Datovia;
using plat::RuntimeError;
using plat::testing::TestFolder;

namespace {

// Collects one column of the list from top to bottom. Items count from 1 and columns from 0, so
// column 0 is the first one shown.
QStringList column(const plat::ListView& lv, int col)
{
    QStringList out;
    for (int i = 1; i <= lv.itemCount(); ++i)
        out << lv.itemText(i, col);
    return out;
}

// The numbers from first to last as texts, both ends included: 1 and 3 give "1", "2", "3". A first
// above last gives an empty list.
QStringList range(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

// Each test makes its own folder and connections, so the tests can run alone or in any order.
class TstPages : public QObject {
    Q_OBJECT
private slots:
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
        // The connection's first beat is a write of its own: it lands
        // before the page is read.
        settleHeartbeat();
        plat::ListView lv;
        const QString sql = QStringLiteral("select x from n order by x");
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QCOMPARE(lv.itemText(1), QStringLiteral("1"));
        // A row is selected on purpose: without it, the later check that nothing is selected would
        // pass even if the repeated read left the selection alone.
        lv.selectIndex(4);
        // Attached after the first fill, so it counts only the resets made by later reads. A model
        // reset is the sign that the rows were filled again.
        QSignalSpy resets(lv.model(), &QAbstractItemModel::modelReset);
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(lv.selectedIndex(), 0);
        QCOMPARE(lv.itemCount(), 10);

        // Written through the test folder and not through da, so the change comes from outside
        // this connection. Row 1 becomes 100 and moves to the end, which leaves 2 as the first
        // value.
        folder.sql(QStringLiteral("update n set x = 100 where x = 1"));
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QVERIFY(resets.count() > 0);
        QCOMPARE(lv.itemText(1), QStringLiteral("2"));

        // The count so far is kept because the spy already holds the reset caused by the outside
        // change; only a further one proves that this connection's own write was noticed.
        const int before = int(resets.count());
        QVERIFY(da.Execute(QStringLiteral("update n set x = 0 where x = 2"), false));
        da.Execute(sql, true);
        da.RetriveData(&lv, 1, 10);
        QVERIFY(resets.count() > before);
        QCOMPARE(lv.itemText(1), QStringLiteral("0"));

        // Another page of the same query needs no new Execute. The values are now 0, 3, 4 and so
        // on up to 20, then 100, so row 11 holds 12.
        da.RetriveData(&lv, 11, 10);
        QCOMPARE(lv.itemText(1), QStringLiteral("12"));
    }

    // A list whose query ends with each row's ID shows the other columns;
    // the ID stays with its row, page after page.
    void keyedPageKeepsIdsUnshown()
    {
        TestFolder folder;
        // The IDs are ten times the row number, so that an ID cannot be mistaken for a position:
        // row 11 has ID 110 and texts a11 and b11.
        folder.sql(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, a TEXT(10), b TEXT(10));"
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30) "
                                  "INSERT INTO t SELECT i * 10, 'a' || i, 'b' || i FROM c;"));
        DataAccess da;
        da.Connect();
        plat::ListView lv;
        const QString sql = QStringLiteral("select a, b, ID from t order by ID");
        // The last start goes back to a page already passed, to show that the keys follow the rows
        // in both directions.
        for (int start : {1, 11, 21, 11}) {
            QVariant from(start), count(10);
            da.Execute(sql, true);
            da.RetriveKeyedData(&lv, from, count);
            // The query has three columns and the list two: the ID is held as the item's key and
            // gets no header.
            QCOMPARE(lv.columnHeaderCount(), 2);
            QCOMPARE(lv.columnHeaderText(1), QStringLiteral("b"));
            QCOMPARE(lv.itemCount(), 10);
            QCOMPARE(lv.rowTexts(10), (QStringList{QStringLiteral("a%1").arg(start + 9), QStringLiteral("b%1").arg(start + 9)}));
            QCOMPARE(lv.itemKey(1), QVariant(qint64(start * 10)));
        }
    }

    // RecordsCount answers in 16 bits, so 32767 is the highest count it can give. With 32768 rows
    // it raises an overflow error and does not wrap round to a negative number.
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
        // In descending order row k holds 40001 - k. The filter drops 1 to 5, which leaves 39995
        // rows, the last of them holding 6.
        const QString list = QStringLiteral("select x from n where x > 5 order by x desc");
        da.Execute(list, true);
        QCOMPARE(da.ResultRows(), qint64(39995));
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), int(plat::ErrOverflow));
        // 500 rows are asked for from row 39990, but only six are left, 11 down to 6; a short last
        // page is no error.
        QCOMPARE(da.ReadRows(39990, 500), (QList<QStringList>{{"11"}, {"10"}, {"9"}, {"8"}, {"7"}, {"6"}}));
        // This becomes the current query in place of the list's, as when the user opens a single
        // record; the list's own query must then be run again before its next page.
        da.Execute(QStringLiteral("select x from n where x = 7"), true); // a card
        DbRecordset card;
        da.GetData(card, 1, 1);
        QCOMPARE(column(card, 0), QStringList{"7"});
        da.Execute(list, true);
        DbRecordset page;
        da.GetData(page, 501, 500);
        QCOMPARE(page.RecordsCount(), qint16(500));
        QCOMPARE(page.GetFieldValue(0, 0), QStringLiteral("39500"));
        // The new row comes from a second connection and sorts first, so both the count and the
        // first page show whether old results were wrongly reused.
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
        // Row 501 may be read, as the one row past the page, but row 502 would fail. The answer
        // 501 therefore means "at least one more", not the total of 3000.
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
        // With the index the engine can walk the rows in order of x and stop early. A sort would
        // have to read every row first, and so meet the poisoned ones.
        folder.sql(QStringLiteral("CREATE INDEX n_x ON n (x);"));
        DataAccess da;
        da.Connect();
        // SQLite's abs() raises an overflow error for the lowest 64-bit integer, which has no
        // positive counterpart. The CASE reaches it only for rows above the poison value; the
        // others give 1 and pass the filter.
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
        // RowsUpTo answers the smaller of its argument and the rows there are: from start 1 it is
        // asked for 501 and gives 500 when the table has just 500 rows.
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
        // The sort column is missing from the result, so a page cannot find its continuing point
        // among the columns shown.
        QTest::newRow("key not shown") << "select n, ID from t order by c, ID";
        // Here "order by c" means the result's upper(c) and not the table's column of the same
        // name; continuing from the stored value would compare against the wrong key.
        QTest::newRow("alias over the key") << "select upper(c) as c, ID from t order by c, ID";
        QTest::newRow("descending") << "select c, ID from t order by c desc, ID";
        QTest::newRow("explicit ascending") << "select c, ID from t order by c asc, ID asc";
    }
    void pagesFollowTheWholeOrder()
    {
        QFETCH(QString, sql);
        TestFolder folder;
        // The data is made to collide. Row 3 holds "Abc3" and row 53 "abc3", equal under NOCASE,
        // so only the ID puts 3 before 53. Every seventh c and every eleventh n is NULL, and n
        // repeats in steps of a quarter.
        folder.sql(QStringLiteral(
            "CREATE TABLE t (ID INTEGER PRIMARY KEY, c TEXT(50) COLLATE NOCASE, n DOUBLE);"
            "CREATE INDEX t_c ON t (c);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1700) "
            "INSERT INTO t (c, n) SELECT CASE WHEN i % 7 = 0 THEN NULL WHEN i % 3 = 0 THEN 'Abc' || (i % 50) "
            "ELSE 'abc' || (i % 50) END, CASE WHEN i % 11 = 0 THEN NULL ELSE (i % 37) / 4.0 END FROM k;"));
        DataAccess da;
        da.Connect();
        // The whole result read in one go is the reference that each page is cut from.
        const QList<QStringList> whole = da.ReadAll(sql);
        // Without more than 1000 rows the page starting at 1001 would be empty and prove nothing.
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
        // Goes forward, back, and forward again, so a page is reached both from the one before it
        // and from a later one.
        for (int start : {1, 501, 1001, 501, 1, 501, 1001}) {
            const QList<QStringList> expected = whole.mid(start - 1, 500);
            QCOMPARE(page(start), expected);
            // On the last page the answer stops at the size of the result: with 1700 rows, start
            // 1001 asks for 1501 and gets it, while the filtered query has fewer rows and gives
            // its own total.
            QCOMPARE(da.RowsUpTo(start + 500), qint64(qMin<qsizetype>(whole.size(), start + 500)));
        }
        DbRecordset names;
        da.Execute(sql, true);
        da.GetData(names, 1, 1);
        // A sort key used for paging must not show up as an extra field.
        QCOMPARE(names.FieldsCount(), int(whole.first().size()));
    }

    // Only an ORDER BY that closes the outermost statement is cut off, and the blank before it
    // stays. The words are also met where they must be left alone: in a subquery, in a quoted
    // text, in a bracketed name and inside "border by".
    void withoutOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "select a from t order by a, ID" << "select a from t ";
        QTest::newRow("none") << "select a from t where b = 1" << "select a from t where b = 1";
        QTest::newRow("upper case, new line") << "SELECT a FROM t ORDER\nBY a" << "SELECT a FROM t ";
        // With a limit the order decides which rows are in the result, so removing it could change
        // the rows and not just their sequence.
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

    // Every row of a long list, a page at a time as the user scrolls down.
    void listByPagesFetchesAsTheUserScrolls()
    {
        TestFolder folder;
        numbers(folder, 1200);
        DataAccess da;
        da.Connect();
        plat::ListView lv;
        // Low enough that 500 rows cannot all be in view, so there is something to scroll.
        lv.resize(300, 200);
        lv.addColumnHeader(QStringLiteral("x"));
        lv.addColumnHeader(QStringLiteral("doppio"));
        lv.show();
        int shaped = 0;
        // The function passed in can alter each row before it is shown. Counting its calls shows
        // that every row is shaped once, with none fetched twice.
        da.ListByPages(&lv, QStringLiteral("select x, x * 2 from n order by x"), [&](QStringList& row) {
            ++shaped;
            row[1] += QStringLiteral("!");
        });
        QCOMPARE(lv.itemCount(), 500);
        QCOMPARE(lv.columnHeaderCount(), 2); // the caller's columns stay
        // The list must go on with its own query although the connection's current one has
        // changed.
        da.Execute(QStringLiteral("select 1"), true); // another query between pages
        // Events are handled before scrolling, so that the layout knows the rows just added, and
        // again after it, so that the next page can arrive.
        auto scrollToEnd = [&] {
            QCoreApplication::processEvents();
            lv.scrollToBottom();
            QCoreApplication::processEvents();
        };
        scrollToEnd();
        // The pages bring the list to 500, 1000 and then 1200 rows, the last one being short.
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

    // First and last are the row numbers expected in the page, and since x equals the row number
    // they are also its values. Start and length are doubles because a fractional start is one of
    // the cases.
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
        // The start moves up to 1 but the length is kept whole: 0 with length 3 gives rows 1 to 3,
        // not 1 to 2.
        QTest::newRow("start below 1 stays on row 1") << 10 << 0.0 << 3.0 << 1 << 3;
        // Longer than what a query reads at once: the other rows by pages.
        QTest::newRow("long: first page") << 5000 << 1.0 << 500.0 << 1 << 500;
        QTest::newRow("long: across the rows read first") << 5000 << 900.0 << 500.0 << 900 << 1399;
        QTest::newRow("long: last page") << 5000 << 4501.0 << 500.0 << 4501 << 5000;
        QTest::newRow("long: to the end") << 5000 << 4800.0 << 500.0 << 4800 << 5000;
        QTest::newRow("long: start at the count") << 5000 << 5000.0 << 1.0 << 5000 << 5000;
        QTest::newRow("long: past the last row") << 5000 << 5001.0 << 500.0 << 0 << 0;
        QTest::newRow("long: start below 1") << 5000 << 0.0 << 3.0 << 1 << 3;
        // A start of 2000.5 reads from row 2000, and length 2 then ends at 2001.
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
        // The empty case needs a table that exists and holds nothing; without a table the query
        // itself would fail.
        if (rows == 0)
            folder.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS n (x LONG); DELETE FROM n;"));
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select x, x * 2 as doppio from n order by x"), true);
        plat::ListView lv;
        DbRecordset rs;
        // The same page goes to the list and to the record table from a single Execute, so one
        // call must not use up the result for the other.
        da.RetriveData(&lv, start, length);
        da.GetData(rs, start, length);
        // A first of 0 has to be caught here, because range(0, 0) would give one text, "0", and
        // not an empty list.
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

    // A page too big for the table is cut to whole records without an error: 496 records of 66
    // fields take 32736 cells, and one more would need 32802.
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
        // The last cell kept: record 495 counted from 0 is row 496, and its last field is filled
        // too.
        QCOMPARE(rs.GetFieldValue(495, 65), QStringLiteral("496"));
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
        // Refresh takes no statement: it runs the current query again, and only then does the row
        // added from outside count.
        da.Refresh();
        QCOMPARE(da.RecordsCount(), 3);
    }

};

// The list is a widget, so these tests need a full application object and not just the core one.
QTEST_MAIN(TstPages)
#include "tst_pages.moc"
