#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/RunningPrograms.h"
#include "framework/tests/ErrorOf.h"
#include "platform/work/LongWork.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Waits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

using namespace Datovia;
using plat::testing::MsgBoxRecorder;
using plat::testing::TestFolder;

namespace {

const QString kRefusal = QStringLiteral("Il record selezionato è bloccato dall'utente ");

// Rows of a query on a database file, cells joined by "|".
QStringList rows(const QString& file, const char* query)
{
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << cells.join(QLatin1Char('|'));
        }
    } else {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

DbRecordset* table(QObject* parent, const QStringList& fields, const QList<QStringList>& records)
{
    auto* rs = new DbRecordset(parent);
    for (const QString& f : fields)
        rs->AddFieldName(f);
    for (int r = 0; r < records.size(); ++r) {
        rs->AddNewRecord();
        for (int f = 0; f < fields.size(); ++f)
            rs->SetFieldValue(r, f, records[r][f]);
    }
    return rs;
}

// The records of who is running on the test folder's database, of one
// process (0: every process).
int records(const TestFolder& folder, qint64 process = 0)
{
    int n = 0;
    for (const running::Record& r : running::read(folder.mainDatabase()))
        n += process == 0 || r.process == process ? 1 : 0;
    return n;
}

// The record of program, or an empty one.
running::Record recordOf(const TestFolder& folder, const QString& program)
{
    for (const running::Record& r : running::read(folder.mainDatabase()))
        if (r.program == program)
            return r;
    return {};
}

QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program that has taken the lock of Nazioni 12 and says so.
bool startHolder(QProcess& other, bool keepsAConnection = false)
{
    QStringList arguments{QStringLiteral("Nazioni"), QStringLiteral("12")};
    if (keepsAConnection)
        arguments << QStringLiteral("tenuta");
    other.start(QStringLiteral(LOCK_HOLDER), arguments);
    return other.waitForStarted() && other.waitForReadyRead(-1) && other.readLine().trimmed() == "0";
}

} // namespace

class TstLocksReport : public QObject {
    Q_OBJECT
private slots:
    void lockRefuseUnlockAcrossConnections()
    {
        TestFolder folder;
        MsgBoxRecorder boxes;
        DataAccess first, second;
        first.Connect();
        second.Connect();

        QVariant user = QStringLiteral("Prova"), tableName = QStringLiteral("Nazioni"), id = 12,
                 when = QStringLiteral("14/12/202610:30:00");
        QCOMPARE(first.LockRecord(user, tableName, id, when), QStringLiteral("0"));
        QCOMPARE(id.typeId(), int(QMetaType::QString)); // stored back as text
        QCOMPARE(id.toString(), QStringLiteral("12"));
        QCOMPARE(rows(folder.mainDatabase(), "select Lock, UserName, Date from ID"),
                 QStringList{"Nazioni12|Prova|14/12/202610:30:00"});

        // Refused for anyone, the same user and the same instance included.
        QCOMPARE(second.LockRecord(QStringLiteral("Altro"), QStringLiteral("Nazioni"), 12.0, QString()),
                 kRefusal + QStringLiteral("Prova"));
        QCOMPARE(first.LockRecord(QStringLiteral("Prova"), QStringLiteral("Nazioni"), 12, QString()),
                 kRefusal + QStringLiteral("Prova"));
        QCOMPARE(rows(folder.mainDatabase(), "select count(*) from ID"), QStringList{"1"});
        // Another record of the table is free.
        QCOMPARE(second.LockRecord(QStringLiteral("Altro"), QStringLiteral("Nazioni"), 13, QString()),
                 QStringLiteral("0"));

        second.UnLockRecord(QStringLiteral("Nazioni"), 12); // whoever took it
        second.UnLockRecord(QStringLiteral("Nazioni"), 12); // nothing left: silent
        QCOMPARE(rows(folder.mainDatabase(), "select Lock from ID"), QStringList{"Nazioni13"});
        QCOMPARE(second.LockRecord(QStringLiteral("Altro"), QStringLiteral("Nazioni"), 12, QString()),
                 QStringLiteral("0"));
        QCOMPARE(boxes.count(), 0);
    }

