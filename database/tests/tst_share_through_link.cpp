// The group's shared folder reached through a link the administrator
// made (a root-owned link, in a folder only its owner writes, to the
// share's set-group-ID folder): the second workstation's steps of the
// README run through the link, whoever runs them and whatever their
// umask, and every file they make in the share is the group's to read and
// write, so the other user of the group works on it at once.
#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Unprivileged.h"
#include "ToolRuns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolruns;

namespace {

struct stat statusOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Where the shares are made: one folder of this test's, which the
// program a case runs again in as another user names too (that user could
// not remove root's folders), removed at this test's end.
QString sharesFolder()
{
    static const char kGiven[] = "BRONTESA_TEST_CARTELLE_CONDIVISE";
    if (const QString given = qEnvironmentVariable(kGiven); !given.isEmpty())
        return given;
    static QTemporaryDir made;
    ::chmod(QFile::encodeName(made.path()).constData(), 0755);
    qputenv(kGiven, QFile::encodeName(made.path()));
    return made.path();
}

// The share as an administrator sets it up: nas/lab the group's (2770),
// reached as srv/lab, a link of the administrator's in a folder only its
// owner writes.
struct Share {
    QString base = QDir(sharesFolder()).filePath(QStringLiteral("%1-%2").arg(::getpid()).arg(++made));
    QString real = base + QStringLiteral("/nas/lab");
    QString link = base + QStringLiteral("/srv/lab");
    gid_t group = plat::testing::privileged() ? gid_t(plat::testing::unprivilegedGroup()) : ::getegid();
    static inline int made = 0;

    Share()
    {
        QDir().mkpath(real);
        QDir().mkpath(QFileInfo(link).absolutePath());
        ::chmod(QFile::encodeName(QFileInfo(real).absolutePath()).constData(), 0755);
        ::chmod(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), 0755);
        if (::chown(QFile::encodeName(real).constData(), uid_t(-1), group) != 0)
            qWarning("%s: no group %u", qPrintable(real), unsigned(group));
        ::chmod(QFile::encodeName(real).constData(), 02770);
        QFile::link(real, link);
    }
};

// Every file in the share is the folder's group's, to read and write
// (but those put there by hand).
void everyFileTheGroups(const Share& share, const QString& when, const QStringList& byHand = {})
{
    const QStringList names = entries(share.real);
    QVERIFY2(!names.isEmpty(), qPrintable(when));
    for (const QString& name : names) {
        if (byHand.contains(name))
            continue;
        const struct stat st = statusOf(QDir(share.real).filePath(name));
        QVERIFY2(S_ISREG(st.st_mode) && st.st_gid == share.group && (st.st_mode & 0060) == 0060,
                 qPrintable(QStringLiteral("%1: %2 %3 gid %4").arg(when, name).arg(st.st_mode & 07777, 4, 8,
                                                                                      QLatin1Char('0')).arg(st.st_gid)));
    }
}

// A write on the database through the engine as the suite loads it, held
// open: its journal, made meanwhile, looked at.
void journalTheGroups(const Share& share)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(QDir(share.link).filePath(QStringLiteral("tessaro.db"))).constData(),
                             &db, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE Prova (Riga INTEGER); INSERT INTO Prova VALUES (1)",
                                nullptr, nullptr, nullptr);
    const struct stat st = statusOf(QDir(share.real).filePath(QStringLiteral("tessaro.db-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY2(S_ISREG(st.st_mode) && st.st_gid == share.group && (st.st_mode & 0060) == 0060,
             qPrintable(QString::number(st.st_mode & 07777, 8)));
}

// The README's steps on the first workstation: the database put on the
// share with a backup, one made again there from a copy, the connection
// pointed at it, a save's journal.
void firstWorkstation(const Lab& lab, const Share& share, int umask)
{
    ::umask(mode_t(umask));
    const QString database = QDir(share.link).filePath(QStringLiteral("tessaro.db"));
    Run r = tool({QStringLiteral("backup"), database}, lab.outputs.path());
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    r = tool({QStringLiteral("restore"), lab.copy, QStringLiteral("--crea"), QStringLiteral("--database"),
              QDir(share.link).filePath(QStringLiteral("ricreato.db"))},
             lab.outputs.path());
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    r = tool({QStringLiteral("connessione"), database}, lab.outputs.path());
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    // The workstation's data folder is the group's too: so is the file
    // naming the share.
    const struct stat conn = statusOf(lab.folder.file(QStringLiteral("ConnStr.INI")));
    QVERIFY2(S_ISREG(conn.st_mode) && conn.st_gid == share.group && (conn.st_mode & 0060) == 0060,
             qPrintable(QString::number(conn.st_mode & 07777, 8)));
    journalTheGroups(share);
    everyFileTheGroups(share, QStringLiteral("made by the first"));
}

// The other user of the group starts the suite on it and saves.
void secondWorkstation(const Share& share)
{
    QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
    plat::testing::MsgBoxRecorder boxes;
    try {
        Datovia::DataAccess data;
        data.Connect();
        QVERIFY(data.Execute(QStringLiteral("INSERT INTO clienti (Codice, Cognome) VALUES ('CL09999', 'Bianchi')"),
                             false));
        data.Disconnect();
    } catch (const plat::RuntimeError& e) {
        QFAIL(qPrintable(e.description()));
    }
    QCOMPARE(boxes.prompts(), QStringList());
    Datovia::DataAccess::closeIdleConnections();
    everyFileTheGroups(share, QStringLiteral("after the second's save"));
}

} // namespace

