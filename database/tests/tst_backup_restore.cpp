// The README's backup and restore, run as a user runs them
// (scripts/backup.sh COPY, scripts/restore.sh COPY) on the test's own
// program folder: the backup waits for another workstation's commit and
// leaves a whole, checked copy or nothing; the restore goes through
// SQLite, so that a crashed program's journal never reaches the copy put
// back, refuses while the suite has the database open, and keeps the
// replaced database aside.
#include "framework/DataAccess.h"
#include "framework/DatabaseFile.h"
#include "platform/RuntimeError.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/TestFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

using plat::testing::TestFolder;

namespace {

struct Run {
    int exit = -1;
    QString out, err;
};

// Runs one of the README's scripts and waits for it, the event loop
// turning meanwhile (a holder's timer may end its hold).
Run script(const QString& name, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(BUILD_DIR));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SOURCE_DIR "/scripts/") + name, args);
    if (!p.waitForStarted())
        return {};
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 60000)
        QTest::qWait(20);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString query(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + '|';
                out += '\n';
            }
        else
            out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Every row of every table, table by table: two files with the same dump
// hold the same data.
QString dump(const QString& file)
{
    QString out;
    const QStringList tables =
        query(file, QStringLiteral("select name from sqlite_schema where type='table' order by name"))
            .split('\n', Qt::SkipEmptyParts);
    for (QString t : tables) {
        t.chop(1);
        out += t + QStringLiteral(":\n") + query(file, QStringLiteral("select * from [%1] order by rowid").arg(t));
    }
    return out;
}

QString integrity(const QString& file)
{
    return query(file, QStringLiteral("PRAGMA integrity_check")).trimmed();
}

QByteArray hashOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList asideFiles(const TestFolder& folder)
{
    return QDir(folder.path()).entryList({QStringLiteral("tessaro-sostituito-*.db")}, QDir::Files);
}

// Files beside the copy other than those named.
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : expected)
        found.removeAll(e);
    return found;
}

// Overwrites bytes of a database file: at offset, or (offset < 0) the
// customers' table's first page.
void damage(const QString& file, qint64 offset, int bytes)
{
    if (offset < 0)
        offset = qint64(query(file, QStringLiteral("select rootpage from sqlite_schema where name='clienti'"))
                            .section('|', 0, 0)
                            .toInt() -
                        1) *
                 query(file, QStringLiteral("PRAGMA page_size")).section('|', 0, 0).toInt();
    QFile f(file);
    QVERIFY(offset >= 0 && f.open(QIODevice::ReadWrite) && f.seek(offset));
    f.write(QByteArray(bytes, '\x5a'));
}

// A test's program folder and a folder for its copies.
struct Lab {
    TestFolder folder;
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("copia.db"));
};

void saveCustomers(const TestFolder& folder, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        folder.sql(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL%1', 'Cliente %1')").arg(i, 5, 10,
                                                                                                             QChar('0')));
}

} // namespace

class TstBackupRestore : public QObject {
    Q_OBJECT

private slots:
    // The tester's night: a backup, three more saves, the host dies in the
    // middle of a fourth (a hot journal stays), then the copy restored.
    void restoreOverACrashedProgramsJournal()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        saveCustomers(folder, 1, 20);
        const Run backup = script(QStringLiteral("backup.sh"), {copy});
        QVERIFY2(backup.exit == 0, qPrintable(backup.err));
        QVERIFY2(backup.out.contains(copy), qPrintable(backup.out));
        saveCustomers(folder, 21, 3);
        const QString before = dump(folder.mainDatabase());

