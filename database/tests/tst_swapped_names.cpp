// Names another user of the group changes while the suite uses them: a
// link renamed over the database and back, a pipe made and removed as its
// journal, again and again, while the tool and the start with a save run
// over and over. Nothing is ever read, made or changed through the link,
// nothing waits on the pipe, and each refusal names the file. A link or
// another file put in the database's place after the start takes no save.
#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/DataFiles.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "ToolRuns.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using plat::testing::TestFolder;

namespace {

using toolruns::Run;
using toolruns::entries;
using toolruns::journalMode;
using toolruns::nameInConnStr;

// Only a guard against a hang: a run that waits on a pipe never ends.
constexpr int kHangGuardSeconds = 60;

// The program driven line by line, each answer awaited at most this long.
struct DrivenHost : toolruns::DrivenHost {
    DrivenHost()
        : toolruns::DrivenHost(kHangGuardSeconds)
    {
    }
};
// Runs of each kind (the tool's backups, its restores, the program's start
// and save) go on until kEach of them met the changed name and were
// refused: the race met, whatever the disk's speed. Runs that do not meet
// it (one that follows the name instead) go on to kRuns, and the checks
// after the loop find what they did.
constexpr int kEach = 8;
constexpr int kRuns = 50;

// What the runs of one kind came to: refused, done, done while the loop
// changed the name.
struct Outcomes {
    int met = 0, done = 0, raced = 0;
    bool enough() const { return met >= kEach; }
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The build's tool, killed by the guard if it hangs (exit 137).
Run tool(const QStringList& args, const QString& outputs)
{
    return toolruns::tool(args, outputs, kHangGuardSeconds);
}

// Ends this test process when one run in the program itself hangs: the
// run is stuck in the kernel, where nothing else can reach it.
class HangGuard {
public:
    HangGuard()
        : m_thread([this] { watch(); })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_over = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void started(const char* what)
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_what = what;
        ++m_run;
        m_wake.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        while (!m_over) {
            const int run = m_run;
            if (!m_wake.wait_for(hold, std::chrono::seconds(kHangGuardSeconds),
                                 [&] { return m_over || m_run != run; }) &&
                run != 0) {
                std::fprintf(stderr, "FAIL: %s %d did not end\n", m_what, run);
                std::_Exit(3);
            }
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const char* m_what = "";
    int m_run = 0;
    bool m_over = false;
    std::thread m_thread;
};

// Another user's loop, in a process of its own: a link swapped with the
// database's name (both names always there), or a pipe made and removed
// under the name of a file the engine keeps beside it (pipe: "-journal",
// "-wal"; empty for the link).
class Swapper {
public:
    Swapper(const QString& folder, const QByteArray& pipe)
        : m_swaps(static_cast<std::atomic<long>*>(
              ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)))
    {
        new (m_swaps) std::atomic<long>(0);
        const QByteArray dir = QFile::encodeName(folder);
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        // Never outlives the test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
        const QByteArray name = "tessaro.db" + pipe;
        for (;;) {
            bool done = false;
            if (!pipe.isEmpty()) {
                done = ::mkfifoat(fd, name.constData(), 0666) == 0;
                ::unlinkat(fd, name.constData(), 0);
            } else {
                done = ::renameat2(fd, "tessaro.db", fd, "scambio", RENAME_EXCHANGE) == 0;
            }
            if (done)
                m_swaps->fetch_add(1);
        }
    }
    ~Swapper()
    {
        stop();
        ::munmap(m_swaps, sizeof(std::atomic<long>));
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // How many times the loop changed the name so far.
    long swaps() const { return m_swaps->load(); }

private:
    std::atomic<long>* m_swaps;
    pid_t m_pid = -1;
};

// A test's program folder (its data folder too), a backup copy, and a
// folder outside it with root's private database that a link leads to.
struct Lab {
    TestFolder folder;
    QTemporaryDir elsewhere;
    QTemporaryDir outputs;
    QString copy = outputs.filePath(QStringLiteral("copia.db"));
    QString secret = elsewhere.filePath(QStringLiteral("segreto.db"));

