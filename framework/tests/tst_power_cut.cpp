// A power cut at any moment of the suite's commits: a program runs a day
// on the database (start, edit lock, save, beat, delete, end) recording
// what it asks of the disk; every image the disk could hold after a cut at
// any of its moments must open whole and hold every step told done.
#include "platform/testing/PowerCut.h"
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using plat::testing::checkPowerCuts;
using plat::testing::CommitRecorder;
using plat::testing::DiskRecording;
using plat::testing::PowerCutFindings;
using plat::testing::TestFolder;

namespace {

QString summary(const PowerCutFindings& found)
{
    return QStringLiteral("%1 commit, %2 momenti, %3 immagini%4\n%5")
        .arg(found.commits)
        .arg(found.cuts)
        .arg(found.images)
        .arg(found.exhaustive ? QString() : QStringLiteral(" (alcuni sottoinsiemi raggruppati)"))
        .arg(found.faults.mid(0, 8).join(QLatin1Char('\n')));
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error);
        sqlite3_free(error);
        QFAIL(qPrintable(text));
    }
}

} // namespace

class TstPowerCut : public QObject {
    Q_OBJECT
private slots:
    // The cuts themselves, on the engine alone: a commit with no syncs is
    // found torn, one whose journal's unlink is not synced is found lost
    // once told, and the engine's full syncs with the folder's survive.
    void findsWhatACutCosts_data()
    {
        QTest::addColumn<QByteArray>("synchronous");
        QTest::addColumn<bool>("survives");
        QTest::newRow("senza sync") << QByteArray("OFF") << false;
        QTest::newRow("sync pieni, cartella non sincronizzata") << QByteArray("FULL") << false;
        QTest::newRow("sync pieni e della cartella") << QByteArray("EXTRA") << true;
    }
    void findsWhatACutCosts()
    {
        QFETCH(QByteArray, synchronous);
        QFETCH(bool, survives);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tessaro.db"));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT UNIQUE, nota TEXT)");
            exec(db, "CREATE INDEX t_nota ON t (nota)");
            exec(db, "INSERT INTO t (nome, nota) VALUES ('a', 'prima'), ('b', 'seconda')");
            sqlite3_close(db);
        }
        DiskRecording recording;
        {
            CommitRecorder recorder(path);
            sqlite3* db = nullptr;
            recorder.step(QStringLiteral("salvataggio"));
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            exec(db, "PRAGMA synchronous=" + synchronous);
            exec(db, "INSERT OR REPLACE INTO t (nome, nota) VALUES ('c', 'terza')");
            recorder.step(QStringLiteral("dopo il salvataggio"));
            exec(db, "UPDATE t SET nota = 'cambiata' WHERE nome = 'a'");
            sqlite3_close(db);
            recorder.step(QStringLiteral("fine"));
            recording = recorder.recording();
        }
        const PowerCutFindings found = checkPowerCuts(recording);
        QCOMPARE(found.commits, 2);
        // A commit synced as it should be leaves few images to try: all.
        if (survives)
            QVERIFY(found.exhaustive);
        QVERIFY2(found.faults.isEmpty() == survives, qPrintable(summary(found)));
        if (synchronous == "FULL")
            QVERIFY2(found.faults.join(QLatin1Char('\n')).contains(QStringLiteral("perso quanto detto fatto da \"salvataggio\"")),
                     qPrintable(summary(found)));
        if (synchronous == "OFF")
            QVERIFY2(found.faults.join(QLatin1Char('\n')).contains(QStringLiteral("integrity_check")),
                     qPrintable(summary(found)));
    }

    // The suite's own day on the database: every image whole, every step
    // told done kept. extra: variables for the program (a case of its
    // environment).
    void survivesACutAtAnyMoment_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("minCommits");
        // Whether every image of every moment is tried (the small commits),
        // or the blocks of a long one are grouped.
        QTest::addColumn<bool>("exhaustive");
        QTest::newRow("una giornata") << QStringList{QStringLiteral("avvio"),       QStringLiteral("blocco"),
                                                     QStringLiteral("salvataggio"), QStringLiteral("battito"),
                                                     QStringLiteral("sblocco"),     QStringLiteral("eliminazione"),
                                                     QStringLiteral("chiusura")}
                                      << QStringList() << 4 << true;
        // The same day with the heartbeat's thread refused (the heart then
        // beats on the program's own thread), and with threads scarce.
        const QStringList day{QStringLiteral("avvio"),    QStringLiteral("blocco"),       QStringLiteral("salvataggio"),
                              QStringLiteral("battito"),  QStringLiteral("sblocco"),      QStringLiteral("eliminazione"),
                              QStringLiteral("chiusura")};
        const QString shim = QStringLiteral("LD_PRELOAD=" NOTHREADS_SHIM);
        QTest::newRow("una giornata, il battito senza thread")
            << day << QStringList{shim, QStringLiteral("BRONTESA_THREADS=name:Battito")} << 4 << true;
        QTest::newRow("una giornata, al più 3 thread")
            << day << QStringList{shim, QStringLiteral("BRONTESA_THREADS=limit:3")} << 4 << true;
        QTest::newRow("un salvataggio lungo")
            << QStringList{QStringLiteral("avvio"), QStringLiteral("molti"), QStringLiteral("battito"),
                           QStringLiteral("eliminazione")}
            << QStringList() << 2 << false;
    }
    void survivesACutAtAnyMoment()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, extra);
        QFETCH(int, minCommits);
        QFETCH(bool, exhaustive);
        TestFolder folder;
        const QString file = folder.file(QStringLiteral("giornata.rec"));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : extra) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            QString value = pair.section(QLatin1Char('='), 1);
            // A shim joins the ones the run already preloads (a slow disk).
            if (name == QLatin1String("LD_PRELOAD") && env.contains(name))
                value += QLatin1Char(':') + env.value(name);
            env.insert(name, value);
        }
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(POWER_CUT_SCENARIO), QStringList{file} + steps);
        QVERIFY(program.waitForFinished(-1));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 program.readAllStandardError().constData());
        DiskRecording recording;
        QVERIFY(recording.load(file));
        const PowerCutFindings found = checkPowerCuts(recording);
        qInfo().noquote() << summary(found);
        QVERIFY2(found.commits >= minCommits, qPrintable(summary(found)));
        QVERIFY2(found.faults.isEmpty(), qPrintable(summary(found)));
        if (exhaustive)
            QVERIFY2(found.exhaustive, qPrintable(summary(found)));
    }

    // The restore's day: the replaced database copied aside and named,
    // then the copy put back. In every image a cut can leave, the database
    // is whole (the old one or the restored one) and the old one is whole
    // under a name no run removes whenever the database is not it. bigger:
    // the copy has more pages than the database (the put-back grows the
    // file) or fewer (it cuts it short).
    void restoreKeepsBothDatabasesThroughACut_data()
    {
        QTest::addColumn<bool>("biggerCopy");
        QTest::newRow("copia più piccola del database") << false;
        QTest::newRow("copia più grande del database") << true;
    }
    void restoreKeepsBothDatabasesThroughACut()
    {
        QFETCH(bool, biggerCopy);
        TestFolder folder;
        QTemporaryDir copies;
        const QString database = folder.mainDatabase();
        const QString copy = copies.filePath(QStringLiteral("copia.db"));
        const auto rows = [&](int from, int count) {
            folder.sql(QStringLiteral("with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
                                      "insert into clienti (Codice, Cognome, note) "
                                      "select printf('CL%05d', i), 'Cliente ' || i, hex(randomblob(300)) from n")
                           .arg(from)
                           .arg(from + count - 1));
        };
        const auto tool = [](const QStringList& args, const QProcessEnvironment& env) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(DATI_TOOL), args);
            p.waitForFinished(-1);
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                       ? QString()
                       : QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        };
        const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
        rows(1, biggerCopy ? 60 : 5);
        QString failed = tool({QStringLiteral("backup"), copy, QStringLiteral("--database"), database}, plain);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        if (biggerCopy)
            folder.sql(QStringLiteral("delete from clienti where Codice > 'CL00010'"));
        else
            rows(6, 60);
        folder.sql(QStringLiteral("VACUUM"));

        const QString file = copies.filePath(QStringLiteral("ripristino.rec"));
        QProcessEnvironment env = plain;
        const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
        env.insert(QStringLiteral("LD_PRELOAD"),
                   QStringLiteral(DISK_RECORDING) + (preload.isEmpty() ? QString() : QLatin1Char(':') + preload));
        env.insert(QStringLiteral("BRONTESA_REGISTRAZIONE"), file);
        env.insert(QStringLiteral("BRONTESA_REGISTRAZIONE_DB"), database);
        failed = tool({QStringLiteral("restore"), copy, QStringLiteral("--database"), database}, env);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        DiskRecording recording;
        QVERIFY(recording.load(file));
        const PowerCutFindings found =
            checkPowerCuts(recording, 1 << 12, QRegularExpression(QStringLiteral("^tessaro-sostituito-.*\\.db$")));
        qInfo().noquote() << summary(found);
        QVERIFY2(found.commits >= 1, qPrintable(summary(found)));
        QVERIFY2(found.faults.isEmpty(), qPrintable(summary(found)));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("tessaro-sostituito-*.db")}, QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TstPowerCut)
#include "tst_power_cut.moc"
