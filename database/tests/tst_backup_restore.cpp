// The README's backup and restore, run as a user runs them
// (scripts/backup.sh COPY, scripts/restore.sh COPY) on the test's own
// program folder: the backup waits for another workstation's commit and
// leaves a whole, checked copy or nothing; the restore goes through
// SQLite, so that a crashed program's journal never reaches the copy put
// back, refuses while the suite has the database open, and keeps the
// replaced database aside.
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DatabaseFile.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/RunningPrograms.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/work/BusyWait.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SideFiles.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/SlowSyncs.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Unprivileged.h"
#include "platform/testing/Waits.h"
#include "ToolRuns.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using plat::testing::TestFolder;

namespace {

struct Run {
    int exit = -1;
    QString out, err;
};

// Starts one of the README's scripts, as a user runs it.
void start(QProcess& p, const QString& name, const QStringList& args, const QString& folder = {},
           const QString& build = QStringLiteral(BUILD_DIR))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), build);
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(QStringLiteral(SOURCE_DIR "/scripts/") + name, args);
}

// Waits for a started script, the event loop turning meanwhile (a
// holder's timer may end its hold, a screen's heart beats).
Run finish(QProcess& p, QString out = {})
{
    // However long it takes (a disk whose syncs are slow); one that never
    // ends is stopped at the last guard and told as such.
    if (!plat::testing::waitUntil([&] { return p.state() == QProcess::NotRunning; })) {
        p.kill();
        p.waitForFinished();
        return {-1, out, QStringLiteral("%1 never ended").arg(p.program())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            out + QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Runs one of the README's scripts and waits for it.
Run script(const QString& name, const QStringList& args, const QString& folder = {})
{
    QProcess p;
    start(p, name, args, folder);
    if (!p.waitForStarted())
        return {};
    return finish(p);
}

// Runs one of the README's scripts where no file may grow past 1 MB
// (ulimit -f 1024): a disk full for whatever it writes past that.
Run scriptWithin1MB(const QString& name, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(BUILD_DIR));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), QStringList{QStringLiteral("-c"),
                                                     QStringLiteral("ulimit -f 1024 && exec \"$0\" \"$@\""),
                                                     QStringLiteral(SOURCE_DIR "/scripts/") + name} +
                                             args);
    if (!p.waitForStarted())
        return {};
    return finish(p);
}

// What a running script has written so far, once a line holds text.
QString waitForOutput(QProcess& p, const QString& text)
{
    QString out;
    while (!out.contains(text) && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        out += QString::fromUtf8(p.readAllStandardOutput());
    }
    return out;
}

// A copy of the tool's that stops after its first step until go(): the
// test acts while it is half way, however fast the machine.
class Paused {
public:
    // stopWhenHolding: the copy also stops once it holds the database (a
    // save of the test's own, its heartbeat's too, may make it hold).
    explicit Paused(bool stopWhenHolding = false)
    {
        m_dir.setAutoRemove(true);
        if (!stopWhenHolding)
            go(true);
    }
    ~Paused()
    {
        go();
        go(true);
    }
    void start(QProcess& p, const QString& name, const QStringList& args)
    {
        qputenv("BRONTESA_DATI_PAUSA", QFile::encodeName(m_go));
        ::start(p, name, args);
        qunsetenv("BRONTESA_DATI_PAUSA");
    }
    // On from the first step; on from holding the database.
    void go(bool holding = false) { make(m_go + (holding ? QStringLiteral("-2") : QString())); }
    // On from the first step of the copy started again for the n-th time
    // (asked with BRONTESA_DATI_PAUSA_RIPRESE).
    void goAgain(int n) { make(m_go + QStringLiteral("-ripresa-%1").arg(n)); }

private:
    static void make(const QString& path)
    {
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly);
    }

    QTemporaryDir m_dir;
    QString m_go = m_dir.filePath(QStringLiteral("via"));
};
const QString kPaused = QStringLiteral("In pausa dopo il primo passo.");

// Ballast: a database of about megabytes MB, long enough to copy that a
// save can fall in the middle.
void makeLarge(const TestFolder& folder, int megabytes)
{
    folder.sql(QStringLiteral("create table Zavorra (Dati BLOB)"));
    folder.sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                              "insert into Zavorra select randomblob(16000) from n")
                   .arg(megabytes * 64));
}

QString dataSourceFile(const QString& path)
{
    Datovia::Application app;
    QString text = Datovia::Application::connectionStringFor(path);
    app.CriptPwD(text);
    app.SaveConnStr(Datovia::Application::connStrFile(), text);
    return path;
}

// Files ending in .parziale (or their journals) in folder.
QStringList partials(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.contains(QStringLiteral(".parziale")))
            found << name;
    return found;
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

QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("tessaro-sostituito-*.db")}, QDir::Files);
}
QStringList asideFiles(const TestFolder& folder)
{
    return asideFiles(folder.path());
}

// Every name in folder, hidden ones too.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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

// Another program's database at file.
void foreignDatabase(const QString& file)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "create table rubrica (nome text); insert into rubrica values ('x')", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(db);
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

// The file's change counter: it moves with every transaction that wrote.
// How many programs have a record of who is running on file.
int running(const QString& file)
{
    return int(Datovia::running::read(file).size());
}

QByteArray changeCounter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return {};
    return f.read(4);
}

// Why a screen's connection is refused (empty: it connected).
QString connectRefusal()
{
    Datovia::DataAccess screen;
    try {
        screen.Connect();
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    return {};
}

// A copy that holds the database (read, told to whoever waits) from its
// start until end(), in a program of its own, reaching it by the name given.
class HeldCopy {
public:
    explicit HeldCopy(const QString& database)
    {
        m_p.start(QStringLiteral(COPY_HOLDER), {database});
        m_holding = m_p.waitForReadyRead(-1) && m_p.readAllStandardOutput().trimmed() == "tiene";
    }
    ~HeldCopy()
    {
        end();
        m_p.waitForFinished();
    }
    bool holding() const { return m_holding; }
    void end() { m_p.closeWriteChannel(); }

private:
    QProcess m_p;
    bool m_holding = false;
};

const QString kCopyWait = QStringLiteral("Copia di sicurezza del database in corso: al suo termine si prosegue...");
const QString kOtherWait = QStringLiteral("In attesa che l'altra postazione liberi il database...");
// What a bar says while a sync of the program's own takes long (a slow disk).
const QString kDiskWait = QStringLiteral("Salvataggio dei dati in corso...");

// Whether a workstation holds the database's write lock now (its save
// under way or queued for the commit).
bool writerInside(const QString& file)
{
    sqlite3* db = nullptr;
    bool inside = false;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 0);
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        inside = (rc & 0xff) == SQLITE_BUSY;
        if (rc == SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return inside;
}

// A sync that stays at a seam from arm() until open().
class SyncSeam {
public:
    SyncSeam()
    {
        plat::testing::setSyncHook([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_armed)
                return;
            m_reached = true;
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~SyncSeam()
    {
        open();
        plat::testing::setSyncHook({});
    }
    void arm()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
    }
    bool reached()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reached;
    }
    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = false, m_reached = false, m_open = false;
};

// Something other than the side file of the suite in its place: a link to
// a private file, a link to no file, a folder.
enum class NotOurs { PrivateFile, MissingFile, Folder, HardLink, Pipe };

void putInPlace(NotOurs kind, const QString& name, const QString& target)
{
    if (kind == NotOurs::Folder) {
        QVERIFY(QDir().mkdir(name));
        return;
    }
    if (kind == NotOurs::Pipe) {
        QCOMPARE(::mkfifo(name.toUtf8().constData(), 0660), 0);
        return;
    }
    if (kind == NotOurs::PrivateFile || kind == NotOurs::HardLink) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("segreto");
        f.close();
        QVERIFY(::chmod(target.toUtf8().constData(), 0600) == 0);
    }
    if (kind == NotOurs::HardLink)
        QCOMPARE(::link(target.toUtf8().constData(), name.toUtf8().constData()), 0);
    else
        QVERIFY(QFile::link(target, name));
}

