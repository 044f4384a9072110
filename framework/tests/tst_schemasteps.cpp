// The user's database is kept across new versions: a file made by an older
// build is brought up to the current schema in place, and the program
// folder's database (and print templates) are made from the delivered ones
// only when it has none.
#include "framework/access/DataAccess.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Datovia;
using plat::testing::TestFolder;

namespace {

// A plain file database for the steps alone.
struct Db {
    explicit Db(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Db() { sqlite3_close(db); }
    QString one(const char* sql) const
    {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

const schema::Step kSteps[] = {
    {1, "CREATE TABLE uno (a TEXT)"},
    {2, "CREATE TABLE due (a TEXT); INSERT INTO uno VALUES ('due')"},
    {3, "ALTER TABLE uno ADD COLUMN b TEXT; UPDATE uno SET b = 'tre'"},
};

} // namespace

class TstSchemaSteps : public QObject {
    Q_OBJECT
private slots:
    void stepsRunFromTheFilesVersion_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("new file") << 0;
        QTest::newRow("at 1") << 1;
        QTest::newRow("at 2") << 2;
        QTest::newRow("current") << 3;
        QTest::newRow("newer") << 9;
    }
    // Each step runs once: a step run again on a file it already brought
    // up fails (step 1) or doubles its row (step 2).
    void stepsRunFromTheFilesVersion()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        Db f(dir.filePath(QStringLiteral("f.db")));
        // The file as a build of that version left it.
        QCOMPARE(schema::upgradeSchema(f.db, std::span(kSteps).first(std::min<size_t>(from, 3))), SQLITE_OK);
        if (from > 3)
            sqlite3_exec(f.db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
        QCOMPARE(schema::schemaVersion(f.db), from);
        QCOMPARE(schema::upgradeSchema(f.db, kSteps), SQLITE_OK);
        QCOMPARE(schema::schemaVersion(f.db), qMax(from, 3));
        QCOMPARE(f.one("SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema ORDER BY name)"),
                 QStringLiteral("due,uno"));
        QCOMPARE(f.one("SELECT group_concat(coalesce(a, '') || ':' || coalesce(b, '')) FROM uno"),
                 QStringLiteral("due:tre"));
    }

    void failedStepLeavesTheVersionBefore()
    {
        QTemporaryDir dir;
        Db f(dir.filePath(QStringLiteral("f.db")));
        const schema::Step steps[] = {
            {1, "CREATE TABLE uno (a TEXT); INSERT INTO uno VALUES ('dato')"},
            {2, "CREATE TABLE due (a TEXT); INSERT INTO manca VALUES (1)"},
            {3, "CREATE TABLE tre (a TEXT)"},
        };
        QVERIFY(schema::upgradeSchema(f.db, steps) != SQLITE_OK);
        QCOMPARE(schema::schemaVersion(f.db), 1);
        QCOMPARE(f.one("SELECT group_concat(name) FROM sqlite_schema"), QStringLiteral("uno"));
        QCOMPARE(f.one("SELECT a FROM uno"), QStringLiteral("dato"));
        // Nothing is left open: the file takes the next write.
        QCOMPARE(sqlite3_get_autocommit(f.db), 1);
        QCOMPARE(sqlite3_exec(f.db, "INSERT INTO uno VALUES ('dopo')", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void deliveredDatabasesAreAtTheLastVersion()
    {
        const auto steps = schema::upgradeSteps();
        QVERIFY(!steps.empty());
        for (const auto start : {TestFolder::Start::Empty, TestFolder::Start::Delivered}) {
            TestFolder folder(start);
            QCOMPARE(folder.sql(QStringLiteral("PRAGMA user_version")).toInt(), steps.back().version);
        }
    }

    void olderFileIsUpgradedOnConnectWithItsRows()
    {
        TestFolder folder(TestFolder::Start::Delivered);
        folder.sql(QStringLiteral("PRAGMA user_version = 0;"
                                  "INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi');"));
        DataAccess da;
        da.Connect();
        QCOMPARE(folder.sql(QStringLiteral("PRAGMA user_version")).toInt(), schema::upgradeSteps().back().version);
        QCOMPARE(folder.sql(QStringLiteral("SELECT Cognome FROM Clienti WHERE Codice = 'CL00001'")),
                 QStringLiteral("Rossi"));
        da.Disconnect();
    }

    // The host's first start makes the program folder's database from the
    // delivered one; a later start finds the user's and keeps it.
    void programFolderDatabaseIsMadeOnceAndKept()
    {
        TestFolder folder(TestFolder::Start::Delivered);
        QDir(folder.path()).mkpath(QStringLiteral("Iniziali/ComponenteStampa"));
        for (const char* name : {"tessaro.db", "tmp.db", "ComponenteStampa/RPTDATA.db"}) {
            const QString file = folder.file(QString::fromLatin1(name));
            QVERIFY(QFile::rename(file, folder.file(QStringLiteral("Iniziali/") + QString::fromLatin1(name))));
        }
        QCOMPARE(DataAccess::startupCheck(), QString());
        QVERIFY(QFile::exists(folder.mainDatabase()));
        folder.sql(QStringLiteral("INSERT INTO Clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi')"));
        QCOMPARE(DataAccess::startupCheck(), QString());
        QCOMPARE(plat::workingDatabase(QStringLiteral("tessaro.db")), folder.mainDatabase());
        QCOMPARE(folder.sql(QStringLiteral("SELECT Cognome FROM Clienti WHERE Codice = 'CL00001'")),
                 QStringLiteral("Rossi"));
        // The scratch and report data files too, each where it belongs.
        for (const char* name : {"tmp.db", "ComponenteStampa/RPTDATA.db"}) {
            const QString file = plat::workingDatabase(QString::fromLatin1(name));
            QCOMPARE(file, folder.file(QString::fromLatin1(name)));
            QVERIFY(QFile::exists(file));
        }
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.placing")}, QDir::Files), QStringList());
    }

    // The print templates alike: a delivered one the folder lacks is put
    // in place, one the user edited is kept.
    void editedTemplatesAreKept()
    {
        TestFolder folder;
        const auto write = [&](const QString& relative, const QByteArray& text) {
            QDir().mkpath(QFileInfo(folder.file(relative)).path());
            QFile f(folder.file(relative));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        const auto read = [&](const QString& relative) {
            QFile f(folder.file(relative));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        write(QStringLiteral("Iniziali/ComponenteStampa/Report/Fattura/Fattura.tvr"), "consegnato");
        write(QStringLiteral("Iniziali/ComponenteStampa/Report/DDT/DDT.tvr"), "consegnato");
        write(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr"), "modificato");
        plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
        QCOMPARE(read(QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr")), QByteArray("modificato"));
        QCOMPARE(read(QStringLiteral("ComponenteStampa/Report/DDT/DDT.tvr")), QByteArray("consegnato"));
    }
};

QTEST_MAIN(TstSchemaSteps)
#include "tst_schemasteps.moc"