    Lab()
    {
        folder.sql(QStringLiteral("CREATE TABLE Prova (Riga INTEGER)"));
        toolruns::backupOfAFreshFolder(copy, outputs.path());
        // Another database, so that the engine would gladly write into it.
        plat::testing::copyFile(folder.mainDatabase(), secret);
        ::chmod(QFile::encodeName(secret).constData(), 0600);
    }
};

// A save through the program's own connection: empty, or what the user
// was told (thrown, or in a message box).
QString save(int row)
{
    plat::testing::MsgBoxRecorder boxes;
    try {
        Datovia::DataAccess data;
        data.Connect();
        data.Execute(QStringLiteral("INSERT INTO Prova (Riga) VALUES (%1)").arg(row), false);
        data.Disconnect();
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    return boxes.prompts().join(QLatin1Char('\n'));
}

// One value read from database straight, outside the program.
QString valueIn(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}
int rowsIn(const QString& database)
{
    return valueIn(database, "SELECT count(*) FROM Prova").toInt();
}
QString integrityOf(const QString& database)
{
    return valueIn(database, "PRAGMA integrity_check");
}

// A start, then a save.
QString startAndSave(int row)
{
    if (const QString refused = Datovia::DataAccess::startupCheck(); !refused.isEmpty())
        return refused;
    return save(row);
}

} // namespace

class TstSwappedNames : public QObject {
    Q_OBJECT
private slots:
    void init() { Datovia::DataAccess::closeIdleConnections(); }
    void cleanup() { Datovia::DataAccess::closeIdleConnections(); }

    // The loop runs while the tool backs up and restores and the program
    // starts and saves, until each has met it kEach times. A run ends, done
    // or refused naming the file; root's private database stays byte for
    // byte as it was, and nothing is made beside it; every save done is in
    // the laboratory's database.
    // The same in a group's shared folder outside the data folder, named by
    // ConnStr.INI. Each loop is seen changing the name, and some runs meet
    // the name changed.
    // Whatever the loop does, the database stays in the rollback-journal
    // mode (a pipe the engine took for its WAL would leave it in the WAL
    // mode for good), with no WAL and no shared memory left beside it.
    void namesChangingMeanwhile_data()
    {
        QTest::addColumn<QByteArray>("pipeName");
        QTest::addColumn<bool>("shared");
        QTest::newRow("link swapped over the database") << QByteArray() << false;
        QTest::newRow("pipe made and removed as its journal") << QByteArray("-journal") << false;
        QTest::newRow("pipe made and removed as its WAL") << QByteArray("-wal") << false;
        QTest::newRow("shared folder, link swapped over the database") << QByteArray() << true;
        QTest::newRow("shared folder, pipe made and removed as its journal") << QByteArray("-journal") << true;
        QTest::newRow("shared folder, pipe made and removed as its WAL") << QByteArray("-wal") << true;
    }
    void namesChangingMeanwhile()
    {
        QFETCH(QByteArray, pipeName);
        QFETCH(bool, shared);
        const bool pipe = !pipeName.isEmpty();
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        QTemporaryDir share;
        const QString home = shared ? share.path() : lab.folder.path();
        const QString db = QDir(home).filePath(QStringLiteral("tessaro.db"));
        if (shared) {
            QCOMPARE(::chmod(QFile::encodeName(home).constData(), 02770), 0);
            QVERIFY(QFile::rename(lab.folder.mainDatabase(), db));
            nameInConnStr(db);
        }
        const QString swap = QDir(home).filePath(QStringLiteral("scambio"));
        if (!pipe)
            QVERIFY(QFile::link(lab.secret, swap));
        const QByteArray secret = bytesOf(lab.secret);
        const QStringList there = entries(lab.elsewhere.path());
        const QString named = db + QString::fromLatin1(pipeName);
        Outcomes backups, restores, saves;
        int toolRuns = 0, saveRuns = 0;
        {
            Swapper swapper(home, pipeName);
            for (; toolRuns < kRuns && !(backups.enough() && restores.enough()); ++toolRuns) {
                const int run = toolRuns;
                const bool backup = run % 2 == 0;
                Outcomes& kind = backup ? backups : restores;
                const QString to = lab.outputs.filePath(QStringLiteral("nuova-%1.db").arg(run));
                const long before = swapper.swaps();
                const Run r = backup ? tool({QStringLiteral("backup"), to}, lab.outputs.path())
                                     : tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
                QVERIFY2(r.exit == 0 || r.exit == 1, qPrintable(QStringLiteral("run %1 ended with %2: %3")
                                                                     .arg(run)
                                                                     .arg(r.exit)
                                                                     .arg(r.err)));
                if (r.exit == 1) {
                    QVERIFY2(r.err.contains(db), qPrintable(r.err));
                    ++kind.met;
                } else {
                    ++kind.done;
                    if (swapper.swaps() > before)
                        ++kind.raced;
                }
                // A backup made is the laboratory's database, never the secret.
                if (backup && r.exit == 0) {
                    QVERIFY(bytesOf(to) != secret);
                    QCOMPARE(journalMode(to), QByteArray("rollback"));
                }
                QVERIFY2(journalMode(db) == "rollback",
                         qPrintable(QStringLiteral("run %1: %2").arg(run).arg(journalMode(db))));
            }
            HangGuard guard;
            for (; saveRuns < kRuns && !saves.enough(); ++saveRuns) {
                guard.started("start and save");
                const long before = swapper.swaps();
                const QString said = startAndSave(saveRuns);
                if (said.isEmpty()) {
                    ++saves.done;
                    if (swapper.swaps() > before)
                        ++saves.raced;
                } else {
                    QVERIFY2(said.contains(db), qPrintable(said));
                    ++saves.met;
                }
            }
            // The loop ran all along, and the runs met what it did.
            QVERIFY(swapper.swaps() > toolRuns + saveRuns);
            QVERIFY2(backups.met + restores.met + saves.met > 0,
                     qPrintable(QStringLiteral("%1 swaps, no run of %2 met one")
                                    .arg(swapper.swaps())
                                    .arg(toolRuns + saveRuns)));
        }
        const int saved = saves.done;
        if (!pipe && isLink(db))
            QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(db).constData(), AT_FDCWD,
                                 QFile::encodeName(swap).constData(), RENAME_EXCHANGE),
                     0);
        if (pipe)
            QFile::remove(named);
        QVERIFY(!isLink(db));
        QCOMPARE(bytesOf(lab.secret), secret);
        QCOMPARE(entries(lab.elsewhere.path()), there);
        // Every save told as done is there. The loop's removing the journal
        // of a save under way ends that save's transaction for it: such a
        // save, told as failed, may be there too.
        const int rows = rowsIn(db);
        if (pipe)
            QVERIFY2(rows >= saved && rows <= saveRuns,
                     qPrintable(QStringLiteral("%1 rows, %2 saves").arg(rows).arg(saved)));
        else
            QCOMPARE(rows, saved);
        QCOMPARE(integrityOf(db), QStringLiteral("ok"));
        QCOMPARE(journalMode(db), QByteArray("rollback"));
        for (const char* beside : {"-wal", "-shm"})
            QVERIFY2(!QFileInfo::exists(db + QLatin1String(beside)), beside);
        qInfo("backups %d done (%d raced), %d met a changed name; restores %d done (%d raced), %d met; saves %d "
              "done (%d raced), %d met",
              backups.done, backups.raced, backups.met, restores.done, restores.raced, restores.met, saves.done,
              saves.raced, saves.met);
    }

