// A card's save checks that the row it loaded is still what is stored,
// and writes back what a box left as loaded was filled with.
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QLineEdit>
#include <QTest>

using namespace Datovia;
using plat::testing::MsgBoxRecorder;
using plat::testing::TestFolder;

namespace {
// What a card or a list read from the database is compared with what is stored when it comes to
// save or delete. Each test makes a small database, takes a snapshot of a row, its child rows or a
// page of listed rows, and then usually changes the data through the folder's own SQL, which
// stands for another workstation. Only after that does it ask the snapshot for its verdict:
// conflict returns a text, while check also shows it in a message box. The snapshot must be taken
// before the change, or there is nothing to compare with.
const char* kFixture = "CREATE TABLE R (ID INTEGER PRIMARY KEY, Codice TEXT COLLATE NOCASE, Data TEXT, Importo REAL, "
                       "Qta INTEGER, Note TEXT, V);"
                       "INSERT INTO R VALUES (1, 'CL00001', '2026-02-01', 12.5, 2, NULL, 2);"
                       "INSERT INTO R VALUES (2, 'O''Brien', NULL, 0.1, 0, '', NULL);"
                       "CREATE TABLE L (IDR INTEGER, Riga INTEGER, Qta REAL, Descrizione TEXT);"
                       "INSERT INTO L VALUES (1, 1, 2, 'viti'), (1, 2, 1.5, 'dadi'), (2, 1, 9, 'altro');";
const QString kScreen = QStringLiteral("Clienti");

// A database with the fixture's tables and a connection to it.
struct Db {
    // By default row 1 has two lines in L and a NULL Note, row 2 one line, an empty Note and an
    // apostrophe in its code; the expected results below rest on these differences.
    explicit Db(const QString& fixture = QString::fromUtf8(kFixture))
    {
        // The tables are made before the connection opens, so the tests find them there from the
        // first query.
        folder.sql(fixture);
        da.Connect();
    }
    // Members are destroyed in reverse order, so the connection declared last goes before the
    // folder that holds its database.
    TestFolder folder;
    MsgBoxRecorder boxes;
    DataAccess da;
};
} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data. Every run
// builds a new Db, so a change made for one row is not there for the next.
class TstRowSnapshot : public QObject {
    Q_OBJECT
private slots:
    void storedValues()
    {
        Db db;
        auto& da = db.da;
        RowSnapshot snap;
        QVERIFY(snap.take(da, QStringLiteral("R"), QStringLiteral("ID"), 1));
        // Columns are found whatever the case of the name: the table has Data, the lookup asks for
        // data.
        QCOMPARE(snap.value(QStringLiteral("data")), QVariant(QStringLiteral("2026-02-01")));
        QCOMPARE(snap.value(QStringLiteral("Importo")).typeId(), int(QMetaType::Double));
        QCOMPARE(snap.value(QStringLiteral("Importo")).toDouble(), 12.5);
        QCOMPARE(snap.value(QStringLiteral("Qta")).typeId(), int(QMetaType::LongLong));
        // A stored NULL comes back as an invalid QVariant, which keeps it apart from an empty
        // text.
        QVERIFY(!snap.value(QStringLiteral("Note")).isValid());
        QCOMPARE(snap.columns().size(), 7);
        // A text key with an apostrophe.
        QVERIFY(snap.take(da, QStringLiteral("R"), QStringLiteral("Codice"), QStringLiteral("O'Brien")));
        QCOMPARE(snap.value(QStringLiteral("ID")).toLongLong(), 2);
        // A take that finds no row also drops the row held before, so a stale snapshot of O'Brien
        // cannot be mistaken for row 9.
        QVERIFY(!snap.take(da, QStringLiteral("R"), QStringLiteral("ID"), 9));
        QVERIFY(!snap.isTaken());
    }