class TstShareThroughLink : public QObject {
    Q_OBJECT
private slots:
    void secondWorkstationThroughTheAdministratorsLink_data()
    {
        QTest::addColumn<bool>("groupUserFirst"); // the first workstation's user the other of the group
        QTest::addColumn<int>("umask");
        for (bool groupUserFirst : {false, true})
            for (int umask : {022, 027, 077})
                QTest::addRow("first %s, umask %03o", groupUserFirst ? "a user of the group" : "this user", umask)
                    << groupUserFirst << umask;
    }
    void secondWorkstationThroughTheAdministratorsLink()
    {
        QFETCH(bool, groupUserFirst);
        QFETCH(int, umask);
        const mode_t was = ::umask(0);
        ::umask(was);
        Lab lab;
        Share share;
        QVERIFY(QFileInfo(share.link).isSymLink());
        // The data folder as an install shares it with the group.
        const QByteArray data = QFile::encodeName(lab.folder.path());
        QCOMPARE(::chown(data.constData(), uid_t(-1), share.group), 0);
        QCOMPARE(::chmod(data.constData(), (statusOf(lab.folder.path()).st_mode & 07777) | 02070), 0);
        const QStringList reachable{lab.folder.path(), lab.elsewhere.path(), lab.outputs.path()};
        // The user of the group first: the rest of the case is that user's
        // (root, the one other, writes whatever the modes say).
        if (groupUserFirst && !plat::testing::goOnUnprivileged(reachable, {toolProgram()}))
            return;
        firstWorkstation(lab, share, umask);
        ::umask(was);
        if (QTest::currentTestFailed())
            return;
        if (groupUserFirst)
            secondWorkstation(share);
        else
            plat::testing::asUnprivileged(reachable, [&] { secondWorkstation(share); });
    }

    // A database the group may not write (put in the share by hand before
    // it was the group's): what the engine, the restore and the start make
    // beside it is the group's all the same, whatever the umask.
    void filesMadeBesideADatabaseNotTheGroups_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600;
        QTest::newRow("read by everyone") << 0644;
    }
    void filesMadeBesideADatabaseNotTheGroups()
    {
        QFETCH(int, mode);
        Lab lab;
        Share share;
        const QString database = QDir(share.link).filePath(QStringLiteral("tessaro.db"));
        QVERIFY(plat::testing::copyFile(lab.copy, QDir(share.real).filePath(QStringLiteral("tessaro.db"))));
        QCOMPARE(::chmod(QFile::encodeName(QDir(share.real).filePath(QStringLiteral("tessaro.db"))).constData(),
                         mode_t(mode)),
                 0);
        const mode_t was = ::umask(077);
        journalTheGroups(share);
        Run r = tool({QStringLiteral("restore"), lab.copy, QStringLiteral("--database"), database}, lab.outputs.path());
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        r = tool({QStringLiteral("connessione"), database}, lab.outputs.path());
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QString started = Datovia::DataAccess::startupCheck();
        Datovia::DataAccess::closeIdleConnections();
        ::umask(was);
        QCOMPARE(started, QString());
        QVERIFY(QFileInfo::exists(QDir(share.real).filePath(QStringLiteral("tessaro.db.postazioni"))));
        QCOMPARE(QDir(share.real).entryList({QStringLiteral("tessaro-sostituito-*.db")}).size(), 1);
        everyFileTheGroups(share, QStringLiteral("beside a database not the group's"), {QStringLiteral("tessaro.db")});
    }
};

QTEST_MAIN(TstShareThroughLink)
#include "tst_share_through_link.moc"