        QProcess writer;
        writer.start(QStringLiteral(CRASH_WRITER), {folder.mainDatabase()});
        QVERIFY(writer.waitForReadyRead(30000));
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("ready"));
        writer.kill(); // SIGKILL: no rollback, no cleanup
        QVERIFY(writer.waitForFinished());
        const QString journal = folder.mainDatabase() + QStringLiteral("-journal");
        QFile j(journal);
        QVERIFY(j.open(QIODevice::ReadOnly));
        QVERIFY(j.size() > 4096);
        QCOMPARE(j.read(8), QByteArray::fromHex("d9d505f920a163d7")); // a journal's header, not yet rolled back
        j.close();

        const QByteArray copyBytes = hashOf(copy);
        const Run restore = script(QStringLiteral("restore.sh"), {copy});
        QVERIFY2(restore.exit == 0, qPrintable(restore.err));
        QCOMPARE(integrity(folder.mainDatabase()), QStringLiteral("ok|"));
        QCOMPARE(dump(folder.mainDatabase()), dump(copy));
        QCOMPARE(query(folder.mainDatabase(), QStringLiteral("select count(*) from clienti")), QStringLiteral("20|\n"));
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(hashOf(copy), copyBytes);
        // The replaced database is kept as it was before the crashed save.
        const QStringList aside = asideFiles(folder);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(restore.out.contains(folder.file(aside.first())), qPrintable(restore.out));
        QCOMPARE(integrity(folder.file(aside.first())), QStringLiteral("ok|"));
        QCOMPARE(dump(folder.file(aside.first())), before);
    }

    // Another workstation commits while the backup starts: the backup
    // waits for it (a few seconds, not forever) and leaves a whole copy or
    // nothing under the copy's name.
    void backupWaitsForAnotherWorkstationsCommit_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("done");
        QTest::newRow("commit within the wait") << 1500 << QStringList{} << true;
        QTest::newRow("held past the wait") << -1 << QStringList{"--timeout", "2"} << false;
    }
    void backupWaitsForAnotherWorkstationsCommit()
    {
        QFETCH(int, heldMs);
        QFETCH(QStringList, options);
        QFETCH(bool, done);
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        saveCustomers(folder, 1, 5);
        plat::testing::DatabaseHolder other(folder.mainDatabase(), plat::testing::DatabaseHolder::Exclusive);
        QObject scope; // no release after the test
        bool released = false;
        // Held past the wait: held until the script has ended.
        if (heldMs >= 0)
            QTimer::singleShot(heldMs, &scope, [&] {
                other.release();
                released = true;
            });
        QElapsedTimer t;
        t.start();
        const Run r = script(QStringLiteral("backup.sh"), QStringList{copy} + options);
        if (done) {
            QVERIFY2(r.exit == 0, qPrintable(r.err));
            // A lower bound: load only makes the wait longer.
            QVERIFY(t.elapsed() >= 1000);
            QCOMPARE(integrity(copy), QStringLiteral("ok|"));
            QCOMPARE(dump(copy), dump(folder.mainDatabase()));
            QCOMPARE(leftovers(lab.copies.path(), {QStringLiteral("copia.db")}), QStringList{});
        } else {
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(QStringLiteral("in uso da un'altra postazione")), qPrintable(r.err));
            // It gave up while the other workstation still held it.
            QVERIFY(!released);
            QCOMPARE(leftovers(lab.copies.path(), {}), QStringList{});
        }
    }

    // A backup never writes over a file of the copy's name.
    void backupLeavesAnExistingCopyAlone()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("la copia di ieri");
        f.close();
        const Run r = script(QStringLiteral("backup.sh"), {copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("esiste già")) && r.err.contains(copy), qPrintable(r.err));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("la copia di ieri"));
        QCOMPARE(leftovers(lab.copies.path(), {QStringLiteral("copia.db")}), QStringList{});
    }

    // The suite has the database open (a screen's connection): the
    // restore is refused, names the file that tells it so, and touches
    // nothing; once the suite lets go, it goes through.
    void restoreRefusedWhileTheSuiteHoldsTheDatabase()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        QCOMPARE(script(QStringLiteral("backup.sh"), {copy}).exit, 0);
        saveCustomers(folder, 1, 3);
        const QString now = dump(folder.mainDatabase());
        {
            Datovia::DataAccess screen;
            screen.Connect();
            QVERIFY(screen.Execute(QStringLiteral("select * from clienti"), true));
            const Run r = script(QStringLiteral("restore.sh"), {copy});
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(folder.mainDatabase() + QStringLiteral(".postazioni")), qPrintable(r.err));
            QVERIFY2(r.err.contains(QStringLiteral("chiudere il programma su ogni postazione")), qPrintable(r.err));
            QCOMPARE(dump(folder.mainDatabase()), now);
            QCOMPARE(asideFiles(folder), QStringList{});
            screen.Disconnect();
        }
        // A connection kept for the next screen still holds it.
        QCOMPARE(script(QStringLiteral("restore.sh"), {copy}).exit, 1);
        Datovia::DataAccess::closeIdleConnections();
        const Run r = script(QStringLiteral("restore.sh"), {copy});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(dump(folder.mainDatabase()), dump(copy));
        QVERIFY(QFile::exists(folder.mainDatabase() + QStringLiteral(".postazioni")));
    }

    // While a restore holds the database, the suite neither starts on it
    // nor connects to it, and says why.
    void suiteKeepsOutOfARestore()
    {
        TestFolder folder;
        int fd = -1;
        QCOMPARE(Datovia::dbfile::takeHold(folder.mainDatabase(), true, fd), Datovia::dbfile::Hold::Taken);
        const QString check = Datovia::DataAccess::startupCheck();
        QVERIFY2(check.contains(QStringLiteral("è in ripristino")) && check.contains(folder.mainDatabase()) &&
                     check.contains(QStringLiteral("riprovare tra qualche istante")),
                 qPrintable(check));
        Datovia::DataAccess screen;
        QString raised;
        try {
            screen.Connect();
        } catch (const plat::RuntimeError& e) {
            raised = e.description();
        }
        QCOMPARE(raised, check);
        Datovia::dbfile::releaseHold(fd);
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        screen.Connect();
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
    }

    // The database a copy is restored for is damaged (a page, or its
    // header so that it no longer reads as a database): the copy goes in,
    // the damaged file is kept aside as it was.
    void restoreReplacesADamagedDatabase_data()
    {
        QTest::addColumn<qint64>("offset"); // where the damage starts; -1: the customers' root page
        QTest::newRow("damaged page") << qint64(-1);
        QTest::newRow("damaged header") << qint64(0);
    }
    void restoreReplacesADamagedDatabase()
    {
        QFETCH(qint64, offset);
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        saveCustomers(folder, 1, 200);
        QCOMPARE(script(QStringLiteral("backup.sh"), {copy}).exit, 0);
        damage(folder.mainDatabase(), offset, 1024);
        QVERIFY(integrity(folder.mainDatabase()) != QStringLiteral("ok|"));
        const QByteArray damaged = hashOf(folder.mainDatabase());
        const Run r = script(QStringLiteral("restore.sh"), {copy});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(integrity(folder.mainDatabase()), QStringLiteral("ok|"));
        QCOMPARE(dump(folder.mainDatabase()), dump(copy));
        const QStringList aside = asideFiles(folder);
        QCOMPARE(aside.size(), 1);
        if (offset == 0)
            QCOMPARE(hashOf(folder.file(aside.first())), damaged);
        else
            QVERIFY(integrity(folder.file(aside.first())) != QStringLiteral("ok|"));
    }

    // A copy that cannot be put back is refused before anything changes.
    void restoreRefusesACopyItCannotTrust_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << "damaged" << "è danneggiata";
        QTest::newRow("not a database") << "text" << "è danneggiata o non è un database";
        QTest::newRow("another program's database") << "foreign" << "non è un database di Brontesa 2";
        QTest::newRow("from a newer version") << "newer" << "versione più recente";
        QTest::newRow("missing") << "missing" << "non è stata trovata";
    }
    void restoreRefusesACopyItCannotTrust()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString& copy = lab.copy;
        saveCustomers(folder, 1, 200);
        if (kind == "text") {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("appunti, non un database\n");
        } else if (kind == "foreign") {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "create table rubrica (nome text); insert into rubrica values ('x')", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else if (kind != "missing") {
            QCOMPARE(script(QStringLiteral("backup.sh"), {copy}).exit, 0);
            if (kind == "newer") {
                sqlite3* db = nullptr;
                QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
                QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 9999", nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            } else {
                damage(copy, -1, 4096); // one page of the customers' table
            }
        }
        const QString now = dump(folder.mainDatabase());
        const QByteArray copyBytes = hashOf(copy);
        const Run r = script(QStringLiteral("restore.sh"), {copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(message) && r.err.contains(copy), qPrintable(r.err));
        QCOMPARE(dump(folder.mainDatabase()), now);
        QCOMPARE(asideFiles(folder), QStringList{});
        QCOMPARE(hashOf(copy), copyBytes);
    }
};

QTEST_MAIN(TstBackupRestore)
#include "tst_backup_restore.moc"
