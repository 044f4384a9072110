// An installed program keeps the laboratory's data apart from its own
// files: the database, ConnStr.INI and the edited templates in the data
// folder its install names, the scratch files of prints in each user's
// own folder, what an older install kept in the program folder taken
// over. In the build tree the program folder stays the data folder.
#include "base/documents/ReportData.h"
#include "framework/Application.h"
#include "framework/DataAccess.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "previewer/ReportData.h"
#include "previewer/Startup.h"

#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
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
    }
    QString dataFile(const QString& relative) const { return QDir(data).filePath(relative); }
    QString cacheOf(const QString& user) const { return folder.file(QStringLiteral("users/") + user + "/cache"); }
};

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
        QVERIFY(QFile::copy(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")),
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

        const QStringList taken = plat::takeOverProgramFolderData();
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
        QVERIFY(plat::takeOverProgramFolderData().isEmpty());
    }

    // The same taken over by the first start alone, without the command.
    void firstStartTakesOverTheDatabase()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(QFile::copy(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), inst.folder.mainDatabase()));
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
        QVERIFY(QFile::copy(inst.folder.file(QStringLiteral("Iniziali/tessaro.db")), inst.folder.mainDatabase()));
        QVERIFY(QFile::setPermissions(inst.folder.mainDatabase(), QFile::WriteOwner));
        if (QFileInfo(inst.folder.mainDatabase()).isReadable()) {
            QFile::setPermissions(inst.folder.mainDatabase(), QFile::ReadOwner | QFile::WriteOwner);
            QSKIP("this user reads every file");
        }
        QVERIFY(QDir().mkpath(inst.data));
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

    // A data folder shared by a group (set-group-ID): what the suite makes
    // there the group can write, whoever made it.
    void groupSharedFolderGetsGroupWritableFiles()
    {
        Installed inst;
        Env cache("XDG_CACHE_HOME", inst.cacheOf(QStringLiteral("anna")));
        QVERIFY(QDir().mkpath(inst.data));
        QCOMPARE(::chmod(QFile::encodeName(inst.data).constData(), 02770), 0);
        if (!(modeOf(inst.data) & S_ISGID))
            QSKIP("the file system keeps no set-group-ID bit here");
        const mode_t before = ::umask(022);
        plat::shareWithDataFolderGroup();
        const mode_t shared = ::umask(before);
        QCOMPARE(int(shared & 077), 002);
        ::umask(022);
        QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
        QCOMPARE(int(modeOf(inst.dataFile(QStringLiteral("tessaro.db"))) & 0060), 0060);
        ::umask(before);
        // Outside such a folder the mask stays as it was.
        QCOMPARE(::chmod(QFile::encodeName(inst.data).constData(), 0755), 0);
        ::umask(022);
        plat::shareWithDataFolderGroup();
        QCOMPARE(int(::umask(before)), 022);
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
        QVERIFY(QFile::setPermissions(inst.data, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(inst.data).isWritable()) {
            QFile::setPermissions(inst.data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes every folder");
        }
        said = Datovia::DataAccess::startupCheck();
        QFile::setPermissions(inst.data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(said.startsWith(QStringLiteral("La cartella dei dati %1 non si può scrivere").arg(inst.data)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("permessi di scrittura")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("condividi GRUPPO")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(inst.dataFile(QStringLiteral("tessaro.db"))));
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
        QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(cache).isWritable()) {
            QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes every folder");
        }
        const QString said = BRT2Base::writeReportRows(QStringLiteral("Fattura"), {}, {});
        QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(said.startsWith(QStringLiteral("La cartella %1 non si può scrivere").arg(cache)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("permessi di scrittura")), qPrintable(said));
    }

    // A database file the user may read but not write: its message names
    // the file and the permission, not only "cannot open".
    void unwritableFileIsNamed()
    {
        TestFolder folder;
        QVERIFY(QFile::setPermissions(folder.mainDatabase(), QFile::ReadOwner));
        if (QFileInfo(folder.mainDatabase()).isWritable()) {
            QFile::setPermissions(folder.mainDatabase(), QFile::ReadOwner | QFile::WriteOwner);
            QSKIP("this user writes every file");
        }
        const QString said = Datovia::DataAccess::errorText(8 /* SQLITE_READONLY */, {}, folder.mainDatabase());
        QFile::setPermissions(folder.mainDatabase(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(said.startsWith(QStringLiteral("Il file %1 non si può scrivere").arg(folder.mainDatabase())),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("permessi di lettura e scrittura sul file")), qPrintable(said));
    }
};

QTEST_MAIN(TstDataFolder)
#include "tst_data_folder.moc"
