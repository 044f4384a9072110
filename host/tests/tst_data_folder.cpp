// An installed program keeps the laboratory's data apart from its own
// files: the database, ConnStr.INI and the edited templates in the data
// folder its install names, the scratch files of prints in each user's
// own folder, what an older install kept in the program folder taken
// over. In the build tree the program folder stays the data folder.
#include "base/documents/ReportData.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"
#include "previewer/ReportData.h"
#include "previewer/Startup.h"
#include "shared/TemplateFile.h"

#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using plat::testing::TestFolder;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// An environment variable set for as long as the object lives.
class Env {
public:
    Env(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~Env()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The test's program folder laid out as installed: the delivered files in
// Iniziali/ and nothing of the user's, the data folder named in
// CartellaDati.txt, each user's cache below users/<name>.
struct Installed {
    TestFolder folder{TestFolder::Start::Delivered};
    QString data = folder.file(QStringLiteral("dati"));

    Installed()
    {
        folder.addDeliveredReports();
        QDir().mkpath(folder.file(QStringLiteral("Iniziali/ComponenteStampa")));
        for (const char* name : {"tessaro.db", "tmp.db", "ComponenteStampa/RPTDATA.db"})
            QFile::rename(folder.file(QString::fromLatin1(name)),
                          folder.file(QStringLiteral("Iniziali/") + QString::fromLatin1(name)));
        QDir(folder.file(QStringLiteral("ComponenteStampa/Report")))
            .rename(folder.file(QStringLiteral("ComponenteStampa/Report")),
                    folder.file(QStringLiteral("Iniziali/ComponenteStampa/Report")));
        write(plat::dataFolderFile(), data.toUtf8() + '\n');
        plat::readDataFolderAgain();
    }
    QString dataFile(const QString& relative) const { return QDir(data).filePath(relative); }
    QString cacheOf(const QString& user) const { return folder.file(QStringLiteral("users/") + user + "/cache"); }
};

// Whether the running process pid ignores the signal of a file-size
// limit: 1 yes, 0 no, -1 gone.
int ignoresSizeLimitSignal(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok ? int((mask >> (SIGXFSZ - 1)) & 1) : -1;
        }
    return -1;
}

} // namespace

class TstDataFolder : public QObject {
    Q_OBJECT
private slots:
    // The build tree's program folder is its data folder and scratch folder.
    void buildTreeKeepsOneFolder()
    {
        TestFolder folder;
        QCOMPARE(plat::dataFolder(), folder.path());
        QCOMPARE(plat::scratchFolder(), folder.path());
        QVERIFY(!plat::dataApart());
        QCOMPARE(Datovia::Application::connStrFile(), folder.file(QStringLiteral("ConnStr.INI")));
        QCOMPARE(Datovia::DataAccess::suiteDatabase(), folder.mainDatabase());
    }

