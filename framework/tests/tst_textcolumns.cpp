// Notes and descriptions keep the text typed into them, in the delivered
// database and in older files brought up to date on connecting.
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/testing/TestFolder.h"

#include <QTest>
#include <sqlite3.h>

using namespace Datovia;
using plat::testing::TestFolder;

namespace {

// One column to test, named by its table and itself; both names go unquoted into the SQL that
// roundTrip builds in brackets.
struct MemoColumn {
    QString table, column;
};

// Every column of the main database declared with the Jet MEMO type.
QList<MemoColumn> memoColumns(const QString& file)
{
    // An open or prepare that fails leaves the statement null, so the loop never runs and the list
    // comes back empty.
    QList<MemoColumn> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.name, p.name, p.type FROM sqlite_schema m, pragma_table_info(m.name) p "
                       "WHERE m.type = 'table' ORDER BY 1, 2",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        // The prefix takes both the plain MEMO of older files and the MEMO TEXT that an upgraded
        // column has.
        if (type.startsWith(QLatin1String("MEMO"), Qt::CaseInsensitive))
            out.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Each text looks like a number. A column with SQLite's numeric affinity would change it: 007 to
// 7, 1e5 to 100000, 1.0 to 1.
const QStringList kTexts = {QStringLiteral("007"), QStringLiteral("00743110157"), QStringLiteral("1e5"),
                            QStringLiteral("1.0")};

// Writes each text into the column through the data access and reads it
// back as the screens do.
void roundTrip(const MemoColumn& c)
{
    DataAccess da;
    da.Connect();
    for (const QString& text : kTexts) {
        // The table is emptied before each text, so the single row counted below is the one just
        // inserted.
        QVERIFY(da.Execute(QStringLiteral("DELETE FROM [%1]").arg(c.table), false));
        QVERIFY2(da.Execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ('%3')").arg(c.table, c.column, text),
                            false),
                 qPrintable(c.table + QLatin1Char('.') + c.column));
        QVERIFY(da.Execute(QStringLiteral("SELECT [%2] FROM [%1]").arg(c.table, c.column), true));
        DbRecordset rs;
        da.GetData(rs, 1, 1);
        QCOMPARE(rs.RecordsCount(), 1);
        QVERIFY2(rs.GetFieldValue(0, 0) == text,
                 qPrintable(QStringLiteral("%1.%2: %3 read back as %4")
                                .arg(c.table, c.column, text, rs.GetFieldValue(0, 0))));
    }
    da.Disconnect();
}

} // namespace

// DataAccess is given no path here, so each test makes its TestFolder before it connects.
class TstTextColumns : public QObject {
    Q_OBJECT
private slots:
    void notesKeepTheirText()
    {
        TestFolder folder;
        const auto columns = memoColumns(folder.mainDatabase());
        // An empty list would let the loop below pass without testing anything.
        QVERIFY(columns.size() >= 14);
        for (const MemoColumn& c : columns) {
            roundTrip(c);
            // A failed check inside roundTrip returns from roundTrip alone, so the loop has to ask
            // before going on to the next column.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The old table is built through the folder before DataAccess connects, so Connect meets it as
    // an older file. SQLite drops a table's indexes and triggers along with it, hence the checks
    // on both. The log must name each code once: rows copied with the trigger active would add
    // CL00001 and CL00002 again.
    void olderFileIsUpgradedOnConnect()
    {
        TestFolder folder;
        // A table as older files declared it, with rows, an index and a
        // sequence past its last row.
        folder.sql(QStringLiteral(
            "DROP TABLE clienti;"
            "CREATE TABLE clienti (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15) COLLATE NOCASE, "
            "note MEMO COLLATE NOCASE);"
            "CREATE INDEX clienti_codice ON clienti (Codice, ID);"
            "CREATE TABLE registro (voce TEXT);"
            "CREATE TRIGGER clienti_nuovo AFTER INSERT ON clienti BEGIN "
            "INSERT INTO registro (voce) VALUES (NEW.Codice); END;"
            "CREATE VIEW clienti_note AS SELECT Codice, note FROM clienti;"
            "INSERT INTO clienti (Codice, note) VALUES ('CL00001', 'scritto');"
            "INSERT INTO clienti (Codice, note) VALUES ('CL00002', '007');"
            "INSERT INTO clienti (Codice, note) VALUES ('CL00003', 'via');"
            "DELETE FROM clienti WHERE Codice = 'CL00003';"));
        // Plain MEMO has numeric affinity, so '007' is already stored as the integer 7. The
        // upgrade can't bring those zeros back, which is why the kept text is checked on CL00001.
        QCOMPARE(folder.sql(QStringLiteral("SELECT typeof(note) FROM clienti WHERE Codice = 'CL00002'")),
                 QStringLiteral("integer"));

        DataAccess da;
        da.Connect();
        // The word TEXT in the declared type is what gives the column text affinity.
        QCOMPARE(folder.sql(QStringLiteral("SELECT type FROM pragma_table_info('clienti') WHERE name = 'note'")),
                 QStringLiteral("MEMO TEXT"));
        QCOMPARE(folder.sql(QStringLiteral("SELECT count(*) FROM clienti")), QStringLiteral("2"));
        QCOMPARE(folder.sql(QStringLiteral("SELECT note FROM clienti WHERE Codice = 'CL00001'")),
                 QStringLiteral("scritto"));
        QCOMPARE(folder.sql(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                                           "tbl_name = 'clienti'")),
                 QStringLiteral("clienti_codice"));
        // In LIKE each underscore stands for any one character, so this rules out any name ending
        // in memo after at least two others.
        QCOMPARE(folder.sql(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE '%__memo'")),
                 QStringLiteral("0"));
        // The view finds its table by name, so it must still resolve after the upgrade.
        QCOMPARE(folder.sql(QStringLiteral("SELECT count(*) FROM clienti_note")), QStringLiteral("2"));
        // The next ID follows the deleted row, as before.
        QVERIFY(da.Execute(QStringLiteral("INSERT INTO clienti (Codice, note) VALUES ('CL00004', '007')"), false));
        // The highest ID left is 2; without the kept sequence the new row would get 3.
        QCOMPARE(da.LastInsertId(), 4);
        QCOMPARE(folder.sql(QStringLiteral("SELECT typeof(note) || ':' || note FROM clienti WHERE ID = 4")),
                 QStringLiteral("text:007"));
        // The trigger still runs on the rebuilt table.
        QCOMPARE(folder.sql(QStringLiteral("SELECT group_concat(voce) FROM registro")),
                 QStringLiteral("CL00001,CL00002,CL00003,CL00004"));
        da.Disconnect();
        // A second connection finds nothing left to do.
        const QString schema = folder.sql(QStringLiteral("PRAGMA schema_version"));
        da.Connect();
        // SQLite raises schema_version at each schema change, so an equal number means no table
        // was rebuilt.
        QCOMPARE(folder.sql(QStringLiteral("PRAGMA schema_version")), schema);
    }

    // The column is declared plain MEMO on an open connection, and the text must survive without
    // connecting again.
    void addedNoteColumnIsText()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        QVERIFY(da.Execute(QStringLiteral("ALTER TABLE Nazioni ADD COLUMN Appunti MEMO"), false));
        QVERIFY(da.Execute(QStringLiteral("INSERT INTO Nazioni (Appunti) VALUES ('007')"), false));
        QCOMPARE(folder.sql(QStringLiteral("SELECT typeof(Appunti) FROM Nazioni")), QStringLiteral("text"));
    }
};

QTEST_GUILESS_MAIN(TstTextColumns)
#include "tst_textcolumns.moc"