    // After the start the database's name is given to a link, or to
    // another file: the next save is refused as the start refuses it,
    // naming the file; the link's target and the other file stay as they
    // were, and the laboratory's database has only the save made before.
    // A refusal is told for the database it concerns: one left over from
    // another database (an earlier run, another row) never names that one
    // in this one's message.
    void aRefusalIsToldForItsOwnDatabase()
    {
        TestFolder folder;
        const QString other = folder.file(QStringLiteral("altro.db"));
        const QString journal = folder.mainDatabase() + QStringLiteral("-journal");
        QVERIFY(QFile::link(folder.file(QStringLiteral("nessuno")), other));
        QCOMPARE(plat::openName(other, O_RDONLY), -1);
        QCOMPARE(plat::takeRefusal(folder.mainDatabase()), QString());
        // Taken once: nothing is left for a later error either.
        QCOMPARE(plat::takeRefusal(other), QString());
        QVERIFY(QFile::link(folder.file(QStringLiteral("nessuno")), journal));
        QCOMPARE(plat::openName(journal, O_RDONLY), -1);
        const QString told = plat::takeRefusal(folder.mainDatabase());
        QVERIFY2(told.contains(QDir::toNativeSeparators(journal)), qPrintable(told));
    }

    void nameChangedAfterTheStart_data()
    {
        QTest::addColumn<bool>("toLink");
        QTest::addColumn<QString>("said");
        QTest::newRow("a link") << true << "collegamento";
        QTest::newRow("another file") << false << "non è più quello controllato all'avvio";
    }
    void nameChangedAfterTheStart()
    {
        QFETCH(bool, toLink);
        QFETCH(QString, said);
        Lab lab;
        const QString db = lab.folder.mainDatabase();
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        QCOMPARE(save(1), QString());
        Datovia::DataAccess::closeIdleConnections();
        // Kept connected meanwhile, as the program's window keeps it.
        Datovia::DataAccess window;
        window.Connect();
        const QString aside = lab.folder.file(QStringLiteral("vero.db"));
        QVERIFY(QFile::rename(db, aside));
        if (toLink)
            QVERIFY(QFile::link(lab.secret, db));
        else
            QVERIFY(plat::testing::copyFile(lab.secret, db));
        const QByteArray secret = bytesOf(lab.secret), other = bytesOf(db);
        Datovia::DataAccess::closeIdleConnections();
        const QString told = save(2);
        QVERIFY2(told.contains(db) && told.contains(said), qPrintable(told));
        window.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        QCOMPARE(bytesOf(lab.secret), secret);
        if (!toLink)
            QCOMPARE(bytesOf(db), other);
        QVERIFY(QFile::remove(db));
        QVERIFY(QFile::rename(aside, db));
        QCOMPARE(lab.folder.sql(QStringLiteral("SELECT group_concat(Riga) FROM Prova")), QStringLiteral("1"));
    }

