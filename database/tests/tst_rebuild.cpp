// A rebuild never replaces the user's database: the databases' part of the
// build, run over a copy of database/, makes the delivered databases again
// after a changed seed file and leaves the program folder's own as the
// user left them.
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

QString query(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        while (tail && *tail) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK || !st)
                break;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (out.isNull())
                    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return out;
}

// Runs cmake with the arguments; its output, or a failure with it.
QString cmake(const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(CMAKE_COMMAND), arguments);
    // However long the build takes (a disk whose syncs are slow): the
    // test's own time limit bounds it.
    const bool ended = p.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(p.readAll());
    const bool built = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!built)
        qWarning().noquote() << out;
    return built ? out : QString();
}

} // namespace

class TstRebuild : public QObject {
    Q_OBJECT
private slots:
    // A copy a killed build or start left while placing a database is
    // removed by the next build; one of a program still placing stays.
    void placingLeftByAKillIsRemoved()
    {
        QTemporaryDir from, to;
        const auto write = [](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString target = to.filePath(QStringLiteral("tessaro.db"));
        const QString dead = target + QStringLiteral(".%1.placing").arg(endedPid);
        const QString alive = target + QStringLiteral(".%1.placing").arg(QCoreApplication::applicationPid());
        write(from.filePath(QStringLiteral("tessaro.db")), "delivered");
        write(target, "the user's");
        for (const QString& left : {target + QStringLiteral(".placing"), dead, alive})
            write(left, "half");
        cmake({QStringLiteral("-DFROM=") + from.path(), QStringLiteral("-DTO=") + to.path(),
               QStringLiteral("-DFILES=tessaro.db"), QStringLiteral("-P"), QStringLiteral(SOURCE_DIR "/database/place.cmake")});
        QCOMPARE(QDir(to.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("tessaro.db"), QFileInfo(alive).fileName()}));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the user's"));
    }

    void rebuildKeepsTheUsersDatabase()
    {
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("database"));
        const QString build = work.filePath(QStringLiteral("build"));
        plat::testing::copyFolder(QStringLiteral(SOURCE_DIR "/database"), source);
        QStringList configure{QStringLiteral("-S"), QStringLiteral(SOURCE_DIR "/database/tests/rebuild"),
                              QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral(GENERATOR),
                              QStringLiteral("-DDATABASE_SOURCE=") + source,
                              QStringLiteral("-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM),
                              QStringLiteral("-DCMAKE_CXX_COMPILER=" CXX_COMPILER)};
        if (qstrlen(LAUNCHER))
            configure << QStringLiteral("-DCMAKE_CXX_COMPILER_LAUNCHER=" LAUNCHER);
        QVERIFY(!cmake(configure).isNull());
        QVERIFY(!cmake({QStringLiteral("--build"), build}).isNull());

        const QString program = QDir(build).filePath(QStringLiteral("program"));
        const QString mine = QDir(program).filePath(QStringLiteral("tessaro.db"));
        const QString delivered = QDir(program).filePath(QStringLiteral("Iniziali/tessaro.db"));
        QCOMPARE(query(mine, QStringLiteral("SELECT Nome FROM Nazioni ORDER BY ID LIMIT 1")),
                 QStringLiteral("Italia"));

        // A day's work: a customer, a renamed nation, a scratch table.
        query(mine, QStringLiteral("INSERT INTO clienti (Codice, Cognome) VALUES ('CL00001', 'Rossi');"
                                   "UPDATE Nazioni SET Nome = 'Repubblica Italiana' WHERE Nome = 'Italia';"));
        const QString scratch = QDir(program).filePath(QStringLiteral("tmp.db"));
        query(scratch, QStringLiteral("CREATE TABLE Tmp (Campo1 TEXT); INSERT INTO Tmp VALUES ('stampa');"));
        QFile::remove(QDir(program).filePath(QStringLiteral("ComponenteStampa/RPTDATA.db")));

        // A new version's seed file, then the databases built again.
        QFile seed(QDir(source).filePath(QStringLiteral("seed/010-lookup.sql")));
        QVERIFY(seed.open(QIODevice::Append));
        seed.write("\nINSERT INTO Nazioni (Codice, Nome) VALUES ('XX', 'Nuova nazione');\n");
        seed.close();
        const QString rebuilt = cmake({QStringLiteral("--build"), build, QStringLiteral("--target"),
                                       QStringLiteral("databases")});
        QVERIFY(!rebuilt.isNull());
        QVERIFY2(rebuilt.contains(QLatin1String("Making")), qPrintable(rebuilt));
        // The user's database is as they left it ...
        QCOMPARE(query(mine, QStringLiteral("SELECT Cognome FROM clienti WHERE Codice = 'CL00001'")),
                 QStringLiteral("Rossi"));
        QCOMPARE(query(mine, QStringLiteral("SELECT Nome FROM Nazioni ORDER BY ID LIMIT 1")),
                 QStringLiteral("Repubblica Italiana"));
        QCOMPARE(query(mine, QStringLiteral("SELECT count(*) FROM Nazioni WHERE Codice = 'XX'")),
                 QStringLiteral("0"));
        QCOMPARE(query(scratch, QStringLiteral("SELECT Campo1 FROM Tmp")), QStringLiteral("stampa"));

        // ... and the delivered one is the new one.
        QVERIFY2(rebuilt.contains(QLatin1String("Iniziali/tessaro.db")), qPrintable(rebuilt));
        QCOMPARE(query(delivered, QStringLiteral("SELECT count(*) FROM Nazioni WHERE Codice = 'XX'")),
                 QStringLiteral("1"));
        QCOMPARE(query(delivered, QStringLiteral("SELECT count(*) FROM clienti")), QStringLiteral("0"));
        // A database deleted from the program folder comes back as delivered.
        QCOMPARE(query(QDir(program).filePath(QStringLiteral("ComponenteStampa/RPTDATA.db")),
                       QStringLiteral("PRAGMA user_version")),
                 QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstRebuild)
#include "tst_rebuild.moc"