    // A lock outlives no program: one killed while holding it, or one on
    // another workstation whose heartbeat stopped, is cleared; a program
    // that runs keeps its lock and the refusal names its holder.
    void lockOfAKilledProgramIsCleared()
    {
        TestFolder folder;
        QProcess other;
        QVERIFY(startHolder(other));
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select * from ID"), true);
        QCOMPARE(da.LockRecord(QStringLiteral("Prova"), QStringLiteral("Nazioni"), QStringLiteral("12"),
                               QStringLiteral("x")),
                 kRefusal + QStringLiteral("Altro"));
        BRONTESA_WAIT_COMPARE(records(folder, other.processId()), 1);
        const qint64 killed = other.processId();
        other.kill();
        QVERIFY(other.waitForFinished());
        QCOMPARE(da.LockRecord(QStringLiteral("Prova"), QStringLiteral("Nazioni"), QStringLiteral("12"),
                               QStringLiteral("x")),
                 QStringLiteral("0"));
        QCOMPARE(rows(folder.mainDatabase(), "select Lock, UserName from ID"), QStringList{"Nazioni12|Prova"});
        // Its record of who is running goes at this program's next beat.
        QCOMPARE(records(folder, killed), 1);
        DataAccess::heartbeatNow();
        settleHeartbeat();
        QCOMPARE(records(folder, killed), 0);
        QCOMPARE(records(folder, QCoreApplication::applicationPid()), 1);
    }

    // A program closed while another workstation holds the database ends
    // at once, and its record of who is running goes with it (it is no
    // write on the database): the others need not wait for it to go stale
    // to count it ended. So too when a connection of its own stays open to
    // its end.
    void programClosedDuringAHoldLeavesNoHeartbeat_data()
    {
        QTest::addColumn<bool>("keepsAConnection");
        QTest::newRow("connections closed") << false;
        QTest::newRow("a connection open to the end") << true;
    }
    void programClosedDuringAHoldLeavesNoHeartbeat()
    {
        QFETCH(bool, keepsAConnection);
        TestFolder folder;
        QProcess other;
        QVERIFY(startHolder(other, keepsAConnection));
        BRONTESA_WAIT_COMPARE(records(folder, other.processId()), 1);
        {
            plat::testing::DatabaseHolder hold(folder.mainDatabase(), plat::testing::DatabaseHolder::Exclusive);
            other.closeWriteChannel();
            QVERIFY(other.waitForFinished(30000));
            QCOMPARE(other.exitStatus(), QProcess::NormalExit);
            QCOMPARE(other.exitCode(), 0);
            QCOMPARE(records(folder), 0);
        }
        DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select * from ID"), true);
        QCOMPARE(da.LockRecord(QStringLiteral("Prova"), QStringLiteral("Nazioni"), QStringLiteral("12"),
                               QStringLiteral("x")),
                 QStringLiteral("0"));
    }

    // The workstations' side file deleted (a tidied shared folder) is made
    // again and held; with the database moved away too, nothing is made
    // again where it was.
    void sideFileMadeAgainOnlyBesideTheDatabase_data()
    {
        QTest::addColumn<bool>("databaseGone");
        QTest::newRow("side file deleted") << false;
        QTest::newRow("database moved away") << true;
    }
    void sideFileMadeAgainOnlyBesideTheDatabase()
    {
        QFETCH(bool, databaseGone);
        TestFolder folder;
        DataAccess da;
        da.Connect();
        settleHeartbeat();
        const QString side = folder.mainDatabase() + QStringLiteral(".postazioni");
        QVERIFY(QFile::remove(side));
        if (databaseGone)
            QVERIFY(QFile::rename(folder.mainDatabase(), folder.file(QStringLiteral("altrove.db"))));
        DataAccess::heartbeatNow();
        settleHeartbeat();
        QCOMPARE(QFile::exists(side), !databaseGone);
        da.Disconnect();
        DataAccess::closeIdleConnections();
    }

