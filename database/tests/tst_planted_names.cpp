// Names another user of the group can plant where the suite keeps its
// data: a link in place of the database, a pipe, a link or a folder in
// place of the journal the engine opens beside it. The tool and the start
// refuse each by name, whoever runs them, and never read, copy or replace
// what a link leads to, nor wait on a pipe.
#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Unprivileged.h"
#include "ToolRuns.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using plat::testing::TestFolder;
using namespace toolruns;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

void write(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

class TstPlantedNames : public QObject {
    Q_OBJECT
private slots:
    // The data folder's tessaro.db a link (to another user's private
    // file, to another database): the backup and the restore refuse it,
    // naming it, whoever runs them; what it leads to is neither read into
    // a copy nor replaced, and nothing is made beside it.
    void linkedDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("toDatabase");
        QTest::addColumn<bool>("groupUser");
        for (const char* command : {"backup", "restore"})
            for (bool toDatabase : {false, true})
                for (bool groupUser : {false, true})
                    QTest::addRow("%s, link to %s, run by %s", command,
                                  toDatabase ? "another database" : "a private file",
                                  groupUser ? "a user of the group" : "this user")
                        << QString::fromLatin1(command) << toDatabase << groupUser;
    }
    void linkedDatabaseIsRefused()
    {
        QFETCH(QString, command);
        QFETCH(bool, toDatabase);
        QFETCH(bool, groupUser);
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        const QString target = lab.elsewhere.filePath(toDatabase ? QStringLiteral("altro.db")
                                                                 : QStringLiteral("appunti.txt"));
        if (toDatabase) {
            QVERIFY(plat::testing::copyFile(lab.folder.mainDatabase(), target));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0666), 0);
        } else {
            write(target, "appunti riservati", 0600);
        }
        QVERIFY(QFile::remove(lab.folder.mainDatabase()));
        QVERIFY(QFile::link(target, lab.folder.mainDatabase()));
        const QString newCopy = lab.elsewhere.filePath(QStringLiteral("nuova.db"));
        const QByteArray before = hashOf(target);
        const QStringList there = entries(lab.elsewhere.path());
        const auto run = [&] {
            const Run r = command == QLatin1String("backup")
                              ? tool({QStringLiteral("backup"), newCopy}, lab.outputs.path())
                              : tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(lab.folder.mainDatabase()) && r.err.contains(QStringLiteral("collegamento")) &&
                         r.err.contains(QStringLiteral("Eliminarlo")),
                     qPrintable(r.out + r.err));
        };
        if (groupUser)
            plat::testing::asUnprivileged({lab.folder.path(), lab.elsewhere.path(), lab.outputs.path()}, run,
                                          {toolProgram()});
        else
            run();
        QCOMPARE(hashOf(target), before);
        QCOMPARE(int(modeOf(target) & 0777), toDatabase ? 0666 : 0600);
        QCOMPARE(entries(lab.elsewhere.path()), there);
        QVERIFY(S_ISLNK(modeOf(lab.folder.mainDatabase())));
    }

    // A pipe, a link or a folder in place of the journal beside the
    // database: the backup, the restore and the start each end, naming
    // the journal, and the database stays as it was.
    void plantedJournalIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("by");
        for (const char* kind : {"pipe", "link", "folder"})
            for (const char* by : {"backup", "restore", "start"})
                QTest::addRow("%s, %s", kind, by) << QString::fromLatin1(kind) << QString::fromLatin1(by);
    }
    void plantedJournalIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, by);
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        const QString journal = lab.folder.mainDatabase() + QStringLiteral("-journal");
        const QString target = lab.elsewhere.filePath(QStringLiteral("giornale"));
        write(target, QByteArray(4096, 'g'), 0600);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0660), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(target, journal));
        else
            QVERIFY(QDir().mkpath(journal));
        const QByteArray database = hashOf(lab.folder.mainDatabase());
        QString said;
        if (by == QLatin1String("start")) {
            said = Datovia::DataAccess::startupCheck();
        } else {
            const Run r = by == QLatin1String("backup")
                              ? tool({QStringLiteral("backup"), lab.elsewhere.filePath(QStringLiteral("nuova.db"))},
                                     lab.outputs.path())
                              : tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
            QCOMPARE(r.exit, 1);
            said = r.err;
            QVERIFY(!QFileInfo::exists(lab.elsewhere.filePath(QStringLiteral("nuova.db"))));
        }
        QVERIFY2(said.contains(journal) && said.contains(QStringLiteral("Eliminarlo")), qPrintable(said));
        QCOMPARE(hashOf(lab.folder.mainDatabase()), database);
        QCOMPARE(hashOf(target), QCryptographicHash::hash(QByteArray(4096, 'g'), QCryptographicHash::Sha256));
    }

    // The database in a group's shared folder outside the data folder,
    // named by ConnStr.INI (a share every member can put names in): a link
    // to root's private database or to another user's file, a pipe, or a
    // second name of another database, in place of the database, of its
    // journals or of the workstations' side file. The backup, the restore
    // and the start refuse it, naming the file, root included; what a link
    // leads to is neither read into a copy nor replaced, and nothing is
    // made beside it or in the share. A second name of the data folder's
    // own database is refused alike, and so is a link a member put in
    // place of the share's folder that holds the database: nothing is read
    // or made in the folder it leads to.
    void namesPlantedInTheDatabasesFolder_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const char* name : {"", "-journal", "-wal", ".postazioni"})
            for (const char* kind : {"link to a private database", "link to another user's file", "pipe"})
                QTest::addRow("share, tessaro.db%s, %s", name, kind)
                    << QStringLiteral("share") << QString::fromLatin1(name) << QString::fromLatin1(kind);
        QTest::newRow("share, tessaro.db, second name of another database")
            << QStringLiteral("share") << QString() << QStringLiteral("second name");
        // The share's folder that holds the database a member's link to a
        // folder of theirs, with a database there.
        QTest::newRow("share, its folder, link to another database's folder")
            << QStringLiteral("share") << QString() << QStringLiteral("folder link");
        QTest::newRow("data folder, tessaro.db, second name of another database")
            << QStringLiteral("data folder") << QString() << QStringLiteral("second name");
    }
    void namesPlantedInTheDatabasesFolder()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        QTemporaryDir share;
        QString database = lab.folder.mainDatabase();
        const bool folderLink = kind == QLatin1String("folder link");
        // The folder a member's link leads to, with a database of theirs.
        const QString theirs = lab.elsewhere.filePath(QStringLiteral("altra"));
        if (where == QLatin1String("share")) {
            // The group's folder, as an administrator shares it.
            QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
            database = share.filePath(folderLink ? QStringLiteral("lab/tessaro.db") : QStringLiteral("tessaro.db"));
            QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()));
            QVERIFY(QFile::rename(lab.folder.mainDatabase(), database));
            nameInConnStr(database);
        }
        const QString planted = folderLink ? QFileInfo(database).absolutePath() : database + name;
        const QString target = lab.elsewhere.filePath(kind.contains(QLatin1String("file")) ? QStringLiteral("appunti.txt")
                                                                                          : QStringLiteral("segreto.db"));
        if (kind.contains(QLatin1String("file")))
            write(target, "appunti riservati", 0600);
        else if (folderLink) {
            QVERIFY(QDir().mkpath(theirs));
            QVERIFY(plat::testing::copyFile(lab.copy, theirs + QStringLiteral("/tessaro.db")));
        } else if (kind != QLatin1String("pipe")) {
            QVERIFY(plat::testing::copyFile(lab.copy, target));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), kind == QLatin1String("second name") ? 0660 : 0600),
                     0);
        }
        if (folderLink)
            QVERIFY(QFile::rename(planted, planted + QStringLiteral(".vero")) && QFile::link(theirs, planted));
        else if (name.isEmpty())
            QVERIFY(QFile::remove(database));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0660), 0);
        else if (kind == QLatin1String("second name"))
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(planted).constData()), 0);
        else if (!folderLink)
            QVERIFY(QFile::link(target, planted));
        // Never opened where a pipe has the name: that would wait.
        const QByteArray before = hashOf(target), own = name.isEmpty() ? QByteArray() : hashOf(database),
                         theirsBefore = hashOf(theirs + QStringLiteral("/tessaro.db"));
        const QStringList there = entries(lab.elsewhere.path()), shared = entries(share.path()),
                          program = entries(lab.folder.path()), inTheirs = entries(theirs);
        const QString newCopy = lab.outputs.filePath(QStringLiteral("nuova.db"));
        for (const char* command : {"backup", "restore", "start", "save"}) {
            QString said;
            if (qstrcmp(command, "start") == 0) {
                said = Datovia::DataAccess::startupCheck();
            } else if (qstrcmp(command, "save") == 0) {
                // Never opened to read only when refused to write: refused.
                plat::testing::MsgBoxRecorder boxes;
                try {
                    Datovia::DataAccess data;
                    data.Connect();
                    data.Execute(QStringLiteral("CREATE TABLE Prova (Riga INTEGER)"), false);
                    data.Disconnect();
                } catch (const plat::RuntimeError& e) {
                    said = e.description();
                }
                said += boxes.prompts().join(QLatin1Char('\n'));
                Datovia::DataAccess::closeIdleConnections();
            } else {
                const Run r = qstrcmp(command, "backup") == 0
                                  ? tool({QStringLiteral("backup"), newCopy}, lab.outputs.path())
                                  : tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
                // The workstations' side file is no business of a backup's:
                // it copies the database, never what the name leads to.
                if (name == QLatin1String(".postazioni") && qstrcmp(command, "backup") == 0) {
                    QVERIFY2(r.exit == 0, qPrintable(r.err));
                    QVERIFY2(r.out.contains(QStringLiteral("Copia di sicurezza di %1 scritta").arg(database)), qPrintable(r.out));
                    QVERIFY(QFile::remove(newCopy));
                    continue;
                }
                QVERIFY2(r.exit == 1, qPrintable(QString::fromLatin1(command) + QLatin1Char(' ') + r.out + r.err));
                said = r.err;
            }
            QVERIFY2(said.contains(planted) &&
                         said.contains(kind == QLatin1String("second name") ? QStringLiteral("collegamento fisso")
                                                                           : QStringLiteral("eliminarlo"),
                                       Qt::CaseInsensitive) &&
                         !said.contains(QStringLiteral("sola lettura")) &&
                         !said.contains(QStringLiteral("permessi di scrittura")),
                     qPrintable(QString::fromLatin1(command) + QLatin1Char(' ') + said));
            QVERIFY(!QFileInfo::exists(newCopy));
        }
        if (!kind.contains(QLatin1String("pipe")) && !folderLink) {
            QCOMPARE(hashOf(target), before);
            QCOMPARE(int(modeOf(target) & 0777), kind == QLatin1String("second name") ? 0660 : 0600);
        }
        if (!name.isEmpty())
            QCOMPARE(hashOf(database), own);
        QCOMPARE(entries(lab.elsewhere.path()), there);
        QCOMPARE(entries(theirs), inTheirs);
        QCOMPARE(hashOf(theirs + QStringLiteral("/tessaro.db")), theirsBefore);
        QCOMPARE(entries(share.path()).join(QLatin1Char(' ')), shared.join(QLatin1Char(' ')));
        QCOMPARE(entries(lab.folder.path()).join(QLatin1Char(' ')), program.join(QLatin1Char(' ')));
    }

    // What connessione is given is told as what it is: a pipe, a folder,
    // a link to nothing, a folder that refuses this user; never a file
    // "not found". ConnStr.INI stays as it was.
    void connectionTellsWhatIsThere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("pipe") << "pipe" << "c'è un collegamento o un elemento che non è un file";
        QTest::newRow("folder") << "folder" << "c'è un collegamento o un elemento che non è un file";
        QTest::newRow("link to nothing") << "link" << "c'è un collegamento o un elemento che non è un file";
        QTest::newRow("folder refusing entry") << "closed" << "non si può raggiungere";
    }
    void connectionTellsWhatIsThere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        Lab lab;
        const QString closed = lab.elsewhere.filePath(QStringLiteral("chiusa"));
        QString name = lab.elsewhere.filePath(QStringLiteral("condiviso.db"));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0660), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(name));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(lab.elsewhere.filePath(QStringLiteral("manca.db")), name));
        else {
            QVERIFY(QDir().mkpath(closed));
            name = closed + QStringLiteral("/condiviso.db");
            QVERIFY(plat::testing::copyFile(lab.copy, name));
        }
        const QString ini = lab.folder.file(QStringLiteral("ConnStr.INI"));
        const bool hadIni = QFileInfo::exists(ini);
        plat::testing::asUnprivileged({lab.folder.path(), lab.elsewhere.path(), lab.outputs.path()}, [&] {
            if (kind == QLatin1String("closed"))
                QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0), 0);
            const Run r = tool({QStringLiteral("connessione"), name}, lab.outputs.path());
            ::chmod(QFile::encodeName(closed).constData(), 0700);
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains(name) && r.err.contains(said), qPrintable(r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("non è stato trovato")), qPrintable(r.err));
        }, {toolProgram()});
        QCOMPARE(QFileInfo::exists(ini), hadIni);
    }

    // A restore onto a database this user may not write says who the user
    // is and whom to ask, before anything is copied; nothing is kept aside.
    void restoreOntoAReadOnlyDatabaseSaysWhomToAsk()
    {
        Lab lab;
        QVERIFY(QFileInfo::exists(lab.copy));
        const QByteArray before = hashOf(lab.folder.mainDatabase());
        plat::testing::asUnprivileged({lab.folder.path(), lab.elsewhere.path(), lab.outputs.path()}, [&] {
            QCOMPARE(::chmod(QFile::encodeName(lab.folder.mainDatabase()).constData(), 0444), 0);
            const Run r = tool({QStringLiteral("restore"), lab.copy}, lab.outputs.path());
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.startsWith(QStringLiteral("Il database %1 non si può scrivere con i permessi dell'utente ")
                                          .arg(lab.folder.mainDatabase())),
                     qPrintable(r.err));
            QVERIFY2(r.err.contains(QStringLiteral("Chiedere il permesso al proprietario")), qPrintable(r.err));
        }, {toolProgram()});
        QCOMPARE(hashOf(lab.folder.mainDatabase()), before);
        QVERIFY(QDir(lab.folder.path()).entryList({QStringLiteral("*-sostituito-*")}).isEmpty());
    }
};

BRONTESA_TEST_MAIN_IN_PARTS(TstPlantedNames)
#include "tst_planted_names.moc"