    // Installed: the database and the templates are made in the data
    // folder, the scratch files in the user's own; nothing in the program
    // folder.
    void installedDataLivesInTheDataFolder()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(QDir().mkpath(inst.data));
        QCOMPARE(plat::dataFolder(), inst.data);
        QVERIFY(plat::dataApart());
        QCOMPARE(plat::scratchFolder(), inst.cacheOf(QStringLiteral("anna")) + QStringLiteral("/brontesa2"));
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        QVERIFY(QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
        QCOMPARE(Datovia::DataAccess::suiteDatabase(), inst.dataFile(QStringLiteral("tessaro.db")));
        QCOMPARE(Datovia::Application::connStrFile(), inst.dataFile(QStringLiteral("ConnStr.INI")));
        QCOMPARE(plat::workingDatabase(QStringLiteral("tmp.db")), plat::scratchPath(QStringLiteral("tmp.db")));
        QVERIFY(QFileInfo::exists(plat::scratchPath(QStringLiteral("tmp.db"))));
        QCOMPARE(BRT2Base::reportDataFile(), plat::scratchPath(QStringLiteral("ComponenteStampa/RPTDATA.db")));
        QCOMPARE(stampiro::previewerFolder(), plat::scratchPath(QStringLiteral("ComponenteStampa")));
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        for (const char* name : {"Fattura/Fattura.tvr", "Fattura/Fattura.def", "DDT/DDT.def"})
            QVERIFY2(QFileInfo::exists(inst.dataFile(QStringLiteral("ComponenteStampa/Report/") + name)), name);
        for (const char* name : {"tessaro.db", "tmp.db", "ConnStr.INI", "ComponenteStampa/RPTDATA.db",
                                 "ComponenteStampa/Report"})
            QVERIFY2(!QFileInfo::exists(inst.folder.file(QString::fromLatin1(name))), name);
        // A model follows the program; an edited template stays the user's.
        write(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.def")), "vecchio modello");
        write(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr")), "modificato");
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.def"))),
                 readAll(inst.folder.file(QStringLiteral("Iniziali/ComponenteStampa/Report/Fattura/Fattura.def"))));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr"))),
                 QByteArray("modificato"));
    }