    // A box left as loaded writes back the value it was filled with, of
    // the same type and every digit; changed, it writes what it shows.
    void boxLeftAsLoadedWritesTheStoredValue_data()
    {
        QTest::addColumn<QString>("stored"); // a literal
        QTest::newRow("NULL") << "NULL";
        QTest::newRow("empty text") << "''";
        QTest::newRow("a text that is no date") << "'xyz'";
        QTest::newRow("an apostrophe") << "'l''apostrofo'";
        QTest::newRow("a year before 1601") << "'1000-01-01'";
        QTest::newRow("a date with its time") << "'2026-03-02 10:30:00'";
        QTest::newRow("more decimals") << "1234.5678";
        // This sum needs 17 significant digits: written with 15 it would become 0.3, a different
        // double.
        QTest::newRow("a sum's last digit") << "0.30000000000000004";
        QTest::newRow("a negative real") << "-2.125";
        // V is declared without a type, so SQLite converts nothing on storing: 7.0 stays a real, 7
        // an integer and '007' a text with its zeros.
        QTest::newRow("a whole real") << "7.0";
        QTest::newRow("an integer") << "7";
        QTest::newRow("a negative integer") << "-3";
        QTest::newRow("a number as text") << "'007'";
    }
    void boxLeftAsLoadedWritesTheStoredValue()
    {
        QFETCH(QString, stored);
        Db db;
        db.folder.sql(QStringLiteral("INSERT INTO R (ID, V) VALUES (10, %1);").arg(stored));
        // typeof and quote together tell an integer from a real and a number from a text. quote
        // also turns NULL into the word NULL; a bare NULL would make the whole concatenation NULL.
        const QString asStored = db.folder.sql(QStringLiteral("SELECT typeof(V) || ':' || quote(V) FROM R WHERE ID = 10"));
        RowSnapshot snap;
        QVERIFY(snap.take(db.da, QStringLiteral("R"), QStringLiteral("ID"), 10));
        QLineEdit box;
        // The box shows a text unlike any stored value, so writing back the right one proves that
        // it came from the snapshot and not from the box.
        box.setText(QStringLiteral("shown"));
        // The box is tied to the column after its text is set, since that text is what later
        // counts as left as loaded.
        snap.keepIn(&box, QStringLiteral("V"));
        QVERIFY(snap.kept(&box, QStringLiteral("v")));
        // The last argument of literal is the SQL to use when the box no longer stands for the
        // stored value; here it is a quoted text that no data row holds.
        const auto write = [&] {
            QVERIFY(db.da.Execute(QStringLiteral("UPDATE R SET V = %1 WHERE ID = 10")
                                      .arg(snap.literal(&box, QStringLiteral("V"), QStringLiteral("'typed'"))),
                                  false));
        };
        write();
        QCOMPARE(db.folder.sql(QStringLiteral("SELECT typeof(V) || ':' || quote(V) FROM R WHERE ID = 10")), asStored);
        // Another column's value is not this box's.
        QCOMPARE(snap.literal(&box, QStringLiteral("Note"), QStringLiteral("'typed'")), QStringLiteral("'typed'"));
        // One edit of the text ends the tie, so the same write now stores 'typed'.
        box.setText(QStringLiteral("changed"));
        QVERIFY(!snap.kept(&box, QStringLiteral("V")));
        write();
        QCOMPARE(db.folder.sql(QStringLiteral("SELECT quote(V) FROM R WHERE ID = 10")), QStringLiteral("'typed'"));
    }