// The target of the link as it was: a private file still private and
// unchanged, a missing one still missing.
void leftAsItWas(NotOurs kind, const QString& name, const QString& target)
{
    struct stat st {};
    if (kind == NotOurs::PrivateFile || kind == NotOurs::HardLink) {
        QVERIFY(::stat(target.toUtf8().constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("segreto"));
    } else if (kind == NotOurs::MissingFile) {
        QVERIFY(!QFileInfo::exists(target));
    }
    QVERIFY(::lstat(name.toUtf8().constData(), &st) == 0);
    QVERIFY(kind == NotOurs::Folder     ? S_ISDIR(st.st_mode)
            : kind == NotOurs::HardLink ? S_ISREG(st.st_mode) && st.st_nlink == 2
            : kind == NotOurs::Pipe     ? S_ISFIFO(st.st_mode)
                                        : S_ISLNK(st.st_mode));
}

} // namespace

Q_DECLARE_METATYPE(NotOurs)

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
        QVERIFY(writer.waitForReadyRead(-1));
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
            // The workstation its record names.
            QVERIFY2(r.err.contains(QStringLiteral("sulla postazione ") + QSysInfo::machineHostName()),
                     qPrintable(r.err));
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

    // The copy of the replaced database the restore keeps is read by
    // whoever could read the database, and by no one else: its owner,
    // group and mode, whatever the tool's umask (root restoring a private
    // database keeps a private copy).
    void restoreKeepsTheReplacedDatabasesOwnerAndMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner"); // the database another user's (root only gives it)
        QTest::addColumn<bool>("damaged");    // kept byte for byte
        QTest::newRow("privato") << 0600 << false << false;
        QTest::newRow("del gruppo") << 0660 << false << false;
        QTest::newRow("leggibile da tutti") << 0644 << false << false;
        QTest::newRow("di un altro utente") << 0640 << true << false;
        QTest::newRow("privato e danneggiato") << 0600 << false << true;
    }
    void restoreKeepsTheReplacedDatabasesOwnerAndMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, damaged);
        Lab lab;
        const TestFolder& folder = lab.folder;
        const QString database = folder.mainDatabase();
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        saveCustomers(folder, 1, 3);
        if (damaged)
            damage(database, 0, 1024);
        QVERIFY(::chmod(QFile::encodeName(database).constData(), mode_t(mode)) == 0);
        const bool root = ::geteuid() == 0;
        if (otherOwner && root)
            QVERIFY(::chown(QFile::encodeName(database).constData(), 65534, plat::testing::unprivilegedGroup()) == 0);
        struct stat was {};
        QVERIFY(::stat(QFile::encodeName(database).constData(), &was) == 0);
        // The widest umask: a file made with its mode is read by everyone.
        const mode_t umask = ::umask(0);
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        ::umask(umask);
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QStringList aside = asideFiles(folder);
        QCOMPARE(aside.size(), 1);
        struct stat kept {};
        QVERIFY(::stat(QFile::encodeName(folder.file(aside.first())).constData(), &kept) == 0);
        struct stat now {};
        QVERIFY(::stat(QFile::encodeName(database).constData(), &now) == 0);
        for (const struct stat& file : {kept, now}) {
            QCOMPARE(file.st_mode & 07777, was.st_mode & 07777);
            QCOMPARE(file.st_gid, was.st_gid);
            if (root)
                QCOMPARE(file.st_uid, was.st_uid);
        }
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
        QCOMPARE(connectRefusal(), check);
        Datovia::dbfile::releaseHold(fd);
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        Datovia::DataAccess screen;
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
            foreignDatabase(copy);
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
        // Said in Italian, never in the engine's words.
        QVERIFY2(!r.err.contains(QStringLiteral("file is not")) && !r.err.contains(QStringLiteral("***")),
                 qPrintable(r.err));
        QCOMPARE(dump(folder.mainDatabase()), now);
        QCOMPARE(asideFiles(folder), QStringList{});
        QCOMPARE(hashOf(copy), copyBytes);
    }
    // ConnStr.INI names a shared database elsewhere: both commands act on
    // it, and say so; the program folder's own file is left alone.
    void bothCommandsActOnTheSuitesDatabase()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        QTemporaryDir share;
        const QString shared = share.filePath(QStringLiteral("condiviso.db"));
        QVERIFY(plat::testing::copyFile(folder.mainDatabase(), shared));
        dataSourceFile(shared);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(shared.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
                              "insert into clienti (Codice, Cognome) select 'CL' || i, 'Condiviso' from n",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        const QByteArray own = hashOf(folder.mainDatabase());

        const Run backup = script(QStringLiteral("backup.sh"), {lab.copy});
        QVERIFY2(backup.exit == 0, qPrintable(backup.err));
        QVERIFY2(backup.out.contains(QStringLiteral("Database: ") + shared), qPrintable(backup.out));
        QCOMPARE(query(lab.copy, QStringLiteral("select count(*) from clienti")), QStringLiteral("40|\n"));

        QCOMPARE(sqlite3_open(shared.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "delete from clienti", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const Run restore = script(QStringLiteral("restore.sh"), {lab.copy});
        QVERIFY2(restore.exit == 0, qPrintable(restore.err));
        QVERIFY2(restore.out.contains(shared), qPrintable(restore.out));
        QCOMPARE(query(shared, QStringLiteral("select count(*) from clienti")), QStringLiteral("40|\n"));
        QCOMPARE(hashOf(folder.mainDatabase()), own);
        QCOMPARE(asideFiles(folder), QStringList{});
    }

    // The connection command writes ConnStr.INI through the framework: the
    // suite then connects to the shared database, and a missing file is
    // refused with nothing written.
    void connectionCommandPointsTheSuiteAtADatabase()
    {
        TestFolder folder;
        QTemporaryDir share;
        const QString shared = share.filePath(QStringLiteral("condiviso.db"));
        QVERIFY(plat::testing::copyFile(folder.mainDatabase(), shared));
        const Run missing = script(QStringLiteral("connessione.sh"), {share.filePath(QStringLiteral("manca.db"))});
        QCOMPARE(missing.exit, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("non è stato trovato")), qPrintable(missing.err));
        QVERIFY(!QFile::exists(Datovia::Application::connStrFile()));
        // A connection it cannot write (a folder has the file's name) is
        // told, with a failing exit status.
        QVERIFY(QDir().mkdir(Datovia::Application::connStrTarget()));
        const Run unwritten = script(QStringLiteral("connessione.sh"), {shared});
        QCOMPARE(unwritten.exit, 1);
        QVERIFY2(unwritten.err.startsWith(QStringLiteral("Impossibile scrivere ")) &&
                     !unwritten.out.contains(QStringLiteral("ora indica")),
                 qPrintable(unwritten.out + unwritten.err));
        QVERIFY(QDir().rmdir(Datovia::Application::connStrTarget()));

        const Run r = script(QStringLiteral("connessione.sh"), {shared});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(shared) && r.out.contains(QStringLiteral("ConnStr.INI")), qPrintable(r.out));
        QCOMPARE(Datovia::DataAccess::suiteDatabase(), shared);
        Datovia::DataAccess screen;
        screen.Connect();
        QVERIFY(screen.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL1', 'Condiviso')"),
                               false));
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        QCOMPARE(query(shared, QStringLiteral("select Cognome from clienti")), QStringLiteral("Condiviso|\n"));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from clienti")), QStringLiteral("0"));
    }

    // One file by two names, outside the data folder (a link in it is
    // another user's, and refused): a screen connected through one name
    // holds it against a restore named by the other.
    void restoreRefusedThroughALink_data()
    {
        QTest::addColumn<bool>("suiteThroughLink");
        QTest::newRow("suite through the link, restore by the real name") << true;
        QTest::newRow("suite by the real name, restore through the link") << false;
    }
    void restoreRefusedThroughALink()
    {
        QFETCH(bool, suiteThroughLink);
        Lab lab;
        const TestFolder& folder = lab.folder;
        QTemporaryDir share;
        const QString real = share.filePath(QStringLiteral("condiviso.db"));
        const QString alias = share.filePath(QStringLiteral("collegamento.db"));
        QVERIFY(QFile::rename(folder.mainDatabase(), real));
        QVERIFY(QFile::link(real, alias));
        dataSourceFile(suiteThroughLink ? alias : real);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        Datovia::DataAccess screen;
        screen.Connect();
        QVERIFY(screen.Execute(
            QStringLiteral("insert into clienti (Codice, Cognome) values ('CL00001', 'Cliente 1')"), false));
        QVERIFY(screen.Execute(QStringLiteral("select * from clienti"), true));
        const QString now = dump(real);
        const QString other = suiteThroughLink ? real : alias;
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy, QStringLiteral("--database"), other});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("chiudere il programma su ogni postazione")), qPrintable(r.err));
        QCOMPARE(dump(real), now);
        QVERIFY(QFileInfo(alias).isSymLink());
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        const Run after = script(QStringLiteral("restore.sh"), {lab.copy, QStringLiteral("--database"), other});
        QVERIFY2(after.exit == 0, qPrintable(after.err));
        QCOMPARE(dump(real), dump(lab.copy));
        QVERIFY(QFileInfo(alias).isSymLink());
    }

    // A user tidies the shared folder while a workstation is connected:
    // the restore still sees it (its heartbeat at once, its lock again on
    // the side file made anew at its next beat).
    void restoreRefusedAfterTheSideFileWasDeleted()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        saveCustomers(folder, 1, 3);
        const QString now = dump(folder.mainDatabase());
        const QString side = Datovia::dbfile::holdFile(folder.mainDatabase());
        Datovia::DataAccess::setHeartbeatInterval(300);
        {
            Datovia::DataAccess screen;
            screen.Connect();
            BRONTESA_WAIT_COMPARE(running(folder.mainDatabase()), 1);
            QVERIFY(QFile::remove(side));
            const Run first = script(QStringLiteral("restore.sh"), {lab.copy});
            // Refused by its heartbeat, or (its next beat come first) by its
            // lock on the side file made anew.
            QCOMPARE(first.exit, 1);
            QVERIFY2(first.err.contains(QStringLiteral("è aperto sulla postazione"))
                         || first.err.contains(QStringLiteral("è aperto su almeno una postazione")),
                     qPrintable(first.err));
            // Within a beat the workstation holds the side file now there.
            const auto heldAgain = [&] {
                int fd = -1;
                const auto hold = Datovia::dbfile::takeHold(folder.mainDatabase(), true, fd);
                Datovia::dbfile::releaseHold(fd);
                return hold == Datovia::dbfile::Hold::Refused;
            };
            BRONTESA_WAIT_UNTIL(heldAgain(), "the workstation never held the side file made anew");
            const Run second = script(QStringLiteral("restore.sh"), {lab.copy});
            QCOMPARE(second.exit, 1);
            QVERIFY2(second.err.contains(QStringLiteral("è aperto")), qPrintable(second.err));
            QCOMPARE(dump(folder.mainDatabase()), now);
            screen.Disconnect();
        }
        Datovia::DataAccess::closeIdleConnections();
        Datovia::DataAccess::setHeartbeatInterval(20000);
        // Let go: the heartbeat goes with the last connection (from the
        // heart's own thread).
        BRONTESA_WAIT_COMPARE(running(folder.mainDatabase()), 0);
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
    }

    // Another workstation's heartbeat: fresh, the restore waits for it
    // (its lock may be out of this workstation's sight); stopped minutes
    // ago (a program that died there), it does not.
    void restoreHeedsAnotherWorkstationsHeartbeat_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("beating") << 5 << true;
        QTest::newRow("stopped ten minutes ago") << 600 << false;
    }
    void restoreHeedsAnotherWorkstationsHeartbeat()
    {
        QFETCH(int, secondsAgo);
        QFETCH(bool, refused);
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        // The side file that workstation's program made and holds.
        QFile side(Datovia::dbfile::holdFile(folder.mainDatabase()));
        QVERIFY(side.open(QIODevice::Append));
        side.close();
        QVERIFY(Datovia::running::write(
            folder.mainDatabase(),
            {QStringLiteral("altra-postazione/77/1"), QStringLiteral("altra-postazione"), 77,
             QDateTime::currentDateTimeUtc().addSecs(-secondsAgo).toString(Qt::ISODateWithMs)}));
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        if (refused) {
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(QStringLiteral("è aperto sulla postazione altra-postazione")), qPrintable(r.err));
            QCOMPARE(asideFiles(folder), QStringList{});
        } else {
            QVERIFY2(r.exit == 0, qPrintable(r.err));
        }
    }

    // COPY is the database under another name (a hard link): refused, and
    // neither file changes.
    void restoreRefusesAHardLinkOfTheDatabase()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        saveCustomers(folder, 1, 5);
        QCOMPARE(::link(folder.mainDatabase().toUtf8().constData(), lab.copy.toUtf8().constData()), 0);
        const QByteArray before = hashOf(folder.mainDatabase());
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("è il database stesso")), qPrintable(r.err));
        QCOMPARE(hashOf(folder.mainDatabase()), before);
        QCOMPARE(hashOf(lab.copy), before);
        QCOMPARE(asideFiles(folder), QStringList{});
    }

    // A save through the suite while a large backup runs goes through at
    // once (it met the copy under way, which started again to stay one
    // state of the database); the copy holds the save.
    void saveDuringALargeBackupSucceeds()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 4);
        plat::testing::MsgBoxRecorder boxes;
        Datovia::DataAccess screen;
        screen.Connect();
        QProcess backup;
        Paused paused;
        paused.start(backup, QStringLiteral("backup.sh"), {lab.copy});
        QString out = waitForOutput(backup, kPaused);
        QVERIFY2(out.contains(kPaused), qPrintable(out));
        QVERIFY(screen.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL9', 'Durante')"), false));
        QCOMPARE(boxes.count(), 0);
        screen.Disconnect();
        paused.go();
        const Run r = finish(backup, out);
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("la copia ricomincia")), qPrintable(r.out));
        QCOMPARE(query(lab.copy, QStringLiteral("select Cognome from clienti")), QStringLiteral("Durante|\n"));
        QCOMPARE(integrity(lab.copy), QStringLiteral("ok|"));
        Datovia::DataAccess::closeIdleConnections();
    }

    // A database that changes during every start of its copy (a save at
    // each, made at the copy's seam rather than by outrunning it): the
    // copy stops starting again and holds the database to its end, and a
    // save meanwhile waits for it, told so, instead of failing; the copy
    // is one state of the saves.
    void backupOfADatabaseThatKeepsChanging()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 8);
        plat::testing::MsgBoxRecorder boxes;
        // No beat of the program's own changes the database under the copy.
        Datovia::QuietHeartbeat quiet;
        Datovia::DataAccess screen;
        screen.Connect();
        int saved = 0;
        const auto save = [&] {
            const bool ok = screen.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('%1', 'Durante')")
                                               .arg(saved + 1, 6, 10, QChar('0')),
                                           false);
            saved += ok ? 1 : 0;
            return ok;
        };
        Paused paused(true);
        QProcess backup;
        qputenv("BRONTESA_DATI_PAUSA_RIPRESE", "1");
        paused.start(backup, QStringLiteral("backup.sh"), {lab.copy});
        qunsetenv("BRONTESA_DATI_PAUSA_RIPRESE");
        // A save after the copy's first step, and another after the first
        // step of the copy started again.
        QString out = waitForOutput(backup, kPaused);
        QVERIFY2(out.contains(kPaused), qPrintable(out));
        QVERIFY(save());
        paused.go();
        const QString again = QStringLiteral("In pausa dopo il primo passo della ripresa 1.");
        out += waitForOutput(backup, again);
        QVERIFY2(out.contains(again), qPrintable(out));
        QVERIFY(save());
        paused.goAgain(1);
        const QString holding = QStringLiteral("In pausa tenendo il database.");
        out += waitForOutput(backup, holding);
        QVERIFY2(out.contains(QStringLiteral("la copia prosegue tenendolo")) && out.contains(holding), qPrintable(out));
        // A save now waits for the copy; once its bar says why, the copy
        // goes on to its end.
        QSet<QString> waits;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (const plat::LongWork* work = plat::LongWork::current()) {
                waits << work->text();
                if (work->text() == kCopyWait)
                    paused.go(true);
            }
        });
        watcher.start(20);
        const bool waited = save();
        watcher.stop();
        paused.go(true);
        const Run r = finish(backup, out);
        QVERIFY2(r.exit == 0, qPrintable(r.err + r.out));
        QVERIFY(waited);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.prompts().join(QLatin1Char('|'))));
        QVERIFY2(waits.contains(kCopyWait), qPrintable(QStringList(waits.values()).join(QLatin1Char('|'))));
        QVERIFY(!plat::copyUnderWay(folder.mainDatabase()));
        // The copy holds the saves made before it held the database, and
        // not the one that waited for its end.
        QCOMPARE(query(lab.copy, QStringLiteral("select Codice from clienti where Cognome = 'Durante' order by Codice")),
                 QStringLiteral("000001|\n000002|\n"));
        QCOMPARE(integrity(lab.copy), QStringLiteral("ok|"));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from clienti where Cognome = 'Durante'")), QStringLiteral("3"));
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
    }

    // A backup and a restore killed half way leave temporary files; the
    // next run removes them (and only those of runs that ended).
    void killedRunsLeftoversRemovedByTheNext()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 4);
        QProcess killed;
        Paused paused;
        paused.start(killed, QStringLiteral("backup.sh"), {lab.copy});
        QVERIFY(waitForOutput(killed, kPaused).contains(kPaused));
        killed.kill();
        QVERIFY(killed.waitForFinished());
        QVERIFY(!partials(lab.copies.path()).isEmpty());
        QVERIFY(!QFile::exists(lab.copy));

        const QString second = lab.copies.filePath(QStringLiteral("seconda.db"));
        const Run r = script(QStringLiteral("backup.sh"), {second});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("lasciato da un'esecuzione interrotta")), qPrintable(r.out));
        QCOMPARE(leftovers(lab.copies.path(), {QStringLiteral("seconda.db")}), QStringList{});

        // The restore killed while it keeps the replaced database aside.
        QProcess restore;
        Paused restorePaused;
        restorePaused.start(restore, QStringLiteral("restore.sh"), {second});
        const QString restoreOut = waitForOutput(restore, kPaused);
        QVERIFY2(restoreOut.contains(QStringLiteral("Copia del database sostituito")) && restoreOut.contains(kPaused),
                 qPrintable(restoreOut));
        restore.kill();
        QVERIFY(restore.waitForFinished());
        QVERIFY(!partials(folder.path()).isEmpty());
        QCOMPARE(folder.sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // Even a run refused for its command line removes them.
        const Run wrong = script(QStringLiteral("restore.sh"), {second, QStringLiteral("--timeout"), QStringLiteral("x")});
        QCOMPARE(wrong.exit, 2);
        QCOMPARE(partials(folder.path()), QStringList{});
        const QString third = lab.copies.filePath(QStringLiteral("terza.db"));
        const Run next = script(QStringLiteral("backup.sh"), {third});
        QVERIFY2(next.exit == 0, qPrintable(next.err));
        QCOMPARE(partials(folder.path()), QStringList{});
    }

    // The command line: help, and values that are not whole seconds, give
    // the usage naming the script; nothing is written.
    void commandLineGivesTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::newRow("-h") << QStringList{"-h"} << 0;
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("timeout not a number") << QStringList{"copia.db", "--timeout", "abc"} << 2;
        QTest::newRow("timeout past an int") << QStringList{"copia.db", "--timeout", "2147484"} << 2;
        QTest::newRow("timeout negative") << QStringList{"copia.db", "--timeout", "-1"} << 2;
        QTest::newRow("timeout without value") << QStringList{"copia.db", "--timeout"} << 2;
        QTest::newRow("unknown option") << QStringList{"copia.db", "--sovrascrivi"} << 2;
        QTest::newRow("two copies") << QStringList{"a.db", "b.db"} << 2;
    }
    void commandLineGivesTheUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        TestFolder folder;
        QTemporaryDir here;
        const Run r = script(QStringLiteral("backup.sh"), args, here.path());
        QCOMPARE(r.exit, exit);
        const QString text = exit == 0 ? r.out : r.err;
        QVERIFY2(text.contains(QStringLiteral("Uso: " SOURCE_DIR "/scripts/backup.sh COPIA")), qPrintable(text));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // What a backup refuses to start from, or to write into, said in
    // Italian with its cause.
    void backupRefusesWithTheCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("0-byte database") << "empty file" << "è vuoto (0 byte)";
        QTest::newRow("not the suite's database") << "foreign" << "non è un database di Brontesa 2";
        QTest::newRow("copy's folder missing") << "no folder" << "non esiste";
    }
    void backupRefusesWithTheCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Lab lab;
        const TestFolder& folder = lab.folder;
        QString copy = lab.copy;
        if (kind == "empty file") {
            QFile f(folder.mainDatabase());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (kind == "foreign") {
            QVERIFY(QFile::remove(folder.mainDatabase()));
            foreignDatabase(folder.mainDatabase());
        } else {
            copy = lab.copies.filePath(QStringLiteral("manca/copia.db"));
        }
        const Run r = script(QStringLiteral("backup.sh"), {copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("unable")) && !r.err.contains(QStringLiteral("database or disk")),
                 qPrintable(r.err));
        QCOMPARE(leftovers(lab.copies.path(), {}), QStringList{});
    }

    // Without the tool built, the scripts say how to build it and build,
    // install and write nothing (a scheduled backup waits on no compiler
    // and no password).
    void scriptsNeverBuild()
    {
        Lab lab;
        QTemporaryDir build;
        for (const QString& name : {QStringLiteral("backup.sh"), QStringLiteral("restore.sh")}) {
            QProcess p;
            start(p, name, {lab.copy}, {}, build.path());
            QVERIFY(p.waitForStarted());
            const Run r = finish(p);
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(QStringLiteral("non è stato trovato")) &&
                         r.err.contains(QStringLiteral("cmake --build")),
                     qPrintable(r.err));
            QCOMPARE(QDir(build.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{});
            QCOMPARE(leftovers(lab.copies.path(), {}), QStringList{});
        }
    }

    // A restore that would make the database in a folder that is not
    // there says so, and makes nothing.
    void restoreNamesAMissingFolder()
    {
        Lab lab;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        const QString missing = lab.copies.filePath(QStringLiteral("manca/tessaro.db"));
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy, QStringLiteral("--database"), missing,
                                                            QStringLiteral("--crea")});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("La cartella ") + lab.copies.filePath(QStringLiteral("manca")) +
                                QStringLiteral(" non esiste")),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(lab.copies.filePath(QStringLiteral("manca"))));
    }

    // Two restores started together: the one refused is told that a
    // restore is under way, not that a workstation has the database open;
    // the first goes through.
    void secondRestoreToldARestoreIsUnderWay()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 4);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        QProcess first;
        Paused paused;
        paused.start(first, QStringLiteral("restore.sh"), {lab.copy});
        QVERIFY(waitForOutput(first, kPaused).contains(kPaused));
        const Run second = script(QStringLiteral("restore.sh"), {lab.copy});
        QCOMPARE(second.exit, 1);
        QVERIFY2(second.err.contains(QStringLiteral("è già in ripristino")), qPrintable(second.err));
        QVERIFY2(!second.err.contains(QStringLiteral("postazione")), qPrintable(second.err));
        paused.go();
        const Run r = finish(first);
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(asideFiles(folder).size(), 1);
    }

    // A restore killed while it puts the copy back replaced nothing: the
    // database is the old one, and the copy of it the restore kept aside
    // before it began is still there after the next run.
    void restoreKilledInItsPutBackKeepsTheOldDatabaseAside()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 4);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        saveCustomers(folder, 1, 3);
        const QString before = dump(folder.mainDatabase());
        QTemporaryDir go;
        const QString goFile = go.filePath(QStringLiteral("via"));
        qputenv("BRONTESA_DATI_PAUSA_RIPRISTINO", QFile::encodeName(goFile));
        QProcess restore;
        start(restore, QStringLiteral("restore.sh"), {lab.copy});
        qunsetenv("BRONTESA_DATI_PAUSA_RIPRISTINO");
        const QString out = waitForOutput(restore, QStringLiteral("In pausa durante il ripristino."));
        QVERIFY2(out.contains(QStringLiteral("In pausa durante il ripristino.")), qPrintable(out));
        restore.kill();
        QVERIFY(restore.waitForFinished());
        // The journal it left is rolled back into the old database.
        QCOMPARE(folder.sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(dump(folder.mainDatabase()), before);
        const QStringList aside = asideFiles(folder);
        QCOMPARE(aside.size(), 1);
        const Run next = script(QStringLiteral("backup.sh"), {lab.copies.filePath(QStringLiteral("dopo.db"))});
        QVERIFY2(next.exit == 0, qPrintable(next.err));
        QCOMPARE(partials(folder.path()), QStringList{});
        QCOMPARE(asideFiles(folder), aside);
        QCOMPARE(dump(folder.file(aside.first())), before);
    }

    // A restore killed at any of its syncs (each one as slow as a share's
    // can be), then a backup: the database is whole, the old one or the
    // copy, and the other is still there under a name no run removes.
    void restoreKilledAtAnySyncLosesNeitherDatabase_data()
    {
        QTest::addColumn<bool>("damaged"); // the database no longer reads as one
        QTest::addColumn<bool>("shared");  // in the group's folder ConnStr.INI names
        QTest::newRow("database leggibile") << false << false;
        QTest::newRow("database danneggiato") << true << false;
        QTest::newRow("database leggibile, cartella condivisa") << false << true;
    }
    void restoreKilledAtAnySyncLosesNeitherDatabase()
    {
        QFETCH(bool, damaged);
        QFETCH(bool, shared);
        Lab lab;
        const TestFolder& folder = lab.folder;
        saveCustomers(folder, 1, 3);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        saveCustomers(folder, 4, 3);
        QTemporaryDir share;
        QString database = folder.mainDatabase();
        if (shared) {
            QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
            database = share.filePath(QStringLiteral("tessaro.db"));
            QVERIFY(plat::testing::copyFile(folder.mainDatabase(), database));
            QVERIFY(QFile::remove(folder.mainDatabase()));
            toolruns::nameInConnStr(database);
        }
        // The database's folder, where nothing of a killed run may stay.
        const QString dir = QFileInfo(database).absolutePath();
        if (damaged)
            damage(database, 0, 1024);
        const QString restored = dump(lab.copy);
        // What the old database is: its rows, or its bytes once damaged.
        const auto holdsTheOld = [&, old = damaged ? QString::fromLatin1(hashOf(database).toHex()) : dump(database)](
                                     const QString& file) {
            return damaged ? QString::fromLatin1(hashOf(file).toHex()) == old : dump(file) == old;
        };
        QFile pristine(database);
        QVERIFY(pristine.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = pristine.readAll();
        pristine.close();
        int syncs = 0;
        for (int n = 1;; ++n) {
            // The old database again, nothing beside it.
            for (const QString& name : asideFiles(dir))
                QVERIFY(QFile::remove(QDir(dir).filePath(name)));
            QFile::remove(database + QStringLiteral("-journal"));
            QFile db(database);
            QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(db.write(oldBytes), oldBytes.size());
            db.close();
            // What the folder holds before the run: nothing the run makes
            // may stay beyond the replaced database kept, the note of a
            // stopped restore and the workstations' file.
            const QStringList before = entriesOf(dir);
            // Through the syncs before the n-th, stopped at it.
            QTemporaryDir gate;
            for (int before = 1; before < n; ++before) {
                QFile through(gate.filePath(QStringLiteral("via-%1").arg(before)));
                QVERIFY(through.open(QIODevice::WriteOnly));
            }
            QProcess restore;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
            env.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(SLOWSYNC_SHIM) + (preload.isEmpty() ? QString() : QLatin1Char(':') + preload));
            env.insert(QStringLiteral("BRONTESA_SYNC_PAUSA"), gate.path());
            env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(BUILD_DIR));
            restore.setProcessEnvironment(env);
            restore.start(QStringLiteral(SOURCE_DIR "/scripts/restore.sh"), {lab.copy});
            QVERIFY(restore.waitForStarted());
            const QString stop = gate.filePath(QStringLiteral("sync-%1").arg(n));
            while (!QFile::exists(stop) && restore.state() != QProcess::NotRunning)
                QTest::qWait(10);
            if (!QFile::exists(stop)) {
                // Past its last sync: the restore went through.
                const Run whole = finish(restore);
                QVERIFY2(whole.exit == 0, qPrintable(whole.err));
                break;
            }
            restore.kill();
            QVERIFY(restore.waitForFinished());
            syncs = n;
            const QString at = QStringLiteral("ucciso al sync %1").arg(n);
            // The next backup first: what it removes must be neither database.
            const QString next = lab.copies.filePath(QStringLiteral("dopo-%1.db").arg(n));
            const Run backup = script(QStringLiteral("backup.sh"), {next});
            const bool isOld = holdsTheOld(database);
            QVERIFY2(isOld || dump(database) == restored, qPrintable(at));
            if (!isOld) {
                QCOMPARE(integrity(database), QStringLiteral("ok|"));
                QVERIFY2(backup.exit == 0, qPrintable(at + QLatin1Char(' ') + backup.err));
            }
            bool oldKept = isOld;
            for (const QString& name : asideFiles(dir))
                oldKept = oldKept || holdsTheOld(QDir(dir).filePath(name));
            QVERIFY2(oldKept, qPrintable(at + QLatin1Char(' ') + backup.out));
            QVERIFY2(!backup.out.contains(QStringLiteral("non viene eliminato")),
                     qPrintable(at + QLatin1Char(' ') + backup.out));
            QStringList left = entriesOf(dir);
            for (const QString& name : before + asideFiles(dir) +
                                           QStringList{QStringLiteral("tessaro.db.ripristino"),
                                                       QStringLiteral("tessaro.db.postazioni")})
                left.removeAll(name);
            QVERIFY2(left.isEmpty(), qPrintable(at + QStringLiteral(", left: ") + left.join(QStringLiteral(", "))));
        }
        // The copy aside, its name, the put-back's journal and commit.
        QVERIFY2(syncs >= 4, qPrintable(QString::number(syncs)));
        QCOMPARE(dump(database), restored);
        QCOMPARE(asideFiles(dir).size(), 1);
        QVERIFY(holdsTheOld(QDir(dir).filePath(asideFiles(dir).first())));
        // In the group's folder what the runs made is the group's to write
        // (the database put there by hand keeps its mode).
        for (const QString& name : entriesOf(dir)) {
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(QDir(dir).filePath(name)).constData(), &st) == 0);
            QVERIFY2(!shared || name == QLatin1String("tessaro.db") || (st.st_mode & 0060) == 0060, qPrintable(name));
        }
    }

    // A put-back the disk refuses (a copy larger than the files this user
    // may write) leaves the database as it was, and says where the copy
    // of it kept aside before the put-back is.
    void restoreRefusedByTheDiskKeepsTheOldDatabaseAside()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 2);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        folder.sql(QStringLiteral("drop table Zavorra"));
        folder.sql(QStringLiteral("VACUUM"));
        saveCustomers(folder, 1, 3);
        const QString before = dump(folder.mainDatabase());
        const Run r = scriptWithin1MB(QStringLiteral("restore.sh"), {lab.copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("rimasto com'era")), qPrintable(r.err));
        QCOMPARE(folder.sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(dump(folder.mainDatabase()), before);
        const QStringList aside = asideFiles(folder);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(r.err.contains(QStringLiteral("Una copia del database com'era è in ") + folder.file(aside.first())),
                 qPrintable(r.err));
        QCOMPARE(dump(folder.file(aside.first())), before);
        QCOMPARE(partials(folder.path()), QStringList{});
    }

    // "restore --crea" onto a disk that fills up makes nothing: no
    // database, no journal, no side file, no temporary file.
    void createOnAFullDiskMakesNothing()
    {
        Lab lab;
        makeLarge(lab.folder, 4);
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        const QString made = lab.copies.filePath(QStringLiteral("nuovo.db"));
        // Room for 1 MB of each file written: the disk full for the copy.
        const Run r = scriptWithin1MB(QStringLiteral("restore.sh"),
                                      {lab.copy, QStringLiteral("--database"), made, QStringLiteral("--crea")});
        QCOMPARE(r.exit, 1);
        QVERIFY2(!r.err.contains(QStringLiteral("rimasto com'era")), qPrintable(r.err));
        // The limit named, with what to do.
        QVERIFY2(r.err.contains(QStringLiteral("(1048576 byte, ulimit -f)")), qPrintable(r.err));
        QCOMPARE(leftovers(lab.copies.path(), {QStringLiteral("copia.db")}), QStringList{});
    }

    // A database name the restore cannot use is told as what it is, as
    // the backup tells it, before anything is copied or made: a name too
    // long for the file system, a pipe or a link to nothing in its place.
    void restoreTellsAnUnusableName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("name too long") << "long" << "è troppo lungo";
        QTest::newRow("pipe") << "pipe" << "c'è un collegamento o un elemento che non è un file";
        QTest::newRow("link to nothing") << "link" << "c'è un collegamento o un elemento che non è un file";
    }
    void restoreTellsAnUnusableName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        Lab lab;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        QString name = lab.copies.filePath(QStringLiteral("nuovo.db"));
        if (kind == QLatin1String("long"))
            name = lab.copies.filePath(QString(256, QLatin1Char('a')) + QStringLiteral(".db"));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(lab.copies.filePath(QStringLiteral("manca.db")), name));
        const Run r = script(QStringLiteral("restore.sh"),
                             {lab.copy, QStringLiteral("--database"), name, QStringLiteral("--crea")});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("permessi")) && !r.err.contains(QStringLiteral("File exists")),
                 qPrintable(r.err));
        const QStringList kept = kind == QLatin1String("long") ? QStringList{QStringLiteral("copia.db")}
                                                              : QStringList{QStringLiteral("copia.db"),
                                                                            QStringLiteral("nuovo.db")};
        QCOMPARE(leftovers(lab.copies.path(), kept), QStringList{});
    }

    // A file the tool must not act on, given to the connection command or
    // to a backup: a text is called no database (never a damaged one to
    // restore from a copy), a newer program's database names both
    // versions; ConnStr.INI stays as it was and nothing is copied.
    void toolRefusesWhatIsNotThisProgramsDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::newRow("text, connessione") << "text" << "connessione";
        QTest::newRow("text, backup --database") << "text" << "backup";
        QTest::newRow("newer, connessione") << "newer" << "connessione";
        QTest::newRow("newer, backup --database") << "newer" << "backup";
    }
    void toolRefusesWhatIsNotThisProgramsDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        Lab lab;
        const QString file = lab.copies.filePath(QStringLiteral("dati.db"));
        const int version = Datovia::dbfile::knownVersion() + 8;
        if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("appunti del laboratorio, non un database\n");
        } else {
            QVERIFY(plat::testing::copyFile(lab.folder.mainDatabase(), file));
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData(),
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray ini = hashOf(Datovia::Application::connStrFile());
        const Run r = command == QLatin1String("connessione")
                          ? script(QStringLiteral("connessione.sh"), {file})
                          : script(QStringLiteral("backup.sh"), {lab.copy, QStringLiteral("--database"), file});
        QCOMPARE(r.exit, 1);
        if (kind == QLatin1String("text")) {
            QVERIFY2(r.err.contains(file + QStringLiteral(" non è un database")), qPrintable(r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("danneggiat")) && !r.err.contains(QStringLiteral("ripristinare")),
                     qPrintable(r.err));
        } else {
            QVERIFY2(r.err.contains(QStringLiteral("versione %1 del database").arg(version)), qPrintable(r.err));
        }
        QCOMPARE(hashOf(Datovia::Application::connStrFile()), ini);
        QCOMPARE(leftovers(lab.copies.path(), {QStringLiteral("dati.db")}), QStringList{});
    }

    // A copy's name longer than a name may be is refused before anything
    // is copied, in Italian.
    void tooLongACopyNameRefusedFirst()
    {
        Lab lab;
        const QString copy = lab.copies.filePath(QString(253, QLatin1Char('c')) + QStringLiteral(".db"));
        const Run r = script(QStringLiteral("backup.sh"), {copy});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("è troppo lungo")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("too long")), qPrintable(r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("Controllo della copia")), qPrintable(r.out));
        QCOMPARE(leftovers(lab.copies.path(), {}), QStringList{});
    }

    // What an earlier build's killed run left under a temporary name may
    // be the only copy of a database its restore replaced: a whole
    // database is told with its place and kept; a copy cut short, or a
    // journal, is removed.
    void leftoverThatMayBeTheOnlyCopyIsKept_data()
    {
        QTest::addColumn<QString>("pattern"); // %1 the ended process
        QTest::addColumn<int>("bytes");       // of the database copied; -1 all
        QTest::addColumn<bool>("kept");
        const QString host = QSysInfo::machineHostName()
                                 .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]")), QStringLiteral("_"))
                                 .left(40);
        const QString earlier = QStringLiteral(".brontesa-dati-") + host + QStringLiteral("-%1-1.parziale");
        QTest::newRow("intero") << earlier << -1 << true;
        QTest::newRow("intero, nome più vecchio") << QStringLiteral("tessaro.%1.parziale") << -1 << true;
        QTest::newRow("interrotto") << earlier << 8192 << false;
        QTest::newRow("vuoto") << earlier << 0 << false;
        QTest::newRow("giornale") << earlier + QStringLiteral("-journal") << -1 << false;
    }
    void leftoverThatMayBeTheOnlyCopyIsKept()
    {
        QFETCH(QString, pattern);
        QFETCH(int, bytes);
        QFETCH(bool, kept);
        Lab lab;
        const TestFolder& folder = lab.folder;
        makeLarge(folder, 1);
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString left = folder.file(pattern.arg(pid));
        QFile from(folder.mainDatabase());
        QVERIFY(from.open(QIODevice::ReadOnly));
        const QByteArray content = bytes < 0 ? from.readAll() : from.read(bytes);
        QFile to(left);
        QVERIFY(to.open(QIODevice::WriteOnly));
        QCOMPARE(to.write(content), content.size());
        to.close();
        const Run r = script(QStringLiteral("backup.sh"), {lab.copy});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(QFile::exists(left), kept);
        if (kept) {
            QCOMPARE(hashOf(left), QCryptographicHash::hash(content, QCryptographicHash::Sha256));
            QVERIFY2(r.out.contains(left) && r.out.contains(QStringLiteral("non viene eliminato")), qPrintable(r.out));
        } else {
            QVERIFY2(r.out.contains(QStringLiteral("Rimosso ") + left), qPrintable(r.out));
        }
    }

    // A run refused at once still removes what a killed run left.
    void refusedRunRemovesAKilledRunsLeftovers()
    {
        Lab lab;
        makeLarge(lab.folder, 4);
        QProcess killed;
        Paused paused;
        paused.start(killed, QStringLiteral("backup.sh"), {lab.copy});
        QVERIFY(waitForOutput(killed, kPaused).contains(kPaused));
        killed.kill();
        QVERIFY(killed.waitForFinished());
        QVERIFY(!partials(lab.copies.path()).isEmpty());
        const QString existing = lab.copies.filePath(QStringLiteral("esistente.db"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const Run r = script(QStringLiteral("backup.sh"), {existing});
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("esiste già")), qPrintable(r.err));
        QCOMPARE(partials(lab.copies.path()), QStringList{});
    }

    // A save stopped by the user while a backup's copy holds the database
    // is told that the copy is what kept it out, not another workstation.
    void saveStoppedDuringACopyNamesTheCopy()
    {
        TestFolder folder;
        plat::testing::MsgBoxRecorder boxes;
        Datovia::DataAccess screen;
        screen.Connect();
        HeldCopy copy(folder.mainDatabase());
        QVERIFY(copy.holding());
        plat::testing::DatabaseHolder other(folder.mainDatabase());
        // The user stops the wait once its bar shows.
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [] {
            if (plat::LongWork* work = plat::LongWork::current())
                work->stop();
        });
        stopper.start(20);
        QVERIFY(!screen.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL1', 'Fermo')"), false));
        stopper.stop();
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.contains(QStringLiteral("copia di sicurezza")), qPrintable(boxes.last().prompt));
        QVERIFY2(!boxes.last().prompt.contains(QStringLiteral("postazione")), qPrintable(boxes.last().prompt));
        other.release();
        copy.end();
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
    }

    // A copy's name as long as a name may be: the temporary file beside it
    // has a short name of its own.
    void backupUnderTheLongestName()
    {
        Lab lab;
        const QString copy = lab.copies.filePath(QString(252, QLatin1Char('c')) + QStringLiteral(".db"));
        const Run r = script(QStringLiteral("backup.sh"), {copy});
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(integrity(copy), QStringLiteral("ok|"));
    }

    // Two workstations queued behind a copy that holds the database, the
    // first on a share whose syncs are slow: the second's wait met the
    // copy past its own time, and still has its whole time once the copy
    // ends, while the first commits, however long its syncs take. Both
    // saves stored, no message.
    void savesQueuedBehindAHeldCopyAreStored_data()
    {
        QTest::addColumn<int>("heldMs"); // the first's sync held past the copy's end at least this long
        QTest::newRow("the first's sync over once the second waits") << 0;
        QTest::newRow("the first's sync longer than the second's whole time") << 2500;
    }
    void savesQueuedBehindAHeldCopyAreStored()
    {
        QFETCH(int, heldMs);
        TestFolder folder;
        const QString file = folder.mainDatabase();
        plat::testing::MsgBoxRecorder boxes;
        Datovia::DataAccess::setBusyTimeout(1000);
        Datovia::DataAccess second;
        second.Connect();
        SyncSeam seam;
        HeldCopy copy(file);
        QVERIFY(copy.holding());
        sqlite3* first = nullptr;
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &first, SQLITE_OPEN_READWRITE,
                                 plat::testing::slowSyncsVfs()),
                 SQLITE_OK);
        plat::waitWhenBusy(first, 1000);
        std::atomic<int> firstSaved{-1};
        std::thread firstSave([&] {
            firstSaved = sqlite3_exec(first, "insert into clienti (Codice, Cognome) values ('CL1', 'Prima')", nullptr,
                                      nullptr, nullptr);
        });
        BRONTESA_WAIT_UNTIL(writerInside(file), "the first workstation's save never came to wait behind the copy");
        // Past its own time behind the copy, the copy ends; the first
        // commits then, its sync held until the second waits for it. The
        // second, whose wait lets this watch through, looks again only
        // once the first has taken the database: which of two waiting
        // workstations wins is no matter of chance here.
        QElapsedTimer waited, sinceEnd;
        bool ended = false;
        QStringList said;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const plat::LongWork* work = plat::LongWork::current();
            if (!work)
                return;
            // A sync of the program's own may show its bar on a slow disk,
            // at any moment: the waits are what is told here.
            if (work->text() != kDiskWait && (said.isEmpty() || said.last() != work->text()))
                said << work->text();
            if (!ended && work->text() == kCopyWait && waited.elapsed() > 1500) {
                seam.arm();
                copy.end();
                ended = true;
                while (!seam.reached() && firstSaved == -1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                sinceEnd.start();
            } else if (ended && work->text() == kOtherWait && seam.reached() && sinceEnd.elapsed() >= heldMs) {
                seam.open();
            }
        });
        watch.start(20);
        waited.start();
        const bool stored =
            second.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL2', 'Seconda')"), false);
        seam.open();
        firstSave.join();
        watch.stop();
        sqlite3_close(first);
        Datovia::DataAccess::setBusyTimeout(5000);
        second.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        QVERIFY2(stored, qPrintable(boxes.prompts().join(QLatin1Char('|'))));
        QCOMPARE(firstSaved.load(), SQLITE_OK);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(ended);
        QVERIFY2(said == QStringList({kCopyWait, kOtherWait}), qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(query(file, QStringLiteral("select Codice from clienti order by Codice")),
                 QStringLiteral("CL1|\nCL2|\n"));
    }

    // One database file by two names (a hard link), which anyone able to
    // reach the file may have made: the program's save and a restore
    // given either name are refused, naming the file and what to do,
    // whoever runs them; nothing is written through either name.
    void hardLinkedNamesAreRefused_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("a restore by the other name") << QStringLiteral("restore other");
        QTest::newRow("a restore by the database's name") << QStringLiteral("restore");
        QTest::newRow("a save") << QStringLiteral("save");
    }
    void hardLinkedNamesAreRefused()
    {
        QFETCH(QString, by);
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        const QString other = folder.file(QStringLiteral("altro-nome.db"));
        QCOMPARE(::link(folder.mainDatabase().toUtf8().constData(), other.toUtf8().constData()), 0);
        const QString now = dump(folder.mainDatabase());
        QString said, named = folder.mainDatabase();
        if (by.startsWith(QLatin1String("restore"))) {
            QStringList args{lab.copy};
            if (by.endsWith(QLatin1String("other"))) {
                args << QStringLiteral("--database") << other;
                named = other;
            }
            const Run r = script(QStringLiteral("restore.sh"), args);
            QCOMPARE(r.exit, 1);
            said = r.err;
        } else {
            plat::testing::MsgBoxRecorder boxes;
            try {
                Datovia::DataAccess screen;
                screen.Connect();
                screen.Execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL7', 'Durante')"),
                               false);
            } catch (const plat::RuntimeError& e) {
                said = e.description();
            }
            said += boxes.prompts().join(QLatin1Char('\n'));
            Datovia::DataAccess::closeIdleConnections();
        }
        QVERIFY2(said.contains(named) && said.contains(QStringLiteral("collegamento fisso")), qPrintable(said));
        QCOMPARE(dump(folder.mainDatabase()), now);
        QCOMPARE(asideFiles(folder), QStringList{});
    }

    // An idle workstation while another holds the database (a save half
    // way through its commit): its heartbeat never waits for it (no bar,
    // the window free, the beat written while the hold lasts) and never
    // counts as a change of the data; its record, taken away when it lets
    // go, goes at once too.
    void heartbeatNeverHoldsTheWindow()
    {
        TestFolder folder;
        const QString file = folder.mainDatabase();
        Datovia::DataAccess::setBusyTimeout(1000);
        Datovia::DataAccess::setHeartbeatInterval(3600 * 1000);
        QWidget window;
        window.resize(400, 300);
        window.show();
        Datovia::DataAccess screen;
        screen.Connect();
        BRONTESA_WAIT_COMPARE(running(file), 1);
        const QString firstBeat = Datovia::running::read(file).value(0).beat;
        const QByteArray before = changeCounter(file);
        bool bar = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (plat::LongWork::current())
                bar = true;
        });
        watch.start(5);
        {
            plat::testing::DatabaseHolder other(file, plat::testing::DatabaseHolder::Exclusive);
            // A beat's moment is in milliseconds: the next one differs.
            QTest::qWait(5);
            Datovia::DataAccess::heartbeatNow();
            Datovia::settleHeartbeat();
            QCOMPARE(running(file), 1);
            QVERIFY(Datovia::running::read(file).value(0).beat != firstBeat);
            // Letting go of the database under the hold: the record goes.
            screen.Disconnect();
            Datovia::DataAccess::closeIdleConnections();
            Datovia::settleHeartbeat();
            QCOMPARE(running(file), 0);
        }
        QCOMPARE(changeCounter(file), before);
        QVERIFY(!bar);
        Datovia::DataAccess::setHeartbeatInterval(20000);
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // A workstation whose user cannot open the side file (another user's
    // private file): connected, it still holds the database's own lock, so
    // the restore is refused by a lock, never by the heartbeat alone (the
    // workstation has not beaten here). The workstation is a process of
    // its own running as another user (as root: nobody; otherwise the
    // side file is closed to its owner too).
    void unopenableSideFileStillHoldsTheDatabase()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        const QString now = dump(folder.mainDatabase());
        const QString side = Datovia::dbfile::holdFile(folder.mainDatabase());
        const bool root = ::geteuid() == 0;
        {
            QFile f(side);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(side).constData(), root ? 0600 : 0) == 0);
        // The other user reaches the folder and reads the database.
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
        int told[2], ended[2];
        QVERIFY(::pipe(told) == 0 && ::pipe(ended) == 0);
        const pid_t workstation = ::fork();
        QVERIFY(workstation >= 0);
        if (workstation == 0) {
            ::close(told[0]);
            ::close(ended[1]);
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
            int fd = -1;
            const Datovia::dbfile::Hold hold = Datovia::dbfile::takeHold(folder.mainDatabase(), false, fd);
            const char answer = hold == Datovia::dbfile::Hold::Taken     ? 'T'
                                : hold == Datovia::dbfile::Hold::Refused ? 'R'
                                                                         : 'N';
            (void)!::write(told[1], &answer, 1);
            char none;
            (void)!::read(ended[0], &none, 1); // until the test closes it
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(ended[0]);
        char answer = 0;
        const bool read = ::read(told[0], &answer, 1) == 1;
        ::close(told[0]);
        const bool locked = plat::databaseLocked(folder.mainDatabase(), plat::DatabaseByte::Workstations);
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        ::close(ended[1]);
        int status = 0;
        QCOMPARE(::waitpid(workstation, &status, 0), workstation);
        QVERIFY(read);
        QCOMPARE(answer, 'T');
        QVERIFY(locked);
        QCOMPARE(r.exit, 1);
        // As root the restore opens the side file and meets the lock; a
        // user who cannot open it either is told to have it opened up.
        QVERIFY2(r.err.contains(root ? QStringLiteral("è aperto su almeno una postazione") : side), qPrintable(r.err));
        QCOMPARE(dump(folder.mainDatabase()), now);
        QCOMPARE(asideFiles(folder), QStringList{});
        // Gone, it holds nothing.
        QVERIFY(!plat::databaseLocked(folder.mainDatabase(), plat::DatabaseByte::Workstations));
        QVERIFY(::chmod(QFile::encodeName(side).constData(), 0600) == 0);
        const Run after = script(QStringLiteral("restore.sh"), {lab.copy});
        QVERIFY2(after.exit == 0, qPrintable(after.err));
    }

    // A workstation still running an earlier build holds only the side
    // file named from the path: the restore still heeds it.
    void restoreHeedsAnEarlierBuildsSideFile()
    {
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        const QString now = dump(folder.mainDatabase());
        const QByteArray side = QFile::encodeName(folder.mainDatabase() + QStringLiteral(".postazioni"));
        const int fd = ::open(side.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0);
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        ::close(fd);
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("è aperto su almeno una postazione")), qPrintable(r.err));
        QCOMPARE(dump(folder.mainDatabase()), now);
        const Run after = script(QStringLiteral("restore.sh"), {lab.copy});
        QVERIFY2(after.exit == 0, qPrintable(after.err));
    }

    // The workstations' side file is not a file of the suite (a link to a
    // user's private file, a link to no file, a folder): the program
    // neither starts nor connects, naming it and what to do; the restore
    // is refused; nothing is made, opened up or changed.
    void sideFileNotOursIsLeftAlone_data()
    {
        QTest::addColumn<NotOurs>("kind");
        QTest::addColumn<QString>("there");
        QTest::newRow("a link to a private file") << NotOurs::PrivateFile << "un collegamento";
        QTest::newRow("a link to a missing file") << NotOurs::MissingFile << "un collegamento";
        QTest::newRow("a folder") << NotOurs::Folder << "una cartella";
        QTest::newRow("a second name of a private file") << NotOurs::HardLink << "collegamento fisso";
        QTest::newRow("a pipe") << NotOurs::Pipe << "una pipe";
    }
    void sideFileNotOursIsLeftAlone()
    {
        QFETCH(NotOurs, kind);
        QFETCH(QString, there);
        Lab lab;
        const TestFolder& folder = lab.folder;
        QCOMPARE(script(QStringLiteral("backup.sh"), {lab.copy}).exit, 0);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("privato"));
        const QString side = folder.mainDatabase() + QStringLiteral(".postazioni");
        QFile::remove(side);
        putInPlace(kind, side, target);
        const QString check = Datovia::DataAccess::startupCheck();
        const QString refusal = connectRefusal();
        const Run r = script(QStringLiteral("restore.sh"), {lab.copy});
        Datovia::DataAccess::closeIdleConnections();
        leftAsItWas(kind, side, target);
        // What is there, and what to do: never a permission to ask for,
        // nor root sent to the administrator.
        QVERIFY2(check.contains(side) && check.contains(there) && check.contains(QStringLiteral("liminarlo")) &&
                     !check.contains(QStringLiteral("permessi")) &&
                     !(::geteuid() == 0 && check.contains(QStringLiteral("amministratore"))),
                 qPrintable(check));
        QCOMPARE(refusal, check);
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(side) && r.err.contains(there) && !r.err.contains(QStringLiteral("permessi")),
                 qPrintable(r.err));
        QCOMPARE(asideFiles(folder), QStringList{});
    }

    // The copy's notice is not a file of the suite: the copy is still
    // told (on the database file itself), and the link is left as it is.
    void copysNoticeNotOursIsLeftAlone_data()
    {
        QTest::addColumn<NotOurs>("kind");
        QTest::newRow("a link to a private file") << NotOurs::PrivateFile;
        QTest::newRow("a link to a missing file") << NotOurs::MissingFile;
    }
    void copysNoticeNotOursIsLeftAlone()
    {
        QFETCH(NotOurs, kind);
        TestFolder folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("privato"));
        const QString notice = plat::copyUnderWayFile(folder.mainDatabase());
        putInPlace(kind, notice, target);
        bool said = false, seen = false;
        {
            const plat::CopyUnderWay told(folder.mainDatabase());
            said = told.said();
            seen = plat::copyUnderWay(folder.mainDatabase());
        }
        leftAsItWas(kind, notice, target);
        QVERIFY(said && seen);
        QVERIFY(!plat::copyUnderWay(folder.mainDatabase()));
    }

    // A database made by a newer program: the suite neither starts on it
    // nor connects to it, names both versions, and writes nothing.
    void suiteRefusesANewerDatabase()
    {
        TestFolder folder;
        const int newer = Datovia::dbfile::knownVersion() + 8;
        folder.sql(QStringLiteral("PRAGMA user_version = %1").arg(newer));
        const QByteArray before = hashOf(folder.mainDatabase());
        const QString check = Datovia::DataAccess::startupCheck();
        const QString versions = QStringLiteral("versione %1 del database, il programma arriva alla %2")
                                     .arg(newer)
                                     .arg(Datovia::dbfile::knownVersion());
        QVERIFY2(check.contains(versions) && check.contains(folder.mainDatabase()), qPrintable(check));
        QCOMPARE(connectRefusal(), check);
        QTest::qWait(50); // a heartbeat would come now
        Datovia::DataAccess::closeIdleConnections();
        QCOMPARE(hashOf(folder.mainDatabase()), before);
        QVERIFY(!QFile::exists(folder.mainDatabase() + QStringLiteral("-journal")));
        // Nothing holds it either: a restore of an older copy can follow.
        int fd = -1;
        QCOMPARE(Datovia::dbfile::takeHold(folder.mainDatabase(), true, fd), Datovia::dbfile::Hold::Taken);
        Datovia::dbfile::releaseHold(fd);
    }
};

BRONTESA_TEST_MAIN_IN_PARTS(TstBackupRestore)
#include "tst_backup_restore.moc"