    // The program itself (its window, started as a user starts it) keeps
    // the file it checked at its start, with no screen open since the start
    // or after one was closed: a restore meanwhile is refused, and another
    // database renamed over the name takes nothing; the next screen says
    // so as the start says it, naming the file.
    void hostKeepsItsStartFile_data()
    {
        QTest::addColumn<bool>("screenFirst");
        QTest::newRow("no screen opened since the start") << false;
        QTest::newRow("a screen opened and closed") << true;
    }
    void hostKeepsItsStartFile()
    {
        QFETCH(bool, screenFirst);
        Lab lab;
        const QString db = lab.folder.mainDatabase();
        DrivenHost host;
        QVERIFY2(host.answered(QStringLiteral("pronto")), qPrintable(host.shown));
        if (screenFirst) {
            QVERIFY(host.command(QStringLiteral("apri BRT2Base.Clienti")));
            QVERIFY(host.command(QStringLiteral("chiudi")));
        }
        const Run restore = tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
        QCOMPARE(restore.exit, 1);
        // Its record names the workstation from the start, no screen open.
        QVERIFY2(restore.err.contains(QStringLiteral("è aperto sulla postazione %1").arg(QSysInfo::machineHostName())),
                 qPrintable(restore.err));
        // A member's own database renamed over the laboratory's name.
        const QString aside = lab.folder.file(QStringLiteral("vero.db"));
        const QString theirs = lab.folder.file(QStringLiteral("suo.db"));
        QVERIFY(QFile::rename(db, aside));
        QVERIFY(plat::testing::copyFile(lab.secret, theirs));
        const QByteArray before = bytesOf(theirs), laboratory = bytesOf(aside);
        QVERIFY(QFile::rename(theirs, db));
        const QString told = host.told(QStringLiteral("apri BRT2Base.Clienti"));
        QVERIFY2(told.contains(db) && told.contains(QStringLiteral("non è più quello controllato all'avvio")),
                 qPrintable(host.shown));
        QVERIFY(host.finish());
        QCOMPARE(bytesOf(db), before);
        QCOMPARE(bytesOf(aside), laboratory);
    }