    void changeFound_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("nothing") << QString() << true;
        // Values are compared, not the fact that somebody wrote: an update that leaves the row as
        // it was is no conflict.
        QTest::newRow("same values written back") << "UPDATE R SET Codice='CL00001', Importo=12.5 WHERE ID=1" << true;
        QTest::newRow("another row") << "UPDATE R SET Importo=99 WHERE ID=2" << true;
        QTest::newRow("a text") << "UPDATE R SET Codice='CL00002' WHERE ID=1" << false;
        // Codice is NOCASE, so an SQL comparison would find the two codes equal; the snapshot has
        // to tell them apart.
        QTest::newRow("only the case") << "UPDATE R SET Codice='cl00001' WHERE ID=1" << false;
        QTest::newRow("a date") << "UPDATE R SET Data='2026-02-02' WHERE ID=1" << false;
        QTest::newRow("an amount") << "UPDATE R SET Importo=12.51 WHERE ID=1" << false;
        // 2.0 equals 2 as a number, but V then holds a real where an integer was loaded, and that
        // counts as a change.
        QTest::newRow("integer as real") << "UPDATE R SET V=2.0 WHERE ID=1" << false;
        QTest::newRow("number as text") << "UPDATE R SET V='2' WHERE ID=1" << false;
        QTest::newRow("null to empty") << "UPDATE R SET Note='' WHERE ID=1" << false;
        QTest::newRow("a line") << "UPDATE L SET Qta=5 WHERE IDR=1 AND Riga=1" << false;
        QTest::newRow("a line added") << "INSERT INTO L VALUES (1, 3, 1, 'x')" << false;
        QTest::newRow("a line removed") << "DELETE FROM L WHERE IDR=1 AND Riga=2" << false;
        QTest::newRow("another record's line") << "UPDATE L SET Qta=1 WHERE IDR=2" << true;
    }
    void changeFound()
    {
        QFETCH(QString, change);
        QFETCH(bool, unchanged);
        Db db;
        auto& folder = db.folder;
        auto& boxes = db.boxes;
        auto& da = db.da;
        RowSnapshot snap;
        QVERIFY(snap.take(da, QStringLiteral("R"), QStringLiteral("ID"), qint64(1)));
        // The condition is kept with the lines it selects, so a line added later under IDR 1 is
        // found as well as one changed or removed.
        snap.takeChildren(da, QStringLiteral("L"), QStringLiteral("IDR = 1"));
        if (!change.isEmpty())
            folder.sql(change); // another workstation
        // A save as a card does it: the check inside the write transaction.
        {
            // Check and update share one transaction, so that another workstation's write cannot
            // fall between the verdict and the save.
            Transaction tx(da);
            const bool same = snap.check(da, kScreen);
            QCOMPARE(same, unchanged);
            if (same) {
                QVERIFY(da.Execute(QStringLiteral("UPDATE R SET Note='mine' WHERE ID=1"), false));
                QVERIFY(tx.commit());
            } else {
                tx.rollback();
            }
        }
        // ifnull makes the three outcomes readable: mine after an accepted save, an empty text
        // where the other workstation had set one, and a dash where the NULL is untouched because
        // the save was refused.
        QCOMPARE(folder.sql(QStringLiteral("SELECT ifnull(Note,'-') FROM R WHERE ID=1")),
                 unchanged ? QStringLiteral("mine") : change.contains(QLatin1String("Note=''")) ? QString() : QStringLiteral("-"));
        // A refusal shows one box, not one for each difference; an accepted save shows none.
        QCOMPARE(boxes.count(), unchanged ? 0 : 1);
        if (!unchanged) {
            QCOMPARE(boxes.last().prompt, QString::fromUtf8(kRecordChanged));
            QCOMPARE(boxes.last().title, kScreen);
            QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        }
    }

    // A list page kept as stored, each row by its key: a row changed in
    // any column (shown or not), gone, or another record under the key
    // listed is found; the other rows of the page are not disturbed.
    void listedRows_data()
    {
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("change");
        // An empty refusal means that the delete or edit may go on.
        QTest::addColumn<QString>("refusal");
        const QString changed = QString::fromUtf8(kRecordChanged);
        const QString gone = QString::fromUtf8(kRecordGone);
        const QVariant one = qint64(1);
        QTest::newRow("as listed") << "ID" << one << QString() << QString();
        QTest::newRow("another listed row") << "ID" << one << "UPDATE R SET Importo=1 WHERE ID=2" << QString();
        QTest::newRow("a column the list never shows") << "ID" << one << "UPDATE R SET Note='x' WHERE ID=1" << changed;
        QTest::newRow("integer as real") << "ID" << one << "UPDATE R SET V=2.0 WHERE ID=1" << changed;
        QTest::newRow("deleted") << "ID" << one << "DELETE FROM R WHERE ID=1" << gone;
        QTest::newRow("ID as text") << "ID" << QVariant(QStringLiteral("1")) << "UPDATE R SET Qta=3 WHERE ID=1"
                                    << changed;
        // Row 3 exists when it is asked for, but the page was taken with 1 and 2 only: a key not
        // listed is refused as changed, not let through.
        QTest::newRow("never listed") << "ID" << QVariant(qint64(3)) << "INSERT INTO R (ID) VALUES (3)" << changed;
        QTest::newRow("by code, with an apostrophe")
            << "Codice" << QVariant(QStringLiteral("O'Brien")) << "UPDATE R SET Importo=0.2 WHERE ID=2" << changed;
        QTest::newRow("by code, unchanged") << "Codice" << QVariant(QStringLiteral("O'Brien")) << QString() << QString();
        // The new row 4 repeats every value of the old row 1, its NULL Note included, except the
        // ID. Only the ID, 4 against 1, shows that the code now names another record.
        QTest::newRow("by code, renumbered and the code taken")
            << "Codice" << QVariant(QStringLiteral("CL00001"))
            << "UPDATE R SET Codice='CL00009' WHERE ID=1; INSERT INTO R (ID, Codice, Data, Importo, Qta, V) "
               "VALUES (4, 'CL00001', '2026-02-01', 12.5, 2, 2)"
            << changed;
    }
    void listedRows()
    {
        QFETCH(QString, keyColumn);
        QFETCH(QVariant, key);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        Db db;
        ListedRows page;
        // The first and last key are the page's two rows, given as integers or as codes to match
        // the key column.
        const QVariantList keys = keyColumn == QLatin1String("ID")
                                      ? QVariantList{qint64(1), qint64(2)}
                                      : QVariantList{QStringLiteral("CL00001"), QStringLiteral("O'Brien")};
        page.take(db.da, QStringLiteral("R"), keyColumn, keys);
        QVERIFY(page.holds(keys.first()) && page.holds(keys.last()));
        if (!change.isEmpty())
            db.folder.sql(change); // another workstation
        Transaction tx(db.da);
        QCOMPARE(page.conflict(db.da, key), refusal);
        // conflict only returns its text; showing it is left to the caller, unlike check.
        QCOMPARE(db.boxes.count(), 0);
    }

    // The rows a listed row's delete takes with it, kept per row as their
    // count and digest: any change to them is found, whatever order they
    // are stored in; another row's children do not disturb it.
    void listedChildren_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        QTest::newRow("as listed") << qint64(1) << QString() << false;
        QTest::newRow("another row's child") << qint64(1) << "UPDATE L SET Qta=5 WHERE IDR=2" << false;
        // The same two lines go in again in reverse order, so the digest must not depend on the
        // order in which rows are read.
        QTest::newRow("rewritten as they were, in another order")
            << qint64(1) << "DELETE FROM L WHERE IDR=1; INSERT INTO L VALUES (1, 2, 1.5, 'dadi'), (1, 1, 2, 'viti')"
            << false;
        QTest::newRow("a child changed") << qint64(1) << "UPDATE L SET Qta=3 WHERE IDR=1 AND Riga=1" << true;
        QTest::newRow("a text emptied") << qint64(1) << "UPDATE L SET Descrizione=NULL WHERE IDR=1 AND Riga=2" << true;
        // The count stays 2 and each column still holds the same set of values; only the pairing
        // of Riga with Descrizione differs, so the digest has to cover each line as a whole.
        QTest::newRow("two children swapped") << qint64(1)
                                              << "UPDATE L SET Descrizione=CASE Riga WHEN 1 THEN 'dadi' ELSE 'viti' "
                                                 "END WHERE IDR=1"
                                              << true;
        QTest::newRow("a child added") << qint64(1) << "INSERT INTO L VALUES (1, 3, 1, 'rondelle')" << true;
        QTest::newRow("a child removed") << qint64(1) << "DELETE FROM L WHERE IDR=1 AND Riga=2" << true;
        QTest::newRow("the only child removed") << qint64(2) << "DELETE FROM L WHERE IDR=2" << true;
        // Row 3 had no lines when listed. Having none must be remembered too, or its first child
        // would pass unnoticed.
        QTest::newRow("a first child") << qint64(3) << "INSERT INTO L VALUES (3, 1, 1, 'nuova')" << true;
    }
    void listedChildren()
    {
        QFETCH(qint64, key);
        QFETCH(QString, change);
        QFETCH(bool, refused);
        Db db;
        db.folder.sql(QStringLiteral("INSERT INTO R (ID, Codice) VALUES (3, 'CL00003')"));
        ListedRows page;
        // The last argument pairs each child table with the column holding the parent's key, here
        // L with IDR.
        page.take(db.da, QStringLiteral("R"), QStringLiteral("ID"), {qint64(1), qint64(2), qint64(3)},
                  {{QStringLiteral("L"), QStringLiteral("IDR")}});
        if (!change.isEmpty())
            db.folder.sql(change); // another workstation
        Transaction tx(db.da);
        QCOMPARE(page.conflict(db.da, key), refused ? QString::fromUtf8(kRecordChanged) : QString());
    }

    void gone()
    {
        Db db;
        auto& folder = db.folder;
        auto& boxes = db.boxes;
        auto& da = db.da;
        RowSnapshot snap;
        QVERIFY(snap.take(da, QStringLiteral("R"), QStringLiteral("ID"), 1));
        folder.sql(QStringLiteral("DELETE FROM R WHERE ID=1"));
        QVERIFY(!snap.exists(da));
        QCOMPARE(snap.conflict(da), QString::fromUtf8(kRecordGone));
        // The form's own text replaces only the message for a changed record; for a deleted one
        // the box still says that it is gone.
        QVERIFY(!snap.check(da, kScreen, QStringLiteral("Testo del modulo.")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, QString::fromUtf8(kRecordGone));
    }

    // A table of one row without a key, kept whole.
    void wholeTable()
    {
        Db db(QStringLiteral("CREATE TABLE A (Nome TEXT, Capitale TEXT); INSERT INTO A VALUES ('Ditta', '10.000');"));
        auto& folder = db.folder;
        auto& boxes = db.boxes;
        auto& da = db.da;
        RowSnapshot snap;
        // With no row taken, the condition 1 = 1 keeps all the rows of the table, and this alone
        // makes the snapshot count as taken.
        snap.takeChildren(da, QStringLiteral("A"), QStringLiteral("1 = 1"));
        QVERIFY(snap.isTaken());
        QVERIFY(snap.unchanged(da));
        folder.sql(QStringLiteral("UPDATE A SET Capitale = '20.000'"));
        QVERIFY(!snap.check(da, kScreen));
        QCOMPARE(boxes.last().prompt, QString::fromUtf8(kRecordChanged));
        // retake needs no arguments: it reads again what was taken before, so the 20.000 just
        // refused becomes the new reference.
        snap.retake(da);
        QVERIFY(snap.unchanged(da));
    }

    void ownTextAndRetake()
    {
        Db db;
        auto& folder = db.folder;
        auto& boxes = db.boxes;
        auto& da = db.da;
        RowSnapshot snap;
        // An empty snapshot lets the save through, since a new record has no stored row to differ
        // from.
        QVERIFY(snap.check(da, kScreen)); // nothing taken: a new record
        QVERIFY(snap.take(da, QStringLiteral("R"), QStringLiteral("ID"), 1));
        snap.takeChildren(da, QStringLiteral("L"), QStringLiteral("IDR = 1"));
        folder.sql(QStringLiteral("UPDATE L SET Descrizione='bulloni' WHERE IDR=1 AND Riga=1"));
        // The row in R is as loaded; a changed line in L is enough for a conflict.
        QCOMPARE(snap.conflict(da), QString::fromUtf8(kRecordChanged));
        QVERIFY(!snap.check(da, kScreen, QStringLiteral("Testo del modulo.")));
        QCOMPARE(boxes.last().prompt, QStringLiteral("Testo del modulo."));
        // After one's own save the card holds what is stored now.
        QVERIFY(da.Execute(QStringLiteral("UPDATE R SET Importo=3 WHERE ID=1"), false));
        // Without this the card's own Importo of 3 would look like another's change at the next
        // save. The lines are read again too, so bulloni is accepted as well.
        snap.retake(da);
        QVERIFY(snap.unchanged(da));
        QCOMPARE(snap.value(QStringLiteral("Importo")).toDouble(), 3.0);
        snap.clear();
        QVERIFY(!snap.isTaken());
    }
};

// The boxes in these tests are widgets, which need a QApplication; the macro makes it before
// running the slots.
QTEST_MAIN(TstRowSnapshot)
#include "tst_rowsnapshot.moc"
