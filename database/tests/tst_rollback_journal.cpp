// The database keeps the rollback journal: one found in the WAL mode
// (another program put it there, with what its WAL holds still beside it)
// is told and brought back, nothing lost, by the start of the suite, the
// backup and the restore; one another program keeps open in that mode is
// refused by name (the backup says so and copies it); every copy made is
// in the rollback-journal mode whatever its source; a pipe put as the WAL
// after the start is never taken for one; a journal the engine removes is
// removed in its own folder, never in one a link on the way leads to.
#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "ToolRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using plat::testing::TestFolder;
using namespace toolruns;

namespace {

// Only a guard against a hang.
constexpr int kHangGuardSeconds = 120;

bool besideIt(const QString& database, const char* suffix)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(database + QLatin1String(suffix)).constData(), &st) == 0;
}

sqlite3* openPlain(const QString& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool exec(sqlite3* db, const char* sql)
{
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Another program's connection in the WAL mode. Closed, it leaves what it
// wrote in the WAL beside the database (no checkpoint), as a program that
// ended without one does.
struct WalProgram {
    sqlite3* db = nullptr;
    explicit WalProgram(const QString& database)
        : db(openPlain(database))
    {
        int off = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
        exec(db, "PRAGMA wal_autocheckpoint=0");
        exec(db, "PRAGMA journal_mode=WAL");
    }
    ~WalProgram() { sqlite3_close(db); }
    bool write(const char* sql) { return exec(db, sql); }
};

// The database in the WAL mode, the row "nel WAL" only in its WAL.
void putInWal(const QString& database)
{
    WalProgram other(database);
    QVERIFY(other.write("INSERT INTO Prova (Riga) VALUES ('nel WAL')"));
}

QString rowsOf(const QString& database)
{
    sqlite3* db = nullptr;
    QString rows;
    // Read through the engine: what a WAL beside it holds is read too.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT group_concat(Riga, ',') FROM (SELECT Riga FROM Prova ORDER BY Riga)", -1,
                               &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

struct JournalLab {
    TestFolder folder;
    QTemporaryDir outputs;
    QString db = folder.mainDatabase();
    QString copy = outputs.filePath(QStringLiteral("copia.db"));

    JournalLab()
    {
        folder.sql(QStringLiteral("CREATE TABLE Prova (Riga TEXT); INSERT INTO Prova (Riga) VALUES ('prima')"));
        const Run backup = tool({QStringLiteral("backup"), copy}, outputs.path());
        if (backup.exit != 0)
            qWarning("%s", qPrintable(backup.err));
    }
    // Runs program ("host": the suite's start; "backup" into backup;
    // "restore" of the copy): what it said, and its exit (the host's 0).
    QString said(const QString& program, const QString& backup, int& exit) const
    {
        exit = 0;
        if (program == QLatin1String("host"))
            return hostStart(kHangGuardSeconds);
        const Run r = tool(program == QLatin1String("backup") ? QStringList{program, backup} : QStringList{program, copy},
                           outputs.path(), kHangGuardSeconds);
        exit = r.exit;
        return r.out + r.err;
    }
};

} // namespace

class TstRollbackJournal : public QObject {
    Q_OBJECT
private slots:
    void init() { Datovia::DataAccess::closeIdleConnections(); }
    void cleanup() { Datovia::DataAccess::closeIdleConnections(); }

    // The laboratory's database found in the WAL mode, what that WAL holds
    // not yet in the file: each program says so naming it, brings it back
    // to the rollback journal with every row (a restore keeps the rows in
    // the copy it sets aside), and leaves no WAL nor shared memory.
    void walDatabaseIsBroughtBack_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("the suite's start") << "host";
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void walDatabaseIsBroughtBack()
    {
        QFETCH(QString, program);
        JournalLab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        putInWal(lab.db);
        QCOMPARE(journalMode(lab.db), QByteArray("wal"));
        QVERIFY(besideIt(lab.db, "-wal"));
        const QString backup = lab.outputs.filePath(QStringLiteral("nuova.db"));
        int exit = -1;
        const QString said = lab.said(program, backup, exit);
        QVERIFY2(exit == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("era nel modo WAL")) && said.contains(QDir::toNativeSeparators(lab.db)),
                 qPrintable(said));
        QCOMPARE(journalMode(lab.db), QByteArray("rollback"));
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY2(!besideIt(lab.db, suffix), suffix);
        if (program == QLatin1String("restore")) {
            QCOMPARE(rowsOf(lab.db), QStringLiteral("prima"));
            const QStringList aside = QDir(lab.folder.path()).entryList({QStringLiteral("tessaro-sostituito-*.db")});
            QCOMPARE(aside.size(), 1);
            const QString kept = lab.folder.file(aside.first());
            QCOMPARE(rowsOf(kept), QStringLiteral("nel WAL,prima"));
            QCOMPARE(journalMode(kept), QByteArray("rollback"));
        } else {
            QCOMPARE(rowsOf(lab.db), QStringLiteral("nel WAL,prima"));
        }
        if (program == QLatin1String("backup")) {
            QCOMPARE(rowsOf(backup), QStringLiteral("nel WAL,prima"));
            QCOMPARE(journalMode(backup), QByteArray("rollback"));
        }
    }

    // A copy made while the database was in the WAL mode (by another
    // program, or an older backup of one): restored, the database is in
    // the rollback-journal mode, and so is a database made from it; it
    // never passes through the WAL mode on the way (no WAL nor shared
    // memory is ever made beside it, which a power cut could leave so).
    void walCopyIsRestoredInRollbackMode_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("over the database") << false;
        QTest::newRow("a new database (--crea)") << true;
    }
    void walCopyIsRestoredInRollbackMode()
    {
        QFETCH(bool, create);
        JournalLab lab;
        {
            WalProgram other(lab.copy);
            QVERIFY(other.write("INSERT INTO Prova (Riga) VALUES ('copia')"));
            // Closed with a checkpoint: the copy whole in its file, its
            // header still asking for the WAL.
            int on = 0;
            sqlite3_db_config(other.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, &on);
        }
        QCOMPARE(journalMode(lab.copy), QByteArray("wal"));
        QVERIFY(!besideIt(lab.copy, "-wal"));
        if (create)
            QVERIFY(QFile::remove(lab.db));
        QStringList args{QStringLiteral("restore"), lab.copy};
        if (create)
            args << QStringLiteral("--crea");
        // Every name made in the database's folder meanwhile, as the
        // kernel queues them.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closed = qScopeGuard([&] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(lab.folder.path()).constData(), IN_CREATE) >= 0);
        const Run r = tool(args, lab.outputs.path(), kHangGuardSeconds);
        QVERIFY2(r.exit == 0, qPrintable(r.out + r.err));
        QStringList made;
        alignas(inotify_event) char events[64 * 1024];
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
            for (char* at = events; at < events + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (e->len > 0)
                    made << QFile::decodeName(e->name);
                at += sizeof(inotify_event) + e->len;
            }
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY2(!made.contains(QStringLiteral("tessaro.db") + QLatin1String(suffix)),
                     qPrintable(made.join(QLatin1Char(' '))));
        QCOMPARE(journalMode(lab.db), QByteArray("rollback"));
        QCOMPARE(rowsOf(lab.db), QStringLiteral("copia,prima"));
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY2(!besideIt(lab.db, suffix), suffix);
    }

    // Another program keeps the database open in the WAL mode: it cannot
    // be brought back meanwhile. The suite's start and the restore refuse
    // it, naming it and saying to close that program; the backup says so
    // and makes its copy in the rollback-journal mode.
    void walHeldByAnotherProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("the suite's start") << "host";
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void walHeldByAnotherProgram()
    {
        QFETCH(QString, program);
        JournalLab lab;
        WalProgram other(lab.db);
        QVERIFY(other.write("INSERT INTO Prova (Riga) VALUES ('nel WAL')"));
        const QString backup = lab.outputs.filePath(QStringLiteral("nuova.db"));
        int exit = -1;
        const QString said = lab.said(program, backup, exit);
        QVERIFY2(exit == (program == QLatin1String("restore") ? 1 : 0), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("è nel modo WAL")) &&
                     said.contains(QStringLiteral("un altro programma lo tiene aperto")) &&
                     said.contains(QDir::toNativeSeparators(lab.db)),
                 qPrintable(said));
        if (program == QLatin1String("backup")) {
            QCOMPARE(journalMode(backup), QByteArray("rollback"));
            QCOMPARE(rowsOf(backup), QStringLiteral("nel WAL,prima"));
        }
        QCOMPARE(rowsOf(lab.db), QStringLiteral("nel WAL,prima"));
    }

    // A pipe put as the database's WAL after the start (the start refuses
    // one it finds): the suite's next connections neither wait on it nor
    // take it for a WAL; they read and save in the rollback-journal mode,
    // and the pipe is left as it is.
    void pipeAsWalAfterTheStart()
    {
        JournalLab lab;
        // Kept from the start for the run, as the suite's window keeps it.
        QCOMPARE(Datovia::DataAccess::startupCheck(true), QString());
        const QString wal = lab.db + QStringLiteral("-wal");
        QCOMPARE(::mkfifo(QFile::encodeName(wal).constData(), 0666), 0);
        const auto removed = qScopeGuard([&] {
            Datovia::DataAccess::endRun();
            QFile::remove(wal);
        });
        plat::testing::MsgBoxRecorder boxes;
        QString raised;
        try {
            Datovia::DataAccess data;
            data.Connect();
            data.Execute(QStringLiteral("INSERT INTO Prova (Riga) VALUES ('dopo')"), false);
            data.Disconnect();
        } catch (const plat::RuntimeError& e) {
            raised = e.description();
        }
        QCOMPARE(raised, QString());
        QCOMPARE(boxes.prompts(), QStringList());
        Datovia::DataAccess::closeIdleConnections();
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(wal).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        QVERIFY(!besideIt(lab.db, "-shm"));
        QCOMPARE(journalMode(lab.db), QByteArray("rollback"));
        QFile::remove(wal);
        QCOMPARE(rowsOf(lab.db), QStringLiteral("dopo,prima"));
    }

    // The user's own scratch file of the prints found in the WAL mode: the
    // next print brings it back without a word.
    void scratchInWalIsBroughtBackSilently()
    {
        TestFolder folder;
        const QString scratch = folder.scratchDatabase();
        {
            WalProgram other(scratch);
            QVERIFY(other.write("CREATE TABLE Altro (x)"));
        }
        QCOMPARE(journalMode(scratch), QByteArray("wal"));
        plat::testing::MsgBoxRecorder boxes;
        Datovia::DataAccess data;
        data.ClearReportTable();
        QCOMPARE(boxes.prompts(), QStringList());
        QCOMPARE(Datovia::DataAccess::takeNotice(), QString());
        QCOMPARE(journalMode(scratch), QByteArray("rollback"));
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY2(!besideIt(scratch, suffix), suffix);
    }

    // The folder of the report data (below the program folder) swapped
    // for a link to another user's folder: the engine's removal of the
    // journal there removes nothing in that folder.
    void journalRemovedOnlyInItsOwnFolder()
    {
        TestFolder folder;
        QTemporaryDir elsewhere;
        const QString theirs = elsewhere.filePath(QStringLiteral("RPTDATA.db-journal"));
        QFile journal(theirs);
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("suo");
        journal.close();
        const QString reports = folder.file(QStringLiteral("ComponenteStampa"));
        QVERIFY(QDir().mkpath(reports));
        QVERIFY(QFile::rename(reports, reports + QStringLiteral(".vero")));
        QVERIFY(QFile::link(elsewhere.path(), reports));
        sqlite3_vfs* engine = sqlite3_vfs_find("unix");
        QVERIFY(engine);
        engine->xDelete(engine, QFile::encodeName(QDir(reports).filePath(QStringLiteral("RPTDATA.db-journal"))).constData(),
                        0);
        QVERIFY(QFileInfo::exists(theirs));
    }
};

QTEST_GUILESS_MAIN(TstRollbackJournal)
#include "tst_rollback_journal.moc"
