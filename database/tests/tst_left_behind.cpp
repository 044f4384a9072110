// What a stopped run or another user of the group leaves beside the
// database: a pipe or a link named like a killed run's temporary file is
// told and left, never opened (a pipe would hold every backup and restore
// for good, a link would be read through), whoever runs the tool; a
// restore stopped half way is told by every later run and start, naming
// where each database is.
#include "framework/access/DataAccess.h"
#include "platform/files/DataFiles.h"
#include "platform/testing/Unprivileged.h"
#include "ToolRuns.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolruns;

namespace {

// Each run ends by itself well within this (a run that waits on a pipe is
// killed as soon as it does, and the case fails by its check); a disk
// whose syncs are slowed gives it more in proportion.
const int kBoundSeconds = 20 * std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE"));
// Past every process this machine runs: a killed run's number.
const QString kPlanted = QStringLiteral("vecchia.4000000.parziale");

struct stat statusOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The file's last reading set a day before its last change: any read
// from now on moves it (on every mount but one that never records reads).
void markUnread(const QString& path)
{
    const struct stat st = statusOf(path);
    const timespec times[2] = {{st.st_mtim.tv_sec - 86400, 0}, {UTIME_OMIT, UTIME_OMIT}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

qint64 readAt(const QString& path)
{
    return qint64(statusOf(path).st_atim.tv_sec);
}

// What a running program wrote so far, once it holds text (or it ended,
// or the bound passed).
QString readUntil(QProcess& p, const QString& text)
{
    QString out;
    const QDeadlineTimer bound(kBoundSeconds * 1000);
    while (!out.contains(text) && !bound.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        out += QString::fromUtf8(p.readAll());
    }
    return out;
}

} // namespace

class TstLeftBehind : public QObject {
    Q_OBJECT
private slots:
    // A pipe or a link to this user's private database, named like a
    // file a killed run left, in the data folder or in the group's shared
    // folder: the backup, the restore and a wrong command line each end by
    // themselves, naming it as no file; it stays as it is, and nothing is
    // read through the link.
    void leftoverNamesAreToldNeverOpened_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("groupUser");
        QTest::addColumn<QString>("name"); // the name planted
        for (const char* where : {"data folder", "share"})
            for (const char* kind : {"pipe", "link"})
                for (const char* command : {"backup", "restore", "wrong command line"})
                    for (bool groupUser : {false, true})
                        QTest::addRow("%s, %s, %s, by %s", where, kind, command,
                                      groupUser ? "a user of the group" : "this user")
                            << QString::fromLatin1(where) << QString::fromLatin1(kind) << QString::fromLatin1(command)
                            << groupUser << kPlanted;
        // Named like a save's scratch file: this workstation's, and an
        // earlier build's beside a restore's note.
        const QString scratch[] = {QStringLiteral(".brontesa-%1-4000000-1.nuovo").arg(plat::workstationTag()),
                                   QStringLiteral("tessaro.db.ripristino.4000000-1.nuovo")};
        for (const char* where : {"data folder", "share"})
            for (const char* kind : {"pipe", "link"})
                for (const QString& name : scratch)
                    QTest::addRow("%s, %s, backup, by this user, %s", where, kind, qPrintable(name))
                        << QString::fromLatin1(where) << QString::fromLatin1(kind) << QStringLiteral("backup") << false
                        << name;
    }
    void leftoverNamesAreToldNeverOpened()
    {
        QFETCH(QString, where);
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(bool, groupUser);
        QFETCH(QString, name);
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        QTemporaryDir share;
        QString database = lab.folder.mainDatabase();
        if (where == QLatin1String("share")) {
            // The group's folder, as an administrator shares it.
            QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
            database = share.filePath(QStringLiteral("tessaro.db"));
            QVERIFY(QFile::rename(lab.folder.mainDatabase(), database));
            nameInConnStr(database);
        }
        const QString planted = QFileInfo(database).dir().filePath(name);
        // A folder whose files only this user reads (anyone's to clear).
        QTemporaryDir own;
        QCOMPARE(::chmod(QFile::encodeName(own.path()).constData(), 0777), 0);
        const QString secret = own.filePath(QStringLiteral("segreto.db"));
        QVERIFY(plat::testing::copyFile(lab.copy, secret));
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0660), 0);
        else
            QVERIFY(QFile::link(secret, planted));
        const QByteArray before = hashOf(secret);
        markUnread(secret);
        const qint64 unread = readAt(secret);
        const QStringList args = command == QLatin1String("backup")
                                     ? QStringList{QStringLiteral("backup"), lab.outputs.filePath(QStringLiteral("nuova.db"))}
                                 : command == QLatin1String("restore") ? QStringList{QStringLiteral("restore"), lab.copy}
                                                                       : QStringList{QStringLiteral("--sbagliato")};
        const auto run = [&] {
            const Run r = tool(args, lab.outputs.path(), kBoundSeconds);
            QVERIFY2(r.exit != 137, qPrintable(r.out));
            QCOMPARE(r.exit, command == QLatin1String("wrong command line") ? 2 : 0);
            const QString said = r.out + r.err;
            QVERIFY2(said.contains(planted) && said.contains(QStringLiteral("non è un file")) &&
                         !said.contains(QStringLiteral("database intero")),
                     qPrintable(said));
        };
        if (groupUser)
            plat::testing::asUnprivileged({lab.folder.path(), share.path(), lab.elsewhere.path(), lab.outputs.path()},
                                          run, {toolProgram()});
        else
            run();
        // Left as it is, and what the link leads to never read.
        const struct stat left = statusOf(planted);
        QVERIFY(kind == QLatin1String("pipe") ? S_ISFIFO(left.st_mode) : S_ISLNK(left.st_mode));
        QCOMPARE(readAt(secret), unread);
        if (plat::testing::privileged())
            QCOMPARE(hashOf(secret), before);
    }

    // The scratch files a killed save or placing left (the suite's, the
    // tool's, an earlier build's), in the data folder, a template folder
    // below it and the share: removed by the next run of the tool, said;
    // those of a run still going, or of another workstation, stay.
    void killedRunsScratchFilesAreRemoved_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("data folder") << "";
        QTest::newRow("template folder") << "ComponenteStampa/Report/Fattura";
        QTest::newRow("share") << "share";
    }
    void killedRunsScratchFilesAreRemoved()
    {
        QFETCH(QString, where);
        Lab lab;
        QTemporaryDir share;
        QString folder = lab.folder.file(where);
        if (where == QLatin1String("share")) {
            QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
            const QString database = share.filePath(QStringLiteral("tessaro.db"));
            QVERIFY(QFile::rename(lab.folder.mainDatabase(), database));
            nameInConnStr(database);
            folder = share.path();
        }
        QVERIFY(QDir().mkpath(folder));
        const QString tag = plat::workstationTag();
        // This test's process is one still going.
        const qint64 alive = QCoreApplication::applicationPid();
        const QStringList gone{QStringLiteral(".brontesa-%1-4000000-1.nuovo").arg(tag),
                               QStringLiteral("ConnStr.INI.4000000-2.nuovo"),
                               QStringLiteral("tessaro.db.ripristino.4000000-1.nuovo"),
                               QStringLiteral("RPTDATA.db.4000000.nuovo"),
                               QStringLiteral("Fattura.tvr.4000000.placing")};
        const QStringList kept{QStringLiteral(".brontesa-%1-%2-1.nuovo").arg(tag).arg(alive),
                               QStringLiteral(".brontesa-altrapostazione-4000000-1.nuovo"),
                               QStringLiteral("ConnStr.INI.%1-1.nuovo").arg(alive)};
        for (const QString& name : gone + kept) {
            const QString path = QDir(folder).filePath(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("parte");
            f.close();
            // Left long before this run.
            const timespec times[2] = {{UTIME_OMIT, UTIME_OMIT}, {::time(nullptr) - 86400, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        const Run r = tool({QStringLiteral("--sbagliato")}, lab.outputs.path(), kBoundSeconds);
        QCOMPARE(r.exit, 2);
        for (const QString& name : gone) {
            const QString path = QDir(folder).filePath(name);
            QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
            QVERIFY2(r.out.contains(QStringLiteral("Rimosso %1").arg(path)), qPrintable(r.out));
        }
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
    }

    // A restore stopped while it puts the copy back, once the database as
    // it was is kept aside: the next backup and restore and the next start
    // say that a restore was stopped and where each database is, until
    // the note is removed; a restore that ends leaves none.
    void stoppedRestoreIsToldByTheNextRuns()
    {
        Lab lab;
        // Long enough that the put-back takes more than one step.
        lab.folder.sql(QStringLiteral("create table Zavorra (Dati BLOB)"));
        lab.folder.sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 64) "
                                      "insert into Zavorra select randomblob(16000) from n"));
        QVERIFY(QFile::remove(lab.copy));
        QCOMPARE(tool({QStringLiteral("backup"), lab.copy}, lab.outputs.path()).exit, 0);
        const QString database = lab.folder.mainDatabase();
        const QString note = database + QStringLiteral(".ripristino");

        QTemporaryDir gate;
        QProcess restore;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRONTESA_DATI_PAUSA_RIPRISTINO"), gate.filePath(QStringLiteral("via")));
        restore.setProcessEnvironment(env);
        restore.start(QStringLiteral(BUILD_DIR "/program/brontesa-dati"), {QStringLiteral("restore"), lab.copy});
        QVERIFY(restore.waitForStarted());
        const QString out = readUntil(restore, QStringLiteral("In pausa durante il ripristino."));
        QVERIFY2(out.contains(QStringLiteral("In pausa durante il ripristino.")), qPrintable(out));
        // Under way, it is no stopped restore.
        const Run meanwhile = tool({QStringLiteral("--sbagliato")}, lab.outputs.path(), kBoundSeconds);
        QVERIFY2(!meanwhile.out.contains(QStringLiteral("si è interrotto")), qPrintable(meanwhile.out));
        restore.kill();
        QVERIFY(restore.waitForFinished());
        const QStringList aside = QDir(lab.folder.path()).entryList({QStringLiteral("tessaro-sostituito-*.db")});
        QCOMPARE(aside.size(), 1);
        const QString kept = lab.folder.file(aside.first());
        QVERIFY(QFileInfo::exists(note));

        // Each says it, naming the database, the copy, the database kept
        // aside and the note.
        const auto tellsIt = [&](const QString& said) {
            QVERIFY2(said.contains(QStringLiteral("si è interrotto")) && said.contains(database) &&
                         said.contains(lab.copy) && said.contains(kept) && said.contains(note),
                     qPrintable(said));
        };
        const Run backup = tool({QStringLiteral("backup"), lab.outputs.filePath(QStringLiteral("dopo.db"))},
                                lab.outputs.path(), kBoundSeconds);
        QCOMPARE(backup.exit, 0);
        tellsIt(backup.out);
        const Run wrong = tool({QStringLiteral("--sbagliato")}, lab.outputs.path(), kBoundSeconds);
        QCOMPARE(wrong.exit, 2);
        tellsIt(wrong.out);
        // The start: the suite's box, answered as a script's run answers it.
        tellsIt(hostStart(kBoundSeconds));
        // The restore run again tells it before it begins, then ends: no
        // note is left, and later runs say nothing of it.
        const Run again = tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path(), kBoundSeconds);
        QVERIFY2(again.exit == 0, qPrintable(again.err));
        tellsIt(again.out.section(QStringLiteral("Ripristino del database"), 0, 0));
        QVERIFY(!QFileInfo::exists(note));
        const Run after = tool({QStringLiteral("--sbagliato")}, lab.outputs.path(), kBoundSeconds);
        QVERIFY2(!after.out.contains(QStringLiteral("si è interrotto")), qPrintable(after.out));
    }

    // A note whose database kept aside is gone (the restore stopped
    // before it kept it, or the user removed it after checking) is
    // removed without a word; one that is a pipe or a link is told.
    void restoreNoteWithoutItsDatabaseOrNotAFile()
    {
        Lab lab;
        const QString database = lab.folder.mainDatabase();
        const QString note = database + QStringLiteral(".ripristino");
        QFile written(note);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(QStringLiteral("copia=%1\nconservato=%2\ninizio=2026-12-18T06:00:00\npostazione=banco\n")
                          .arg(lab.copy, lab.folder.file(QStringLiteral("tessaro-sostituito-20261218-060000.db")))
                          .toUtf8());
        written.close();
        Run r = tool({QStringLiteral("--sbagliato")}, lab.outputs.path(), kBoundSeconds);
        QVERIFY2(!r.out.contains(QStringLiteral("si è interrotto")), qPrintable(r.out));
        QVERIFY(!QFileInfo::exists(note));
        QCOMPARE(::mkfifo(QFile::encodeName(note).constData(), 0660), 0);
        r = tool({QStringLiteral("backup"), lab.outputs.filePath(QStringLiteral("nuova.db"))}, lab.outputs.path(),
                 kBoundSeconds);
        QVERIFY2(r.exit == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(note) && r.out.contains(QStringLiteral("non è un file")), qPrintable(r.out));
        // A restore cannot note itself there: refused before anything is
        // kept aside, naming it.
        r = tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path(), kBoundSeconds);
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(note), qPrintable(r.err));
        QVERIFY(QDir(lab.folder.path()).entryList({QStringLiteral("tessaro-sostituito-*")}).isEmpty());
        QVERIFY(S_ISFIFO(statusOf(note).st_mode));
    }
};

QTEST_MAIN(TstLeftBehind)
#include "tst_left_behind.moc"