    // The heartbeat writes from a thread of its own: held half way
    // through a beat, the window goes on turning and a screen saves; let
    // go, the beat is stored, and it never touched the database.
    void heartbeatCommitsOffTheWindowsThread()
    {
        TestFolder folder;
        DataAccess::setHeartbeatInterval(3600 * 1000);
        plat::testing::HeldWork beat;
        struct Seam {
            explicit Seam(plat::testing::HeldWork& held)
                : old(DataAccess::setHeartbeatSeam([&held] { held.hold(); }))
            {
            }
            ~Seam()
            {
                DataAccess::setHeartbeatSeam(old);
                DataAccess::setHeartbeatInterval(20000);
            }
            DataAccess::BeatSeam old;
        } seam(beat);
        DataAccess da;
        da.Connect();
        DataAccess::heartbeatNow();
        int turns = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&] { ++turns; });
        ticking.start(10);
        BRONTESA_WAIT_UNTIL(beat.reached(), "the beat never came to its sync");
        QVERIFY(!beat.onWindowThread());
        QVERIFY(beat.waiting());
        const int before = turns;
        BRONTESA_WAIT_UNTIL(turns >= before + 5, "the window's loop stopped turning while the beat synced");
        QVERIFY(beat.waiting());
        // Its record is not written yet; the screen's save does not wait.
        QCOMPARE(records(folder), 0);
        QVERIFY(da.Execute(QStringLiteral("insert into ID (Lock) values ('Banche9')"), false));
        QCOMPARE(rows(folder.mainDatabase(), "select Lock from ID"), QStringList{"Banche9"});
        const QByteArray stored = fileBytes(folder.mainDatabase());
        beat.go();
        BRONTESA_WAIT_COMPARE(records(folder), 1);
        settleHeartbeat();
        QCOMPARE(fileBytes(folder.mainDatabase()), stored);
        da.Disconnect();
    }

    // Another workstation's program is judged by whether its heartbeat
    // goes on, watched by this program's own clock: the other clock may be
    // set anywhere, a live program keeps its lock and a stopped or missing
    // one loses it once it has been watched so for the lock timeout (a
    // record lost or torn is written again well within it). A stopped
    // record then goes at this program's next beat.
    void lockOfAnotherWorkstation_data()
    {
        QTest::addColumn<int>("clockBehind"); // seconds the other workstation's clock is behind; -1: no heartbeat
        QTest::addColumn<bool>("beating");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("heartbeat going on") << 0 << true << false;
        QTest::newRow("clock 90 s behind, heartbeat going on") << 90 << true << false;
        QTest::newRow("clock a day behind, heartbeat going on") << 86400 << true << false;
        QTest::newRow("clock 90 s ahead, heartbeat going on") << -90 << true << false;
        QTest::newRow("heartbeat stopped") << 0 << false << true;
        QTest::newRow("clock 90 s behind, heartbeat stopped") << 90 << false << true;
        QTest::newRow("no heartbeat") << -1 << false << true;
        QTest::newRow("heartbeat torn") << -2 << false << true;
    }
    void lockOfAnotherWorkstation()
    {
        QFETCH(int, clockBehind);
        QFETCH(bool, beating);
        QFETCH(bool, cleared);
        TestFolder folder;
        const bool noHeartbeat = clockBehind < 0 && !beating;
        const bool torn = clockBehind == -2;
        // The other program's clock: behind (or ahead) of this one.
        const auto otherClock = [&] {
            return QDateTime::currentDateTimeUtc().addSecs(noHeartbeat ? 0 : -clockBehind).toString(Qt::ISODateWithMs);
        };
        // A program of its own for each row: this one has watched the
        // others' already.
        static int row = 0;
        const QString program = QStringLiteral("altra-postazione/77/%1").arg(++row);
        folder.sql(QStringLiteral("insert into ID (Lock, UserName, [Date], Postazione, Programma) values "
                                  "('Banche3', 'Altro', 'x', 'altra-postazione', '%1')")
                       .arg(program));
        const auto beatThere = [&] {
            QVERIFY(running::write(folder.mainDatabase(), {program, QStringLiteral("altra-postazione"), 77, otherClock()}));
        };
        DataAccess::setLockTimeout(1);
        DataAccess da;
        da.Connect();
        settleHeartbeat();
        if (!noHeartbeat || torn)
            beatThere();
        if (torn) {
            // Its slot half written, as a power cut leaves it: read as no
            // record, never as damage.
            QFile side(folder.mainDatabase() + QStringLiteral(".postazioni"));
            QVERIFY(side.open(QIODevice::ReadWrite));
            const QByteArray all = side.readAll();
            const qsizetype at = all.indexOf(program.toUtf8());
            QVERIFY(at > 0);
            side.seek(at);
            side.write(QByteArray(40, '\xff'));
            side.close();
            QCOMPARE(recordOf(folder, program).program, QString());
        }
        da.Execute(QStringLiteral("select * from ID"), true);
        const auto tryLock = [&] {
            return da.LockRecord(QStringLiteral("Prova"), QStringLiteral("Banche"), QStringLiteral("3"),
                                 QStringLiteral("x"));
        };
        // First seen now: a program is never judged on one look. The
        // refusal names the other workstation's user and workstation.
        QCOMPARE(tryLock(), kRefusal + QStringLiteral("Altro sulla postazione altra-postazione"));
        // Watched for longer than the timeout, beating or not.
        for (int beat = 0; beat < 3; ++beat) {
            QTest::qWait(550);
            if (beating)
                beatThere();
        }
        QCOMPARE(tryLock(),
                 cleared ? QStringLiteral("0") : kRefusal + QStringLiteral("Altro sulla postazione altra-postazione"));
        // This program's next beat sweeps a stopped record away; a torn
        // slot is taken by whoever needs it.
        DataAccess::heartbeatNow();
        settleHeartbeat();
        QCOMPARE(recordOf(folder, program).program.isEmpty(), !beating);
        DataAccess::setLockTimeout(90);
        // This program's own heartbeat is kept, whole.
        QCOMPARE(records(folder, QCoreApplication::applicationPid()), 1);
        da.Disconnect();
        DataAccess::closeIdleConnections();
    }

    void lockValuesAreQuoted()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        QCOMPARE(da.LockRecord(QStringLiteral("D'Amico"), QStringLiteral("[Categorie beni]"), 3,
                               QStringLiteral("x'); drop table ID; --")),
                 QStringLiteral("0"));
        QCOMPARE(rows(folder.mainDatabase(), "select Lock, UserName, Date from ID"),
                 QStringList{"[Categorie beni]3|D'Amico|x'); drop table ID; --"});
        QCOMPARE(da.LockRecord(QStringLiteral("x"), QStringLiteral("[Categorie beni]"), 3, QString()),
                 kRefusal + QStringLiteral("D'Amico"));
        da.UnLockRecord(QStringLiteral("[Categorie beni]"), 3);
        QCOMPARE(rows(folder.mainDatabase(), "select count(*) from ID"), QStringList{"0"});
    }

    void lockLeavesTheLockRowsInTheResult()
    {
        TestFolder folder;
        DataAccess da;
        da.Connect();
        da.LockRecord(QStringLiteral("Prova"), QStringLiteral("banche"), 1, QString());
        QCOMPARE(da.RecordsCount(), 0); // checked before the lock was taken
        da.LockRecord(QStringLiteral("Prova"), QStringLiteral("banche"), 1, QString());
        QCOMPARE(da.RecordsCount(), 1);
    }

    void lockNeedsAConnection()
    {
        TestFolder folder;
        DataAccess da;
        QCOMPARE(errorOf([&] { da.LockRecord(QStringLiteral("a"), QStringLiteral("b"), 1, QString()); }),
                 int(plat::ErrNoObject));
        QCOMPARE(errorOf([&] { da.UnLockRecord(QStringLiteral("b"), 1); }), int(plat::ErrNoObject));
        da.Connect();
        QCOMPARE(errorOf([&] { da.LockRecord(QStringLiteral("a"), QStringLiteral("b"), QVariant(), QString()); }),
                 int(plat::ErrInvalidNull));
    }

    void reportTableRebuilt()
    {
        TestFolder folder;
        DataAccess da; // never connected: the scratch table has its own
        const QStringList fields{"Codice", "Ragione sociale"};
        DbRecordset* rs = table(this, fields, {{"CL00001", "L'ora dell'arte"}, {"CL00002", "1.234,50 - 14/12/2026"}});
        da.ClearReportTable();
        da.CreateReportTable(*rs);
        QCOMPARE(rows(folder.scratchDatabase(), "select * from Tmp"),
                 (QStringList{"CL00001|L'ora dell'arte", "CL00002|1.234,50 - 14/12/2026"}));
        QCOMPARE(rows(folder.scratchDatabase(), "select name, type from pragma_table_info('Tmp')"),
                 (QStringList{"Codice|varchar (255)", "Ragione sociale|varchar (255)"}));
        // The table handed over is only read.
        QCOMPARE(rs->GetFieldValue(0, 1), QStringLiteral("L'ora dell'arte"));

        // Without a clear the second create fails and the first rows stay.
        DbRecordset* other = table(this, {"X"}, {{"y"}});
        QVERIFY(errorOf([&] { da.CreateReportTable(*other); }) > plat::ErrDatabase);
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from Tmp"), QStringList{"2"});

        da.ClearReportTable();
        da.ClearReportTable(); // nothing to drop: silent
        da.CreateReportTable(*other);
        QCOMPARE(rows(folder.scratchDatabase(), "select * from Tmp"), QStringList{"y"});
    }

    // A print of a long query fills Tmp with every row, past what an
    // in-memory table holds (12,000 rows of three fields: 36,000 values).
    void reportTableFromQueryHoldsEveryRow()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE n (x LONG, d DATETIME, t TEXT(20));"
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 12000) "
                                  "INSERT INTO n SELECT i, '2026-12-14', 'L''ora ' || i FROM c;"));
        DataAccess da;
        da.Connect();
        da.ClearReportTable();
        da.CreateReportTableFrom(QStringLiteral("select x, d as Data, t from n order by x desc"));
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from Tmp"), QStringList{"12000"});
        QCOMPARE(rows(folder.scratchDatabase(), "select * from Tmp limit 1"),
                 QStringList{"12000|14/12/2026|L'ora 12000"});
        QCOMPARE(rows(folder.scratchDatabase(), "select * from Tmp where rowid = 12000"),
                 QStringList{"1|14/12/2026|L'ora 1"});
        QCOMPARE(rows(folder.scratchDatabase(), "select name from pragma_table_info('Tmp')"),
                 (QStringList{"x", "Data", "t"}));
        // As with a table handed over, a second fill needs a clear first.
        QVERIFY(errorOf([&] { da.CreateReportTableFrom(QStringLiteral("select x from n")); }) > plat::ErrDatabase);
    }

    void reportTableWithoutRecordsOrFields()
    {
        TestFolder folder;
        DataAccess da;
        da.ClearReportTable();
        da.CreateReportTable(*table(this, {"A", "B"}, {}));
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from pragma_table_info('Tmp')"), QStringList{"2"});
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from Tmp"), QStringList{"0"});
        da.ClearReportTable();
        DbRecordset empty;
        QCOMPARE(errorOf([&] { da.CreateReportTable(empty); }), int(plat::ErrInvalidCall));
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from sqlite_master"), QStringList{"0"});
    }

    // A long print's table is cleared under its long work a slice at a
    // time, the window answering as it goes; the short ones are dropped.
    void longReportTableClearedWhileTheWindowAnswers()
    {
        TestFolder folder;
        sqlite3* scratch = nullptr;
        sqlite3_open(folder.scratchDatabase().toUtf8().constData(), &scratch);
        sqlite3_exec(scratch,
                     "CREATE TABLE Tmp (Data varchar (255), Descrizione varchar (255));"
                     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 70000) "
                     "INSERT INTO Tmp SELECT '14/12/2026', 'Movimento ' || i FROM c;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(scratch);
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from Tmp"), QStringList{"70000"});
        DataAccess da;
        const auto timing = plat::setLongWorkTiming(0, 0);
        qint64 pumps = 0;
        {
            plat::LongWork work(nullptr, QStringLiteral("Preparazione della stampa..."));
            const qint64 before = plat::longWorkPumps();
            da.ClearReportTable();
            pumps = plat::longWorkPumps() - before;
        }
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY2(pumps >= 10, qPrintable(QString::number(pumps)));
        QCOMPARE(rows(folder.scratchDatabase(), "select count(*) from sqlite_master"), QStringList{"0"});
        da.CreateReportTable(*table(this, {"A"}, {{"a"}}));
        QCOMPARE(rows(folder.scratchDatabase(), "select * from Tmp"), QStringList{"a"});
    }

    void reportTableWithoutScratchDatabase()
    {
        TestFolder folder;
        QFile::remove(folder.scratchDatabase());
        DataAccess da;
        da.ClearReportTable(); // silent
        QVERIFY(errorOf([&] { da.CreateReportTable(*table(this, {"A"}, {{"a"}})); }) > plat::ErrDatabase);
        QVERIFY(!QFile::exists(folder.scratchDatabase())); // never created
    }
};

QTEST_GUILESS_MAIN(TstLocksReport)
#include "tst_locks_report.moc"