    // What an older install kept in its program folder is the laboratory's:
    // taken over into the data folder, never replaced by a delivered file,
    // and left where it was.
    void olderInstallIsTakenOver()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")),
                            inst.folder.mainDatabase()));
        inst.folder.sql(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')"));
        write(inst.folder.file(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr")), "modificato");
        write(inst.folder.file(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr")), "mio");
        Datovia::Application app;
        QString conn = Datovia::Application::connectionStringFor(inst.folder.file(QStringLiteral("altro.db")));
        app.CriptPwD(conn);
        app.SaveConnStr(inst.folder.file(QStringLiteral("ConnStr.INI")), conn);
        const QByteArray connStr = readAll(inst.folder.file(QStringLiteral("ConnStr.INI")));
        QVERIFY(QDir().mkpath(inst.data));

        const QStringList taken = Datovia::Application::takeOverOlderInstall();
        QCOMPARE(QSet<QString>(taken.begin(), taken.end()),
                 (QSet<QString>{"tessaro.db", "ConnStr.INI", "ComponenteStampa/Report/Fattura/Fattura.tvr",
                                "ComponenteStampa/Report/Fattura/Mio.tvr"}));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ConnStr.INI"))), connStr);
        QCOMPARE(Datovia::DataAccess::suiteDatabase(), inst.folder.file(QStringLiteral("altro.db")));
        QFile::remove(inst.dataFile(QStringLiteral("ConnStr.INI")));
        QFile::remove(inst.folder.file(QStringLiteral("ConnStr.INI")));
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        Datovia::DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select Cognome from Clienti where Codice = 'CL00001'"), true);
        QCOMPARE(int(da.RecordsCount()), 1);
        da.Disconnect();
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr"))),
                 QByteArray("modificato"));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr"))), QByteArray("mio"));
        QVERIFY(QFileInfo::exists(inst.folder.mainDatabase()));
        // Taken over once: a later change in the data folder is kept.
        QVERIFY(Datovia::Application::takeOverOlderInstall().isEmpty());
    }

    // The same taken over by the first start alone, without the command.
    void firstStartTakesOverTheDatabase()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), inst.folder.mainDatabase()));
        inst.folder.sql(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')"));
        QVERIFY(QDir().mkpath(inst.data));
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        Datovia::DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select Cognome from Clienti"), true);
        QCOMPARE(int(da.RecordsCount()), 1);
        da.Disconnect();
    }

    // An older install's database this user may not read is never hidden
    // behind an empty one: the start says who takes it over.
    void unreadableOlderDatabaseIsNotHidden()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), inst.folder.mainDatabase()));
        QVERIFY(QDir().mkpath(inst.data));
        plat::testing::asUnprivileged({inst.folder.path()}, [&] {
            QVERIFY(QFile::setPermissions(inst.folder.mainDatabase(), QFile::WriteOwner));
            QVERIFY2(!QFileInfo(inst.folder.mainDatabase()).isReadable(), "this user reads every file");
            const QString said = Datovia::DataAccess::startupCheck();
            QFile::setPermissions(inst.folder.mainDatabase(), QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY2(said.startsWith(QStringLiteral("Il database %1 di un'installazione precedente")
                                         .arg(inst.folder.mainDatabase())),
                     qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("condividi GRUPPO")), qPrintable(said));
            QVERIFY(!QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
            // Once readable, the next start takes it over.
            QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
            QVERIFY(QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
        });
    }

    // Two users printing documents at once each hand their own to their
    // previewer: neither replaces nor empties the other's.
    void twoUsersPrintingAtOnce()
    {
        Installed inst;
        QVERIFY(QDir().mkpath(inst.data));
        const auto as = [&](const QString& user) {
            return std::make_unique<Env>("XDG_CACHE_HOME", inst.cacheOf(user));
        };
        const QStringList annaHeader{QString(), QStringLiteral("Fattura"), QStringLiteral("Laboratorio"),
                                     QStringLiteral("17")};
        const QStringList marcoHeader{QString(), QStringLiteral("Fattura"), QStringLiteral("Laboratorio"),
                                      QStringLiteral("18")};
        const QString number = BRT2Base::reportHeaderColumns().at(3);
        {
            auto anna = as(QStringLiteral("anna"));
            QCOMPARE(BRT2Base::writeReportRows(QStringLiteral("Fattura"), annaHeader, {{"AR1", "Anna"}}), QString());
        }
        {
            auto marco = as(QStringLiteral("marco"));
            QCOMPARE(BRT2Base::writeReportRows(QStringLiteral("Fattura"), marcoHeader, {{"AR2", "Marco"}}),
                     QString());
        }
        QVERIFY(!plat::samePath(inst.cacheOf(QStringLiteral("anna")), inst.cacheOf(QStringLiteral("marco"))));
        {
            // Anna's previewer starts after Marco's print.
            auto anna = as(QStringLiteral("anna"));
            stampiro::ReportData data;
            data.LoadDB(stampiro::previewerFolder(), QStringLiteral("Fattura"));
            QCOMPARE(data.GetRecordValue(number), QStringLiteral("17"));
            QCOMPARE(data.rowCount(), 1);
            QCOMPARE(data.rowValue(0, QStringLiteral("Descrizione")).value_or(QString()), QStringLiteral("Anna"));
            // Her preview closes: her tables are emptied.
            QVERIFY(data.EmptyTables());
        }
        {
            auto marco = as(QStringLiteral("marco"));
            stampiro::ReportData data;
            data.LoadDB(stampiro::previewerFolder(), QStringLiteral("Fattura"));
            QCOMPARE(data.GetRecordValue(number), QStringLiteral("18"));
            QCOMPARE(data.rowCount(), 1);
            QCOMPARE(data.rowValue(0, QStringLiteral("Descrizione")).value_or(QString()), QStringLiteral("Marco"));
        }
    }

    // A data folder shared by a group (set-group-ID): whatever the user's
    // umask, everything the suite makes there by any path the group reads
    // and writes, folders also enters; the process's umask is left as it
    // is, and the user's own files (the scratch files) keep it.
    void groupSharedFolderGetsGroupWritableFiles()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(QDir().mkpath(inst.data));
        QCOMPARE(::chmod(QFile::encodeName(inst.data).constData(), 02770), 0);
        if (!(modeOf(inst.data) & S_ISGID))
            QSKIP("the file system keeps no set-group-ID bit here");
        const mode_t before = ::umask(077);
        // The database made by a start, the print folders and models, a
        // template saved by the designer, ConnStr.INI, a journal.
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        QCOMPARE(plat::writeFile(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr")), "mio"),
                 QString());
        Datovia::Application app;
        QString conn = Datovia::Application::connectionStringFor(inst.dataFile(QStringLiteral("tessaro.db")));
        app.CriptPwD(conn);
        QCOMPARE(Datovia::Application::writeConnStr(Datovia::Application::connStrTarget(), conn), QString());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(inst.dataFile(QStringLiteral("tessaro.db"))).constData(), &db,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "BEGIN; INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        const mode_t journal = modeOf(inst.dataFile(QStringLiteral("tessaro.db-journal")));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const QString scratch = plat::workingDatabase(QStringLiteral("tmp.db"));
        QCOMPARE(int(::umask(before)), 077);
        QCOMPARE(int(journal & 0060), 0060);
        QDirIterator it(inst.data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        int seen = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const mode_t mode = modeOf(path);
            ++seen;
            if (QFileInfo(path).isDir())
                QVERIFY2((mode & 02070) == 02070, qPrintable(path));
            else
                QVERIFY2((mode & 0060) == 0060, qPrintable(path));
        }
        QVERIFY(seen > 6);
        QCOMPARE(int(modeOf(scratch) & 0077), 0);
    }

    // What an older install kept is taken over the same way whoever finds
    // it first: a ConnStr.INI naming its own database names the one taken
    // over, also one an earlier start copied as it was.
    void startTakesOverAsTheCommandDoes_data()
    {
        QTest::addColumn<bool>("copiedAsItWas");
        QTest::newRow("first start") << false;
        QTest::newRow("ConnStr.INI copied as it was") << true;
    }
    void startTakesOverAsTheCommandDoes()
    {
        QFETCH(bool, copiedAsItWas);
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), inst.folder.mainDatabase()));
        inst.folder.sql(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')"));
        write(inst.folder.file(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr")), "mio");
        Datovia::Application app;
        QString conn = Datovia::Application::connectionStringFor(inst.folder.mainDatabase());
        app.CriptPwD(conn);
        QCOMPARE(Datovia::Application::writeConnStr(inst.folder.file(QStringLiteral("ConnStr.INI")), conn), QString());
        const QByteArray older = readAll(inst.folder.file(QStringLiteral("ConnStr.INI")));
        QVERIFY(QDir().mkpath(inst.data));
        if (copiedAsItWas)
            write(inst.dataFile(QStringLiteral("ConnStr.INI")), older);

        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        QCOMPARE(Datovia::DataAccess::suiteDatabase(), inst.dataFile(QStringLiteral("tessaro.db")));
        QCOMPARE(readAll(inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura/Mio.tvr"))), QByteArray("mio"));
        Datovia::DataAccess da;
        da.Connect();
        da.Execute(QStringLiteral("select Cognome from Clienti where Codice = 'CL00001'"), true);
        QCOMPARE(int(da.RecordsCount()), 1);
        da.Disconnect();
        // The originals stay as they were.
        QCOMPARE(readAll(inst.folder.file(QStringLiteral("ConnStr.INI"))), older);
        QVERIFY(QFileInfo::exists(inst.folder.mainDatabase()));
    }

    // A link or a pipe where the start expects the data folder's files or
    // an older install's: never followed, never waited on, named with what
    // to do; nothing of what a link leads to reaches the data folder.
    void linksAndPipesAreRefused_data()
    {
        QTest::addColumn<QString>("name");  // the path relative to the program folder
        QTest::addColumn<QString>("kind");  // "link", "pipe"
        QTest::addColumn<QString>("named"); // what the message names
        QTest::newRow("pipe for ConnStr.INI") << "dati/ConnStr.INI" << "pipe" << "dati/ConnStr.INI";
        QTest::newRow("link for ConnStr.INI") << "dati/ConnStr.INI" << "link" << "dati/ConnStr.INI";
        QTest::newRow("pipe for the database") << "dati/tessaro.db" << "pipe" << "dati/tessaro.db";
        QTest::newRow("link for the database") << "dati/tessaro.db" << "link" << "dati/tessaro.db";
        QTest::newRow("pipe for the older ConnStr.INI") << "ConnStr.INI" << "pipe" << "ConnStr.INI";
        QTest::newRow("link for the older ConnStr.INI") << "ConnStr.INI" << "link" << "ConnStr.INI";
        QTest::newRow("second name for the older ConnStr.INI") << "ConnStr.INI" << "hard" << "ConnStr.INI";
        QTest::newRow("pipe for the older database") << "tessaro.db" << "pipe" << "tessaro.db";
        QTest::newRow("link for the older database") << "tessaro.db" << "link" << "tessaro.db";
        QTest::newRow("link for the data folder") << "dati" << "link" << "dati";
    }
    void linksAndPipesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, named);
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        if (name != QLatin1String("dati"))
            QVERIFY(QDir().mkpath(inst.data));
        // What a link leads to: a database and a connection of another's.
        const QString secret = inst.folder.file(QStringLiteral("altrui"));
        QVERIFY(QDir().mkpath(secret));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), secret + "/tessaro.db"));
        QVERIFY(QFile::setPermissions(secret + "/tessaro.db", QFile::ReadOwner | QFile::WriteOwner));
        Datovia::Application app;
        QString conn = Datovia::Application::connectionStringFor(secret + "/tessaro.db");
        app.CriptPwD(conn);
        QCOMPARE(Datovia::Application::writeConnStr(secret + "/ConnStr.INI", conn), QString());
        const QString path = inst.folder.file(name);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0660), 0);
        else if (kind == QLatin1String("hard"))
            QCOMPARE(::link(QFile::encodeName(secret + QLatin1Char('/') + QFileInfo(name).fileName()).constData(),
                            QFile::encodeName(path).constData()),
                     0);
        else
            QVERIFY(QFile::link(name == QLatin1String("dati") ? secret
                                                               : secret + QLatin1Char('/') + QFileInfo(name).fileName(),
                                path));
        const QString said = Datovia::DataAccess::startupCheck();
        QVERIFY2(said.contains(inst.folder.file(named)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("collegamento")), qPrintable(said));
        // A second name is replaced by a copy of one name, not removed.
        QVERIFY2(said.contains(kind == QLatin1String("hard") ? QStringLiteral("una copia di un solo nome")
                                                             : QStringLiteral("Eliminarlo")),
                 qPrintable(said));
        // Nothing of another's was taken over, changed or made beside it.
        QCOMPARE(int(modeOf(secret + "/tessaro.db") & 0777), 0600);
        QCOMPARE(QDir(secret).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"ConnStr.INI", "tessaro.db"}));
        struct stat taken {};
        QVERIFY(::lstat(QFile::encodeName(inst.dataFile(QStringLiteral("tessaro.db"))).constData(), &taken) != 0 ||
                name == QLatin1String("dati/tessaro.db") || name == QLatin1String("dati"));
        if (kind == QLatin1String("hard"))
            QVERIFY(!QFileInfo::exists(inst.dataFile(QStringLiteral("ConnStr.INI"))));
    }

    // A folder below the data folder that another user of the group made a
    // link (to a folder of theirs): a template there is neither read nor
    // written through it; the previewer's reading names the folder and
    // says to remove it.
    void linkedTemplateFolderIsRefused()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        const QString theirs = inst.folder.file(QStringLiteral("altrui/Fattura"));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(plat::testing::copyFile(inst.folder.file(QStringLiteral("Iniziali/ComponenteStampa/Report/Fattura/Fattura.tvr")),
                            theirs + QStringLiteral("/Mio.tvr")));
        const QByteArray before = readAll(theirs + QStringLiteral("/Mio.tvr"));
        const QString linked = inst.dataFile(QStringLiteral("ComponenteStampa/Report/Fattura"));
        QVERIFY(QDir().mkpath(QFileInfo(linked).absolutePath()));
        QVERIFY(QFile::link(theirs, linked));

        const report::ReadResult read = report::readTemplateFile(linked + QStringLiteral("/Mio.tvr"), {});
        QVERIFY(read.status != report::ReadStatus::Ok);
        const QString said = report::readFailureMessage(read, linked + QStringLiteral("/Mio.tvr"), {});
        QVERIFY2(said.contains(linked) && said.contains(QStringLiteral("eliminarlo")), qPrintable(said));
        // The designer's save and the delivered models never go through it.
        const QString saved = plat::writeFile(linked + QStringLiteral("/Mio.tvr"), "sovrascritto");
        QVERIFY2(saved.contains(linked), qPrintable(saved));
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        QCOMPARE(readAll(theirs + QStringLiteral("/Mio.tvr")), before);
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Mio.tvr")});
    }

    // A save past the user's limit on a file's size (ulimit -f) is told,
    // naming the limit, and undone: the program goes on, the database
    // and its journal as they were.
    void saveUnderSizeLimitIsTold()
    {
        TestFolder folder;
        plat::failWritesPastSizeLimit();
        plat::testing::MsgBoxRecorder boxes;
        Datovia::DataAccess da;
        da.Connect();
        rlimit was{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit small = was;
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = da.Execute(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', '%1')")
                                          .arg(QString(20000, QLatin1Char('R'))),
                                      false);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &was), 0);
        QVERIFY(!saved);
        QVERIFY2(boxes.prompts().join(QLatin1Char('|')).contains(QStringLiteral("(4096 byte, ulimit -f)")),
                 qPrintable(boxes.prompts().join(QLatin1Char('|'))));
        da.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from Clienti")), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(folder.mainDatabase() + QStringLiteral("-journal")) ||
                QFileInfo(folder.mainDatabase() + QStringLiteral("-journal")).size() == 0);
    }

    // A data folder missing, or one this user may not write: the start
    // names it, with the permission needed and how to get it.
    void unusableDataFolderIsNamed()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QString said = Datovia::DataAccess::startupCheck();
        QVERIFY2(said.startsWith(QStringLiteral("La cartella dei dati %1 non esiste").arg(inst.data)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("brontesa-dati condividi GRUPPO")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
        QVERIFY(QDir().mkpath(inst.data));
        plat::testing::asUnprivileged({inst.folder.path()}, [&] {
            QVERIFY(QFile::setPermissions(inst.data, QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!QFileInfo(inst.data).isWritable(), "this user writes every folder");
            const QString said = Datovia::DataAccess::startupCheck();
            QFile::setPermissions(inst.data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY2(said.startsWith(QStringLiteral("La cartella dei dati %1 non si può scrivere").arg(inst.data)), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("permessi di scrittura")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("condividi GRUPPO")), qPrintable(said));
            QVERIFY(!QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
        });
    }

    // A user whose own folder for the scratch files cannot be made: the
    // print says which folder and what it needs, and writes nothing.
    void unwritableScratchFolderIsNamed()
    {
        Installed inst;
        QVERIFY(QDir().mkpath(inst.data));
        const QString cache = inst.cacheOf(QStringLiteral("anna"));
        QVERIFY(QDir().mkpath(cache));
        Env home("XDG_CACHE_HOME", cache);
        plat::testing::asUnprivileged({inst.folder.path()}, [&] {
            QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!QFileInfo(cache).isWritable(), "this user writes every folder");
            const QString said = BRT2Base::writeReportRows(QStringLiteral("Fattura"), {}, {});
            QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY2(said.startsWith(QStringLiteral("La cartella %1 non si può scrivere").arg(cache)), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("permessi di scrittura")), qPrintable(said));
        });
    }

    // A database file the user may read but not write: its message names
    // the file and the permission, not only "cannot open".
    void unwritableFileIsNamed()
    {
        TestFolder folder;
        plat::testing::asUnprivileged({folder.path()}, [&] {
            QVERIFY(QFile::setPermissions(folder.mainDatabase(), QFile::ReadOwner));
            QVERIFY2(!QFileInfo(folder.mainDatabase()).isWritable(), "this user writes every file");
            const QString said = Datovia::DataAccess::errorText(8 /* SQLITE_READONLY */, {}, folder.mainDatabase());
            QFile::setPermissions(folder.mainDatabase(), QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY2(said.startsWith(QStringLiteral("Il file %1 non si può scrivere").arg(folder.mainDatabase())),
                     qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("permessi di lettura e scrittura sul file")), qPrintable(said));
        });
    }

    // A file whose group is a user's own (named as that user): joining it
    // would give that user's files, so the message sends to the owner.
    void privateGroupIsNeverTheRemedy()
    {
        if (!plat::testing::privileged())
            QSKIP("a file of another user's own group is made as root");
        QTemporaryDir other;
        QCOMPARE(::chmod(QFile::encodeName(other.path()).constData(), 0755), 0);
        const QString file = QDir(other.path()).filePath(QStringLiteral("tessaro.db"));
        write(file, "x");
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0660), 0);
        plat::testing::asUnprivileged({}, [&] {
            const QString said = Datovia::DataAccess::errorText(8 /* SQLITE_READONLY */, {}, file);
            QVERIFY2(said.startsWith(QStringLiteral("Il file %1 non si può leggere").arg(file)), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("usermod")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("Chiedere il permesso al proprietario del file (utente root")),
                     qPrintable(said));
        });
    }

    // Every program of the suite outlives a write past the user's limit on
    // a file's size: it ignores the signal that would end it (the write
    // then fails and is told, as above), whatever its parent gave it.
    void everyProgramOutlivesTheSizeLimit_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("host") << "Brontesa2";
        QTest::newRow("previewer") << "ComponenteStampa/Stampiro";
        QTest::newRow("designer") << "ComponenteStampa/Formaro";
    }
    void everyProgramOutlivesTheSizeLimit()
    {
        QFETCH(QString, program);
        TestFolder folder;
        folder.addDeliveredReports();
        QProcess run;
        // The signal as a shell leaves it to a program it starts.
        run.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
        run.start(QDir(plat::testing::deliveredFolder()).filePath(program), {});
        QVERIFY(run.waitForStarted());
        int ignores = 0;
        while (run.state() == QProcess::Running && (ignores = ignoresSizeLimitSignal(run.processId())) != 1)
            run.waitForFinished(5);
        run.kill();
        run.waitForFinished();
        QCOMPARE(ignores, 1);
    }

    // A delivered model that cannot be brought up to date (a file where
    // its folder goes) is said once, in Italian, naming it; never in the
    // developer's English at every step that meets it.
    void unplacedModelIsSaidOnceInItalian()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(QDir().mkpath(inst.dataFile(QStringLiteral("ComponenteStampa/Report"))));
        write(inst.dataFile(QStringLiteral("ComponenteStampa/Report/DDT")), "non una cartella");
        static QStringList said;
        said.clear();
        const QtMessageHandler was = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            said << m;
        });
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        qInstallMessageHandler(was);
        const QString model = inst.dataFile(QStringLiteral("ComponenteStampa/Report/DDT/DDT.def"));
        const QStringList aboutIt = said.filter(model);
        QVERIFY2(aboutIt.size() == 1, qPrintable(said.join(QLatin1Char('\n'))));
        QVERIFY2(aboutIt.first().startsWith(QStringLiteral("Impossibile aggiornare il modello %1").arg(model)),
                 qPrintable(aboutIt.first()));
        QVERIFY2(said.filter(QStringLiteral("was not")).isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstDataFolder)
#include "tst_data_folder.moc"