    // The shared folder itself renamed by a member of the group, and a
    // link to the member's own folder (or that folder itself) put under
    // its name, while the program runs with no screen open: the next
    // screen is refused naming the folder, and nothing is read into it,
    // written or made in the member's folder. Root's restore under the
    // link is refused naming it, and makes nothing there either.
    void sharedFolderSwappedForALink_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to the member's folder") << true;
        QTest::newRow("the member's folder renamed in its place") << false;
    }
    void sharedFolderSwappedForALink()
    {
        QFETCH(bool, link);
        Lab lab;
        // The group's folder, as an administrator shares it: a member may
        // rename what is in it.
        QTemporaryDir share;
        QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
        const QString folder = share.filePath(QStringLiteral("lab"));
        const QString db = folder + QStringLiteral("/tessaro.db");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::rename(lab.folder.mainDatabase(), db));
        nameInConnStr(db);
        // The member's folder, with a database the engine would gladly
        // write into.
        const QString theirs = lab.elsewhere.filePath(QStringLiteral("altra"));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(plat::testing::copyFile(lab.secret, theirs + QStringLiteral("/tessaro.db")));
        const QByteArray before = bytesOf(theirs + QStringLiteral("/tessaro.db"));
        const QStringList there = entries(theirs);
        {
            DrivenHost host;
            QVERIFY2(host.answered(QStringLiteral("pronto")), qPrintable(host.shown));
            QVERIFY(QFile::rename(folder, folder + QStringLiteral(".vero")));
            QVERIFY(link ? QFile::link(theirs, folder) : QFile::rename(theirs, folder));
            const QString told = host.told(QStringLiteral("apri BRT2Base.Clienti"));
            QVERIFY2(told.contains(folder) && told.contains(QStringLiteral("non è più quella controllata all'avvio")),
                     qPrintable(host.shown));
            QVERIFY(host.finish());
        }
        if (!link) {
            // A folder of its own there now: the next start's to check.
            QCOMPARE(entries(folder), there);
            QCOMPARE(bytesOf(folder + QStringLiteral("/tessaro.db")), before);
            return;
        }
        QCOMPARE(entries(theirs), there);
        QCOMPARE(bytesOf(theirs + QStringLiteral("/tessaro.db")), before);
        // A restore started under the link: the link is named, nothing
        // made where it leads.
        const Run restore = tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
        QCOMPARE(restore.exit, 1);
        QVERIFY2(restore.err.contains(folder) && restore.err.contains(QStringLiteral("collegamento")) &&
                     !(::geteuid() == 0 && restore.err.contains(QStringLiteral("amministratore"))),
                 qPrintable(restore.out + restore.err));
        QCOMPARE(entries(theirs), there);
        QCOMPARE(bytesOf(theirs + QStringLiteral("/tessaro.db")), before);
    }

    // A link, a pipe or a folder as the user's own scratch file of the
    // prints (data folder apart, scratch files in ~/.cache/brontesa2):
    // the print's data is refused naming the file, nothing waits, and the
    // link's target stays as it was.
    // A second name of the user's own file is refused alike, naming it:
    // the print's data would be written into that file.
    void scratchNameNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("link") << "link" << "Eliminarlo";
        QTest::newRow("pipe") << "pipe" << "Eliminarlo";
        QTest::newRow("folder") << "folder" << "Eliminarlo";
        QTest::newRow("second name of the user's own file") << "second name" << "collegamento fisso";
    }
    void scratchNameNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        Lab lab;
        QTemporaryDir data, cache;
        const QByteArray oldData = qgetenv("BRONTESA_DATA_DIR"), oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("BRONTESA_DATA_DIR", QFile::encodeName(data.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto restore = qScopeGuard([&] {
            Datovia::DataAccess::closeIdleConnections();
            qputenv("BRONTESA_DATA_DIR", oldData);
            qputenv("XDG_CACHE_HOME", oldCache);
            if (oldData.isEmpty())
                qunsetenv("BRONTESA_DATA_DIR");
            if (oldCache.isEmpty())
                qunsetenv("XDG_CACHE_HOME");
        });
        const QString scratch = cache.filePath(QStringLiteral("brontesa2/tmp.db"));
        QVERIFY(QDir().mkpath(QFileInfo(scratch).absolutePath()));
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(lab.secret, scratch));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(scratch).constData(), 0600), 0);
        else if (kind == QLatin1String("second name"))
            QCOMPARE(::link(QFile::encodeName(lab.secret).constData(), QFile::encodeName(scratch).constData()), 0);
        else
            QVERIFY(QDir().mkpath(scratch));
        const QByteArray secret = bytesOf(lab.secret);
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        HangGuard guard;
        guard.started("print's data");
        QString told;
        plat::testing::MsgBoxRecorder boxes;
        try {
            Datovia::DataAccess print;
            print.Connect();
            print.CreateReportTableFrom(QStringLiteral("SELECT 1 AS Uno"));
        } catch (const plat::RuntimeError& e) {
            told = e.description();
        }
        told += boxes.prompts().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(scratch) && told.contains(said), qPrintable(told));
        QCOMPARE(bytesOf(lab.secret), secret);
    }
};

QTEST_GUILESS_MAIN(TstSwappedNames)
#include "tst_swapped_names.moc"
