// brontesa-dati condividi GRUPPO: the installed program's data folder made
// the group's (as root), with what an older install kept in the program
// folder taken over; a link or a second name someone of the group put
// there never gets another file changed.
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using plat::testing::TestFolder;

namespace {

struct Run {
    int exit = -1;
    QString out, err;
};

const QString kTool = QStringLiteral(BUILD_DIR "/program/brontesa-dati");

// The build's tool on the test's program folder; data: the data folder
// the install would name (none: the build tree's own).
Run share(const QString& group, const QString& data)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (data.isEmpty())
        env.remove(QStringLiteral("BRONTESA_DATA_DIR"));
    else
        env.insert(QStringLiteral("BRONTESA_DATA_DIR"), data);
    p.setProcessEnvironment(env);
    p.start(plat::testing::runnable(kTool), {QStringLiteral("condividi"), group});
    if (!p.waitForFinished(-1))
        return {-1, {}, QStringLiteral("%1 did not run: %2").arg(plat::testing::runnable(kTool), p.errorString())};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

void write(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A group this test may give files to, other than the file's own.
QString someGroup()
{
    for (const char* name : {"nogroup", "users", "daemon"})
        if (const group* g = ::getgrnam(name); g && g->gr_gid != ::getegid())
            return QString::fromLatin1(name);
    return {};
}

} // namespace

class TstShare : public QObject {
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("apart");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such group") << "gruppo-che-non-esiste" << true
                                       << "Il gruppo gruppo-che-non-esiste non esiste: crearlo con sudo groupadd";
        QTest::newRow("the build tree") << "root" << false << "La cartella dei dati è la cartella del programma";
    }
    void refusals()
    {
        QFETCH(QString, group);
        QFETCH(bool, apart);
        QFETCH(QString, said);
        TestFolder folder;
        const Run run = share(group, apart ? folder.file(QStringLiteral("dati")) : QString());
        QCOMPARE(run.exit, 1);
        QVERIFY2(run.err.startsWith(said), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("dati"))));
    }

    // Run by root, the case runs as another user, who may not reach the
    // build tree (a checkout in root's own home): the tool runs from a copy
    // that user reaches.
    void onlyAsRoot()
    {
        TestFolder folder;
        const bool byRoot = plat::testing::privileged();
        if (!plat::testing::goOnUnprivileged({folder.path()}, {kTool}))
            return;
        if (byRoot)
            QVERIFY2(!plat::testing::runnable(kTool).startsWith(QStringLiteral(BUILD_DIR "/")),
                     qPrintable(plat::testing::runnable(kTool)));
        const Run run = share(QStringLiteral("root"), folder.file(QStringLiteral("dati")));
        QCOMPARE(run.exit, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("Il comando va eseguito come amministratore: sudo ")),
                 qPrintable(run.err));
    }

    void sharesTheFolderAndTakesOver()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        const QString name = someGroup();
        if (name.isEmpty())
            QSKIP("no group to give the folder to");
        const gid_t gid = ::getgrnam(name.toLocal8Bit().constData())->gr_gid;
        TestFolder folder(TestFolder::Start::Delivered);
        folder.sql(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')"));
        write(folder.file(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr")), "mio", 0644);
        // The older install's connection named its own database.
        Datovia::Application app;
        QString conn = Datovia::Application::connectionStringFor(folder.mainDatabase());
        app.CriptPwD(conn);
        app.SaveConnStr(folder.file(QStringLiteral("ConnStr.INI")), conn);
        const QString data = folder.file(QStringLiteral("dati"));
        // What was there before: a file of its owner alone, a folder, and
        // what someone of the group could have put there to have root
        // change another file: a link and a second name.
        write(data + QStringLiteral("/vecchio.txt"), "x", 0600);
        QVERIFY(QDir().mkpath(data + QStringLiteral("/ComponenteStampa")));
        write(folder.file(QStringLiteral("fuori.txt")), "fuori", 0600);
        write(folder.file(QStringLiteral("altro.txt")), "altro", 0600);
        QVERIFY(QFile::link(folder.file(QStringLiteral("fuori.txt")), data + QStringLiteral("/collegamento")));
        QCOMPARE(::link(QFile::encodeName(folder.file(QStringLiteral("altro.txt"))).constData(),
                        QFile::encodeName(data + QStringLiteral("/secondo-nome")).constData()),
                 0);

        const Run run = share(name, data);
        QVERIFY2(run.exit == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("Ripreso tessaro.db")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("è del gruppo %1").arg(name)), qPrintable(run.out));
        // What was left is named, each with what to do about it.
        QVERIFY2(run.out.contains(data + QStringLiteral("/secondo-nome")) &&
                     run.out.contains(QStringLiteral("una copia di un solo nome")) &&
                     run.out.contains(data + QStringLiteral("/collegamento")),
                 qPrintable(run.out));

        for (const char* dir : {"", "/ComponenteStampa", "/ComponenteStampa/Report/Fattura"}) {
            const struct stat st = statOf(data + QLatin1String(dir));
            QVERIFY2(S_ISDIR(st.st_mode) && st.st_gid == gid && (st.st_mode & 02070) == 02070, dir);
            QVERIFY2(!(st.st_mode & S_IWOTH), dir);
        }
        for (const char* file : {"/vecchio.txt", "/tessaro.db", "/ComponenteStampa/Report/Fattura/Mio.tvr"}) {
            const struct stat st = statOf(data + QLatin1String(file));
            QVERIFY2(S_ISREG(st.st_mode) && st.st_gid == gid && (st.st_mode & 0060) == 0060, file);
        }
        // The data taken over, the originals where they were.
        QVERIFY(QFileInfo::exists(folder.mainDatabase()));
        QCOMPARE(QFileInfo(data + QStringLiteral("/tessaro.db")).size(), QFileInfo(folder.mainDatabase()).size());
        qputenv("BRONTESA_DATA_DIR", QFile::encodeName(data));
        const QString used = Datovia::DataAccess::suiteDatabase();
        qunsetenv("BRONTESA_DATA_DIR");
        QCOMPARE(used, data + QStringLiteral("/tessaro.db"));
        // Neither the link's target nor the file with a second name changed.
        for (const char* outside : {"fuori.txt", "altro.txt"}) {
            const struct stat st = statOf(folder.file(QLatin1String(outside)));
            QVERIFY2(st.st_gid == ::getegid() && (st.st_mode & 0777) == 0600, outside);
        }
        QVERIFY(S_ISLNK(statOf(data + QStringLiteral("/collegamento")).st_mode));
        // Run again, it puts right what was changed by hand since.
        QCOMPARE(::chmod(QFile::encodeName(data + QStringLiteral("/vecchio.txt")).constData(), 0600), 0);
        QCOMPARE(share(name, data).exit, 0);
        QCOMPARE(int(statOf(data + QStringLiteral("/vecchio.txt")).st_mode & 0060), 0060);
    }

    // What someone could put in the data folder's place or the older
    // install's to have root copy or change another file: never followed,
    // never waited on, named; the file it leads to stays as it was.
    void linksAndPipesAreNotFollowed_data()
    {
        QTest::addColumn<QString>("name"); // relative to the program folder
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exit");
        QTest::newRow("data folder a link") << "dati" << "link" << 1;
        QTest::newRow("older database a link") << "tessaro.db" << "link" << 0;
        QTest::newRow("older database a pipe") << "tessaro.db" << "pipe" << 0;
        QTest::newRow("older database a second name") << "tessaro.db" << "hard" << 0;
        QTest::newRow("older ConnStr.INI a link") << "ConnStr.INI" << "link" << 0;
        QTest::newRow("older ConnStr.INI a pipe") << "ConnStr.INI" << "pipe" << 0;
        QTest::newRow("older ConnStr.INI a second name") << "ConnStr.INI" << "hard" << 0;
    }
    void linksAndPipesAreNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, exit);
        const QString group = someGroup();
        if (group.isEmpty())
            QSKIP("no group to give the folder to");
        TestFolder folder(TestFolder::Start::Delivered);
        const QString secret = folder.file(QStringLiteral("riservata"));
        QVERIFY(QDir().mkpath(secret));
        QVERIFY(QFile::rename(folder.mainDatabase(), secret + QStringLiteral("/tessaro.db")));
        QCOMPARE(::chmod(QFile::encodeName(secret + QStringLiteral("/tessaro.db")).constData(), 0600), 0);
        write(secret + QStringLiteral("/ConnStr.INI"), "x", 0600);
        const QString path = folder.file(name);
        const QString target = name == QLatin1String("dati") ? secret : secret + QLatin1Char('/') + name;
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(target, path));
        else if (kind == QLatin1String("hard"))
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const Run run = share(group, folder.file(QStringLiteral("dati")));
        QVERIFY2(run.exit == exit, qPrintable(run.out + run.err));
        // A second name is no link to remove: what to do is said instead.
        QVERIFY2((run.out + run.err)
                     .contains(kind == QLatin1String("hard") ? QStringLiteral("un collegamento fisso")
                                                             : QStringLiteral("c'è un collegamento")),
                 qPrintable(run.out + run.err));
        QVERIFY2((run.out + run.err).contains(QDir::toNativeSeparators(path)), qPrintable(run.out + run.err));
        for (const char* file : {"/tessaro.db", "/ConnStr.INI"}) {
            const struct stat st = statOf(secret + QLatin1String(file));
            QVERIFY2(st.st_gid == ::getegid() && (st.st_mode & 0777) == 0600, file);
        }
        if (name != QLatin1String("dati"))
            QVERIFY2(!QFileInfo::exists(folder.file(QStringLiteral("dati/")) + name), qPrintable(name));
    }

    // Without a ConnStr.INI anywhere the suite uses the data folder's
    // database by default: the command says what it took over and never
    // that a ConnStr.INI names anything.
    void withoutConnStrNothingIsSaidOfIt()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        const QString group = someGroup();
        if (group.isEmpty())
            QSKIP("no group to give the folder to");
        TestFolder folder(TestFolder::Start::Delivered);
        const QString data = folder.file(QStringLiteral("dati"));
        const Run run = share(group, data);
        QVERIFY2(run.exit == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("Ripreso tessaro.db")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QStringLiteral("ConnStr.INI")), qPrintable(run.out));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/ConnStr.INI")));
    }
};

QTEST_MAIN(TstShare)
#include "tst_share.moc"
