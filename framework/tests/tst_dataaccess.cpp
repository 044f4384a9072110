/*
 * Exercises the database access layer on databases built fresh in a temporary folder: connecting,
 * running statements, paging results, reading the schema, transactions and the handing on of idle
 * connections. A typical test seeds tables through the folder, connects a DataAccess, acts through
 * it, then checks the outcome both through the object and straight from the file. Execute takes a
 * flag: true opens a result, and a refused query raises an error; false runs an action, and a
 * refused one shows a message box and returns false. The busy timeout is shared by the tests, so
 * those that shorten it set it back.
 */
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/JetSql.h"
#include "framework/records/Periods.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "framework/tests/ErrorOf.h"
#include "framework/tests/NumberTable.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DatabaseHolder.h"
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

// QTest runs the private slots in order of declaration and calls a slot ending in _data first, to
// supply the rows that the slot of the same name fetches. Tests that need a database make their
// own TestFolder, so none depends on rows left by another.
class TstDataAccess : public QObject {
    Q_OBJECT
private slots:
    // The share of the days a table's dated rows span that a period
    // covers, the undated rows left aside.
    void periodShareOfDatedRows_data()
    {
        // Both ends of the period count. The dated rows run from 2015-01-01 to 2024-12-31, ten
        // years with three leap days (2016, 2020, 2024), so the divisor is 3653 days.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("share");
        QTest::newRow("the whole span") << QDate(2015, 1, 1) << QDate(2024, 12, 31) << true << 1.0;
        // A period reaching past both ends is cut to the span, so the share stops at 1 and does
        // not grow with the period.
        QTest::newRow("wider than the span") << QDate(2000, 1, 1) << QDate(2030, 1, 1) << true << 1.0;
        // 2020 is a leap year, hence 366 covered days and not 365.
        QTest::newRow("one year of ten") << QDate(2020, 1, 1) << QDate(2020, 12, 31) << true << 366.0 / 3653;
        QTest::newRow("one day") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << true << 1.0 / 3653;
        QTest::newRow("before the first row") << QDate(2010, 1, 1) << QDate(2014, 12, 31) << true << 0.0;
        // Without a dated row there is no span to divide by, and the answer is the whole, 1.0, not
        // zero.
        QTest::newRow("no dated row") << QDate(2020, 1, 1) << QDate(2020, 1, 31) << false << 1.0;
    }
    void periodShareOfDatedRows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, dated);
        QFETCH(double, share);
        TestFolder folder;
        // Data is indexed and the first rows are NULL, so a smallest or largest date taken without
        // regard to NULL would show up as a wrong share.
        folder.sql(QStringLiteral("CREATE TABLE m (ID INTEGER PRIMARY KEY, Data DATETIME);"
                                  "CREATE INDEX m_data ON m (Data);"
                                  "INSERT INTO m (Data) VALUES (NULL), (NULL);"));
        // The rows go in out of date order, and the latest carries a time of day. It must still
        // count as one full day: the "one day" case expects exactly 1/3653.
        if (dated)
            folder.sql(QStringLiteral("INSERT INTO m (Data) VALUES ('2024-12-31 10:30:00'), ('2015-01-01'), (NULL), "
                                      "('2019-06-30');"));
        DataAccess da;
        da.Connect();
        // The share is a quotient of doubles, so it is compared within a tolerance far smaller
        // than one day's share, about 0.00027.
        QVERIFY(qAbs(periodShare(da, QStringLiteral("m"), QStringLiteral("Data"), from, to) - share) < 1e-9);
    }

    // With no connection text given, Connect falls back on the application's default, which points
    // at tessaro.db in the test folder.
    void connectWithoutFileUsesDefault()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        QCOMPARE(da.ConnectionString(), Application::defaultConnectionString());
        QVERIFY(da.ConnectionString().contains(folder.path() + QStringLiteral("/tessaro.db")));
        // QFileInfo gives size 0 for a missing file as well as for an empty one, so this checks
        // that Connect wrote no text there, not that the file exists.
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("ConnStr.INI"))).size(), 0);
        // Running a query shows that the connection is live and that the default database already
        // has this table, with no rows in it.
        QVERIFY(da.Execute(QStringLiteral("select * from ID"), true));
        QCOMPARE(da.RecordsCount(), 0);
    }

    // SQLite can create a file that is not there when it opens a database. Connect must raise an
    // error instead, or a wrong path would look like an empty database.
    void connectToMissingDatabaseFails()
    {
        TestFolder folder;
        QFile::remove(folder.mainDatabase());
        DataAccess da;
        const int error = errorOf([&] { da.Connect(); });
        QVERIFY(error > plat::ErrDatabase);
        QVERIFY(!QFile::exists(folder.mainDatabase())); // never created
    }

    // An action runs all of its text or none of it. A refusal is told to the user once, comes back
    // as false, and leaves no transaction open behind it.
    void refusedStatementRollsBackAndConnectionStaysUsable()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10) UNIQUE);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        // This row is the duplicate that the UNIQUE column will refuse in the next text.
        QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('x')"), false));
        // Two statements of one text: the second fails, the first goes too.
        QVERIFY(!da.Execute(QStringLiteral("insert into t (a) values ('y'); insert into t (a) values ('x');"), false));
        // One refused text gives one box, however many statements the text holds.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.last().style, plat::vbOKOnly | plat::vbExclamation);
        // Said in Italian, naming the column: not the engine's text.
        QCOMPARE(boxes.last().prompt,
                 QStringLiteral("Il valore del campo \"a\" è già presente in un altro record: sceglierne un altro."));
        // Read straight from the file: 'y' was accepted before 'x' failed, and its absence shows
        // that the first statement was undone too.
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("x"));
        // An insert after the failure must be kept at once. If the failed text had left a
        // transaction open, the count read from the file would stay at 1.
        QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('z')"), false));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
        QVERIFY(!da.inTransaction());
        // Still the one box from the refusal; the insert that worked added none.
        QCOMPARE(boxes.count(), 1);
    }

    // A screen closed and opened again reads through the connection the
    // last one left, but never a file that is no longer the database: a
    // copy put in its place is what the next screen reads.
    void connectionLeftIsForItsFileOnly()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a TEXT(10)); INSERT INTO t VALUES ('prima');"));
        // The DataAccess goes out of scope without Disconnect, so each call leaves its connection
        // behind for the next one to pick up.
        const auto read = [] {
            DataAccess da;
            da.Connect();
            DbRecordset rs;
            da.Execute(QStringLiteral("select a from t"), true);
            da.GetData(rs, 1, 10);
            return rs.RecordsCount() ? rs.GetFieldValue(0, 0) : QString();
        };
        QCOMPARE(read(), QStringLiteral("prima"));
        // The second read can take the connection the first one left; it must give the same row.
        QCOMPARE(read(), QStringLiteral("prima"));
        // The replacement is prepared under another name and then moved to the path of the
        // original. The path stays the same, so comparing paths alone could not tell the two files
        // apart.
        const QString copy = folder.file(QStringLiteral("copia.db"));
        QVERIFY(plat::testing::copyFile(folder.mainDatabase(), copy));
        sqlite3* db = nullptr;
        // The copy is changed through SQLite directly, so DataAccess has no part in the change and
        // cannot learn of it from its own statements.
        QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE t SET a = 'copia'", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the rename, so that no handle of this test is still on the copy when it
        // takes the database's place.
        sqlite3_close(db);
        QVERIFY(QFile::remove(folder.mainDatabase()));
        QVERIFY(QFile::rename(copy, folder.mainDatabase()));
        // A connection still on the removed file would answer 'prima' here.
        QCOMPARE(read(), QStringLiteral("copia"));
        // Written through the connection taken next: into the file there.
        {
            DataAccess da;
            da.Connect();
            QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('dopo')"), false));
        }
        // Both values in the file at the path show that the insert did not go into the removed
        // file, where it would be lost.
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
            // The guard lives until the closing brace, so it is destroyed after Disconnect and
            // must cope with a connection that has already been given up.
            Transaction edit(da);
            QVERIFY(da.Execute(QStringLiteral("insert into t (a) values ('aperta')"), false));
            QVERIFY(da.Execute(QStringLiteral("create temp table appunti (x)"), false));
            // Disconnect comes while the insert is uncommitted and the temporary table exists: the
            // state that must not travel with the connection.
            da.Disconnect();
        }
        // Connects after the first user has gone, so it may be given the very connection that was
        // left.
        DataAccess next;
        next.Connect();
        // Read from outside, an uncommitted row would not show in any case; the read through the
        // next connection below is what tells a rollback from an edit still pending.
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
        // Seen from the next connection too: nothing of the edit is on it.
        DbRecordset rs;
        next.Execute(QStringLiteral("select count(*) from t"), true);
        next.GetData(rs, 1, 1);
        QCOMPARE(rs.GetFieldValue(0, 0), QStringLiteral("0"));
        MsgBoxRecorder boxes;
        // Temporary tables belong to a connection, not to the file, so finding this one would mean
        // the connection was passed on without being cleared.
        QVERIFY(errorOf([&] { next.Execute(QStringLiteral("select * from temp.appunti"), true); }) != 0);
        // The insert is then read from the file, which shows that it was committed at once and did
        // not join a transaction left over from the first user.
        QVERIFY(next.Execute(QStringLiteral("insert into t (a) values ('nuova')"), false));
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("nuova"));
    }

    // A DataAccess holds one open result. A new query replaces it, and an action closes it without
    // opening another.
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
        // The count follows the latest query: of 1, 2 and 3, two are above 1.
        QCOMPARE(da.RecordsCount(), 2);
        QVERIFY(da.Execute(QStringLiteral("delete from n where x = 3"), false));
        // Asking a closed result for its count is an error, whereas reading pages from it below is
        // not.
        QVERIFY(errorOf([&] { da.RecordsCount(); }) > plat::ErrDatabase);
        // Reading pages of a closed result gives an empty list and table.
        plat::ListView lv;
        DbRecordset rs;
        da.RetriveData(&lv, 1, 500);
        da.GetData(rs, 1, 500);
        QCOMPARE(lv.columnHeaderCount(), 0);
        QCOMPARE(lv.itemCount(), 0);
        // The list must be showing after the call even though there was nothing to fill it with.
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
        // Two connections to one file, so that changes can come from the same connection, from
        // another one and from outside both.
        DataAccess da, other;
        da.Connect();
        other.Connect();
        const QString q = QStringLiteral("select * from n order by x");
        // Runs the same text each time, the case in which an earlier snapshot could be used again.
        auto count = [&] {
            da.Execute(q, true);
            return int(da.RecordsCount());
        };
        QCOMPARE(count(), 3);
        // Nothing changed since the last run, so this is the run where reuse is allowed; the
        // answer must be the same.
        QCOMPARE(count(), 3);
        QVERIFY(other.Execute(QStringLiteral("insert into n values (4)"), false)); // another connection
        QCOMPARE(count(), 4);
        // A connection's own writes must put its snapshot out of date just as those of others do.
        QVERIFY(da.Execute(QStringLiteral("delete from n where x = 1"), false)); // this connection
        QCOMPARE(count(), 3);
        folder.sql(QStringLiteral("update n set x = 40 where x = 4")); // another process
        // The update leaves the number of rows at 3, so a count would not reveal a stale snapshot;
        // the values are compared instead.
        da.Execute(q, true);
        DbRecordset rs;
        da.GetData(rs, 1, 10);
        QCOMPARE(column(rs, 0), (QStringList{"2", "3", "40"}));
        // A change of schema counts too: the same "select *" must now give two columns.
        QVERIFY(other.Execute(QStringLiteral("alter table n add column y TEXT"), false));
        da.Execute(q, true);
        da.GetData(rs, 1, 10);
        QCOMPARE(rs.FieldsCount(), 2);
        QVERIFY(other.Execute(QStringLiteral("drop table n"), false));
        // With the table gone, the query has to fail; rows from the old snapshot would hide that.
        QVERIFY(errorOf([&] { da.Execute(q, true); }) > plat::ErrDatabase);
        // The failed query was raised to the caller and not shown, so no box was recorded.
        QCOMPARE(boxes.count(), 0);
    }

    // A schema another workstation's hold kept from being read is no
    // answer: asking whether a column exists, or which columns a table
    // has, raises the database's error (never "no such column", never an
    // empty list), on a connection that read the schema before as on one
    // whose schema changed since; once the database is free the answer
    // comes.
    void schemaUnderAHoldIsNoAnswer_data()
    {
        // The two flags give four cases: which question is asked, and whether the schema read
        // earlier is still current.
        QTest::addColumn<bool>("columns"); // which columns, else whether one is there
        QTest::addColumn<bool>("changed"); // the table changed since the schema was read
        QTest::newRow("a column, schema read before") << false << false;
        QTest::newRow("a column, table changed since") << false << true;
        QTest::newRow("the columns, schema read before") << true << false;
        QTest::newRow("the columns, table changed since") << true << true;
    }
    void schemaUnderAHoldIsNoAnswer()
    {
        QFETCH(bool, columns);
        QFETCH(bool, changed);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (ID COUNTER, Nome TEXT(10));"));
        MsgBoxRecorder boxes;
        // The timeout is shared, so it is shortened only around Connect, to keep the wait under
        // the hold brief, and then put back for whoever connects later.
        DataAccess::setBusyTimeout(50);
        DataAccess da;
        da.Connect();
        DataAccess::setBusyTimeout(5000);
        // Makes this connection read the schema of t before anything holds the database.
        QVERIFY(da.HasColumn(QStringLiteral("t"), QStringLiteral("Nome")));
        // Upg is added from outside the connection, so what it knows of the table is now out of
        // date.
        if (changed)
            folder.sql(QStringLiteral("ALTER TABLE t ADD COLUMN Upg TEXT;"));
        // Turns either answer into text: the names joined by commas, or "1" or "0" for whether Upg
        // is there.
        const auto ask = [&] {
            return columns ? da.TableColumns(QStringLiteral("t")).join(QLatin1Char(','))
                           : QString::number(da.HasColumn(QStringLiteral("t"), QStringLiteral("Upg")));
        };
        {
            // Holds the database exclusively until the end of the block, so the question is asked
            // while the schema cannot be read.
            plat::testing::DatabaseHolder other(folder.mainDatabase(), plat::testing::DatabaseHolder::Exclusive);
            QString answer;
            const int error = errorOf([&] { answer = ask(); });
            // If an answer does come back, its text is in the failure message. A "0" would be the
            // most misleading one, as it reads as a plain "no such column".
            QVERIFY2(error > plat::ErrDatabase, qPrintable(QStringLiteral("answered: ") + answer));
        }
        const QString columnsNow = changed ? QStringLiteral("ID,Nome,Upg") : QStringLiteral("ID,Nome");
        // The hold is gone and the same object must now answer. With the table changed that is
        // "ID,Nome,Upg" or "1"; unchanged, "ID,Nome" or "0".
        QCOMPARE(ask(), columns ? columnsNow : QString::number(int(changed)));
    }

    // The reads that stand beside the open result: column questions, which ignore case and answer
    // "no" or an empty list for a missing table, and single values, which must leave the result as
    // it was.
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
        // A name in square brackets means the same table as the bare name.
        QCOMPARE(da.TableColumns(QStringLiteral("[t]")), columns);
        QVERIFY(da.TableColumns(QStringLiteral("nessuna")).isEmpty());
        // The whole text is taken as one table name, which does not exist, so the list is empty.
        // The next check finds t still there with its columns.
        QVERIFY(da.TableColumns(QStringLiteral("t\"; drop table t; --")).isEmpty());
        // Asked again after the lookups of unknown tables, which must not spoil what is known of
        // t.
        QVERIFY(da.HasColumn(QStringLiteral("t"), QStringLiteral("Nome")));
        // Opens the result that the value reads below must not disturb; it is paged at the end of
        // the test.
        da.Execute(QStringLiteral("select Nome from t order by ID"), true);
        // 2.5 + 4 = 6.5. SQLite's total() gives a floating-point value, while count(*) below comes
        // back as a 64-bit integer.
        QCOMPARE(da.ReadValue(QStringLiteral("select total([Costo base]) from t")), QVariant(6.5));
        QCOMPARE(da.ReadValue(QStringLiteral("select count(*) from t")), QVariant(qint64(2)));
        // A NULL and a missing row both give an invalid QVariant, so a caller cannot tell one from
        // the other by this read alone.
        QVERIFY(!da.ReadValue(QStringLiteral("select Nome from t where ID = 2")).isValid());
        QVERIFY(!da.ReadValue(QStringLiteral("select Nome from t where ID = 3")).isValid());
        QVERIFY(errorOf([&] { da.ReadValue(QStringLiteral("select * from nessuna")); }) > plat::ErrDatabase);
        // The open result is the list's still.
        QCOMPARE(da.ReadRows(1, 5), (QList<QStringList>{{"a"}, {""}}));
    }

    // A database made before the list indexes gets them when a screen
    // connects, and the lists' statements read by them.
    void schemaStepAddsMissingIndexes()
    {
        TestFolder folder;
        const QString names = QStringLiteral("('operazionicassa_conto', 'operazionicassa_data', "
                                             "'magazzinoc_articolo_data', 'clienti_codice', 'fatture_tipo')");
        // Takes away the five indexes the folder's database comes with, leaving it as one made
        // before they existed.
        folder.sql(QStringLiteral("DROP INDEX operazionicassa_conto; DROP INDEX operazionicassa_data; "
                                  "DROP INDEX magazzinoc_articolo_data; DROP INDEX clienti_codice; "
                                  "DROP INDEX fatture_tipo;"));
        // Makes sure they are really gone, or the count of 5 after Connect would prove nothing.
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from sqlite_schema where name in ") + names),
                 QStringLiteral("0"));
        DataAccess da;
        da.Connect();
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from sqlite_schema where name in ") + names),
                 QStringLiteral("5"));
        // A row of EXPLAIN QUERY PLAN ends with a readable description in its fourth column, hence
        // value(3). It names the index that SQLite chose.
        const auto plan = [&](const char* sql) {
            return da.ReadValues(QStringLiteral("explain query plan ") + QLatin1String(sql)).value(3).toString();
        };
        QVERIFY(plan("select * from OperazioniCassa where data >= '2025-01-01' and data < '2026-01-01' and "
                     "primoconto = 'x' and SelConto = 'Banca'")
                    .contains(QStringLiteral("operazionicassa_conto")));
        // There is no condition here: the index serves the order, which spares a sort.
        QVERIFY(plan("select Codice from clienti order by codice").contains(QStringLiteral("clienti_codice")));
        QVERIFY(plan("select data from MagazzinoC where codice = 'A' and data >= '2025-01-01'")
                    .contains(QStringLiteral("magazzinoc_articolo_data")));
        QVERIFY(plan("select Data from Fatture where [tipo di documento]='Fattura' order by data,destinatario,id")
                    .contains(QStringLiteral("fatture_tipo")));
        // The second Connect meets a database that already has the indexes and must pass over them
        // without an error.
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
        // Holds x from 1 to 3000. In the descending list the row at position p is 3001 - p, which
        // gives the expected values below.
        numbers(folder, 3000);
        QWidget window;
        window.resize(400, 300);
        window.show();
        const QString list = QStringLiteral("select x from n order by x desc");
        // Held by pointer so that it can be destroyed and replaced while the long work is running;
        // the lambda below refers to the pointer and so follows the replacement.
        auto da = std::make_unique<DataAccess>();
        da->Connect();
        const auto mapped = [&] { return da->ReadValue(QStringLiteral("PRAGMA mmap_size")).toLongLong(); };
        QCOMPARE(mapped(), 0);
        QVERIFY(da->Execute(list, true));
        QCOMPARE(da->ReadRows(1, 2), (QList<QStringList>{{QStringLiteral("3000")}, {QStringLiteral("2999")}}));
        {
            // The mapping is wanted for as long as this object lives, and the block sets its end.
            plat::LongWork work(&window, QStringLiteral("Calcolo..."));
            QVERIFY(mapped() > 0);
            // 3000 * 3001 / 2 = 4501500, so the mapped read saw each row once.
            QCOMPARE(da->ReadAll(QStringLiteral("select sum(x) from n")).value(0).value(0), QStringLiteral("4501500"));
            // A page turned while the work runs, from the rows already held.
            QCOMPARE(da->ReadRows(1001, 1).value(0).value(0), QStringLiteral("2000"));
            da.reset(); // left idle while mapped
            da = std::make_unique<DataAccess>();
            da->Connect();
            // Whether it is the connection left idle or a new one, it must be mapped, since the
            // work still runs.
            QVERIFY(mapped() > 0);
        }
        QVERIFY(da->Execute(list, true));
        QCOMPARE(da->ReadRows(2001, 1).value(0).value(0), QStringLiteral("1000"));
        QCOMPARE(mapped(), 0);
        da.reset();
        // The connection given up just now had been mapped earlier, and that must not come back
        // with it.
        DataAccess next; // the idle connection again
        next.Connect();
        QCOMPARE(next.ReadValue(QStringLiteral("PRAGMA mmap_size")).toLongLong(), 0);
    }

    // Calls made out of order. Without a connection they raise ErrNoObject; connected but with no
    // query run yet, reading the count is a database error instead.
    void missingObjects()
    {
        TestFolder folder;
        DataAccess da;
        QCOMPARE(errorOf([&] { da.Disconnect(); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.Execute(QStringLiteral("select 1"), true); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), int(plat::ErrNoObject));
        da.Connect();
        // Connected, so the object is there, but no result has been opened. The exact code is
        // checked, not just that it lies above ErrDatabase.
        QCOMPARE(errorOf([&] { da.RecordsCount(); }), plat::ErrDatabase + 21); // closed result
        // Connecting twice is allowed and the object stays usable.
        da.Connect(); // again, without Disconnect
        QVERIFY(da.Execute(QStringLiteral("select 1"), true));
        da.Disconnect();
        QCOMPARE(errorOf([&] { da.Disconnect(); }), int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.Refresh(); }), int(plat::ErrNoObject));
        // Disconnect drops the connection but keeps the text that described it.
        QVERIFY(!da.ConnectionString().isEmpty()); // the text stays
    }

    // A query that cannot run raises to its caller and shows no box, unlike a refused action, and
    // the connection can be used straight afterwards.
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

    // The paging calls convert start and length to doubles and store them back in the caller's own
    // variables, whatever type they held, so a caller must expect the type to change.
    void startAndLengthWrittenBackAsDoubles()
    {
        TestFolder folder;
        numbers(folder, 3);
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select x from n"), true);
        plat::ListView lv;
        DbRecordset rs;
        // An int and a text, to show that both are converted. The page asks for rows 2 to 6 of 3,
        // and the length is written back as 5, not cut to the rows there were.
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
        // Start counts from 1: start 1 with length 2 gives the first two rows.
        QCOMPARE(column(rs, 0), (QStringList{"1", "2"}));
    }

    // Stored values become text by the declared type of their column: yes/no as Sì or No, dates as
    // day/month/year with the time only where there is one, numbers with a decimal comma, NULL as
    // empty text.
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
        // Grouping by the key keeps one row for each record, so Max(Data) is just that record's
        // date. It is an expression without a declared type and must still read as a date, and the
        // renamed Attivo must still read as yes/no.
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
            // The list counts its rows from 1, the recordset from 0, so the two calls name the
            // same record.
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

    // Three cases: a failure spoils the whole transaction, a commit keeps it whole, and a guard
    // destroyed without commit undoes it.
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
            // The duplicate shows the one box of this test and marks the transaction as failed.
            QVERIFY(!da.Execute(QStringLiteral("insert into t values ('x')"), false));
            // Later statements of the failed action do not run.
            QVERIFY(!da.Execute(QStringLiteral("insert into t values ('tail')"), false));
            QVERIFY(tx.failed());
            // Commit refuses after a failure, so a caller has to look at its result and not take
            // the rows as saved.
            QVERIFY(!tx.commit());
        }
        // One box for two refused statements: 'tail' was turned down silently, as its cause had
        // already been shown.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("x"));
        QVERIFY(!da.inTransaction());

        {
            Transaction tx(da);
            QVERIFY(da.Execute(QStringLiteral("insert into t values ('a')"), false));
            QVERIFY(da.Execute(QStringLiteral("insert into t values ('b')"), false));
            // Reads inside see the action's rows.
            da.Execute(QStringLiteral("select * from t"), true);
            // The row 'x' from the start plus the uncommitted 'a' and 'b'.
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
                // Committing a joined transaction succeeds but saves nothing by itself; the outer
                // one decides.
                QVERIFY(inner.commit());
            }
        } // no commit: both go
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("3"));
        QCOMPARE(boxes.count(), 1);
    }

    // The id belongs to the connection that inserted. Two rows exist, so mine gets 3 and other
    // gets 4; mine is asked after the other insert and must still say 3.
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
        // The delete takes 1 and 2 from 450 rows, but the snapshot still counts 450. Of 600 rows
        // it takes 501 to 600 as well, 102 in all, and the live result counts 498.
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
            // The reader's result is still open at this point. With no waiting time, a lock held
            // by it would make this delete fail at once.
            QVERIFY(writer.Execute(QStringLiteral("delete from n where x > 500 or x in (1, 2)"), false));
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(int(reader.RecordsCount()), after);
        }
    }

    // Needs no connection: the refusal is ErrNotSupported and not the missing-object error other
    // calls raise before Connect.
    void setDbPasswordIsNotSupported()
    {
        DataAccess da;
        QCOMPARE(errorOf([&] { da.SetDBPassword(QStringLiteral("qzk"), QStringLiteral("new"), QString()); }),
                 int(plat::ErrNotSupported));
    }

    // Connection asks for a file in a dialog, starting in the database's folder, and changes the
    // connection text only once a usable database was picked. Cancelling and a bad file both raise
    // an error.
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
        // SQLite takes an empty file for a new database, so the file needs real content to be
        // refused.
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database, just some text long enough to fill a header....................");
        // Closed first, so that the text is on disk when the file is opened as a database.
        text.close();
        dialogs.answerText(text.fileName());
        QVERIFY(errorOf([&] { da.Connection(); }) > plat::ErrDatabase);
        QCOMPARE(da.ConnectionString(), before);
        dialogs.answerText(folder.scratchDatabase());
        da.Connection();
        // The folder's second database differs from the default one, so the text must really have
        // changed.
        QCOMPARE(DataAccess::dataSource(da.ConnectionString()), folder.scratchDatabase());
        // No connection is kept.
        QCOMPARE(errorOf([&] { da.Execute(QStringLiteral("select 1"), true); }), int(plat::ErrNoObject));
    }

    // Finds the path in a text of key=value parts. Case and the blanks around key and value do not
    // matter, a blank inside the path stays, surrounding quotes are taken off, and a text without
    // the key gives an empty path.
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

// Windows and list views are made here, so the test needs the full application object that this
// macro sets up.
QTEST_MAIN(TstDataAccess)
#include "tst_dataaccess.moc"
