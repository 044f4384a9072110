// What the user is told names what happened and what to do, where the
// cause is easy to name wrongly: the backup's copy holding the database
// (not another workstation), the share's folder moved by the administrator
// or swapped for a member's link (the folder, one name for it, never an
// install fault nor a file beside it), a link the program does not follow
// (named, with why).
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"
#include "platform/work/LongWork.h"
#include "ToolRuns.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolruns;

namespace {

// Only a guard against a hang: every run here ends by itself.
constexpr int kHangGuardSeconds = 120;

void make(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A save through the program's own connection: empty, or what the user
// was told (thrown, and in message boxes).
QString save(const QString& row)
{
    plat::testing::MsgBoxRecorder boxes;
    QString told;
    try {
        Datovia::DataAccess data;
        data.Connect();
        data.Execute(QStringLiteral("INSERT INTO Prova (Riga) VALUES ('%1')").arg(row), false);
        data.Disconnect();
    } catch (const plat::RuntimeError& e) {
        told = e.description() + QLatin1Char('\n');
    }
    Datovia::DataAccess::closeIdleConnections();
    return told + boxes.prompts().join(QLatin1Char('\n'));
}

// The rows saved in database, as anyone reads them.
QString rowsIn(const QString& database)
{
    sqlite3* db = nullptr;
    QString rows;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT group_concat(Riga) FROM (SELECT Riga FROM Prova ORDER BY Riga)", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// A laboratory whose database is in the group's shared folder (2770, as an
// administrator shares it), "<share>/lab", named by ConnStr.INI through
// the name given (the folder itself, or an administrator's link to it).
struct SharedLab : Lab {
    QTemporaryDir nas;
    const QString share = nas.filePath(QStringLiteral("lab"));
    const QString database = share + QStringLiteral("/tessaro.db");

    SharedLab()
    {
        folder.sql(QStringLiteral("CREATE TABLE Prova (Riga TEXT)"));
        QCOMPARE(::chmod(QFile::encodeName(nas.path()).constData(), 02770), 0);
        QVERIFY(QDir().mkpath(share));
        QCOMPARE(::chmod(QFile::encodeName(share).constData(), 02770), 0);
        QVERIFY(QFile::rename(folder.mainDatabase(), database));
        nameInConnStr(database);
    }
    // A member renames the folder and puts a link to target in its place.
    void swapFor(const QString& target) const
    {
        QVERIFY(QFile::rename(share, share + QStringLiteral(".vero")));
        QVERIFY(QFile::link(target, share));
    }
};

// A save while a step of the backup's copy holds the database: check is
// given what it was told (the bar of its wait, then any box). member: the
// backup is root's (this process's, as from cron), the save a member's of
// the group (an unprivileged user, where this process is root).
void saveDuringACopysStep(bool member, const std::function<void(const QString&)>& check)
{
    plat::testing::TestFolder folder;
    folder.sql(QStringLiteral("CREATE TABLE Prova (Riga TEXT)"));
    QTemporaryDir out, gate;
    const QString go = gate.filePath(QStringLiteral("via"));
    QProcess backup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRONTESA_DATI_PAUSA_PASSO"), go);
    backup.setProcessEnvironment(env);
    backup.setProcessChannelMode(QProcess::MergedChannels);
    backup.start(toolProgram(), {QStringLiteral("backup"), out.filePath(QStringLiteral("copia.db"))});
    const QString holding = QStringLiteral("In pausa nel passo, tenendo il database.");
    QString said;
    while (!said.contains(holding) && backup.state() != QProcess::NotRunning) {
        backup.waitForReadyRead(50);
        said += QString::fromUtf8(backup.readAll());
    }
    QVERIFY2(said.contains(holding), qPrintable(said));
    const auto saving = [&] {
        plat::testing::MsgBoxRecorder boxes;
        const Datovia::QuietHeartbeat quiet;
        const auto timing = plat::setLongWorkTiming(0, 10);
        Datovia::DataAccess screen;
        screen.Connect();
        // The save waits for the step; once its bar says why, the step ends.
        QStringList bars;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (const plat::LongWork* work = plat::LongWork::current()) {
                if (!bars.contains(work->text()))
                    bars << work->text();
                make(go);
            }
        });
        watch.start(10);
        const bool saved = screen.Execute(QStringLiteral("INSERT INTO Prova (Riga) VALUES ('durante')"), false);
        watch.stop();
        make(go);
        screen.Disconnect();
        Datovia::DataAccess::closeIdleConnections();
        plat::setLongWorkTiming(timing.first, timing.second);
        if (!saved)
            bars << QStringLiteral("(non salvato)");
        if (bars.isEmpty())
            bars << QStringLiteral("(nessuna attesa)");
        check((bars + boxes.prompts()).join(QLatin1Char('\n')));
    };
    if (member)
        plat::testing::asUnprivileged({folder.path(), gate.path()}, saving);
    else
        saving();
    make(go);
    backup.waitForFinished(kHangGuardSeconds * 1000);
}

} // namespace

class TstToldCauses : public QObject {
    Q_OBJECT
private slots:
    void init() { Datovia::DataAccess::closeIdleConnections(); }
    void cleanup() { Datovia::DataAccess::closeIdleConnections(); }

    // Each message names what happened and what to do; none says what did
    // not happen. Places in the texts: "<cartella>" the share's folder as
    // ConnStr.INI names it, "<vera>" the same folder by its own path
    // (through the administrator's link), "<altrove>" where a member's
    // link leads.
    void eachMessageNamesItsCause_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");
        QTest::newRow("a save while a step of the backup's copy holds the database")
            << "copy step" << QStringList{"Copia di sicurezza del database in corso", "si prosegue appena"}
            << QStringList{"l'altra postazione", "(non salvato)", "(nessuna attesa)"};
        QTest::newRow("a member's save while a step of root's backup holds the database")
            << "copy step, member" << QStringList{"Copia di sicurezza del database in corso", "si prosegue appena"}
            << QStringList{"l'altra postazione", "(non salvato)", "(nessuna attesa)"};
        QTest::newRow("the share moved on purpose under an open workstation")
            << "moved"
            << QStringList{"<cartella>", "rinominata o spostata", "chiudere il programma e avviarlo di nuovo",
                           "riprende a usarla senza essere riavviato"}
            << QStringList{"<vera>", "Rimettere al suo posto la cartella vera"};
        QTest::newRow("the share moved on purpose under a screen's open connection")
            << "moved, connected"
            << QStringList{"<cartella>", "rinominata o spostata", "chiudere il programma e avviarlo di nuovo"}
            << QStringList{"<vera>", "Rimettere al suo posto la cartella vera"};
        QTest::newRow("the share moved on purpose under the open program, a screen opened")
            << "moved, screen"
            << QStringList{"<cartella>", "rinominata o spostata", "chiudere il programma e avviarlo di nuovo"}
            << QStringList{"<vera>", "Rimettere al suo posto la cartella vera"};
        QTest::newRow("the share moved on purpose, the program started again")
            << "moved, started again" << QStringList{"pronto"} << QStringList{"non è più quella", "<cartella>"};
        QTest::newRow("the share moved on purpose, the old folder put back")
            << "moved, put back" << QStringList{"saved 1,2,3"} << QStringList{"non è più quella"};
        QTest::newRow("a member's link in place of the share, a tool run")
            << "swapped, tool" << QStringList{"<cartella>", "collegamento", "Eliminarlo"}
            << QStringList{".ripristino", ".postazioni"};
        QTest::newRow("a member's link in place of the share, the program's start")
            << "swapped, start" << QStringList{"<cartella>", "collegamento", "Eliminarlo"}
            << QStringList{".ripristino", ".postazioni"};
        QTest::newRow("a member's link in place of the share, opening Fatture")
            << "swapped, Fatture" << QStringList{"<cartella>", "non è stato aperto"}
            << QStringList{"reinstallare", "installazione"};
        QTest::newRow("a member's backup through a link to root's folder")
            << "link to root's folder, member"
            << QStringList{"<cartella>", "collegamento", "anche altri utenti possono scrivere", "Eliminarlo"}
            << QStringList{"<altrove>", "permessi"};
        QTest::newRow("root's backup through the same link")
            << "link to root's folder, root"
            << QStringList{"<cartella>", "collegamento", "anche altri utenti possono scrivere", "Eliminarlo"}
            << QStringList{"<altrove>"};
    }
    void eachMessageNamesItsCause()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);
        QString told, folder, real, elsewhere;
        const auto check = [&] {
            const auto placed = [&](QString text) {
                return text.replace(QStringLiteral("<cartella>"), folder)
                    .replace(QStringLiteral("<vera>"), real)
                    .replace(QStringLiteral("<altrove>"), elsewhere);
            };
            for (const QString& s : said)
                QVERIFY2(told.contains(placed(s)), qPrintable(placed(s) + QStringLiteral(" non detto in: ") + told));
            for (const QString& s : notSaid)
                if (!placed(s).isEmpty())
                    QVERIFY2(!told.contains(placed(s)),
                             qPrintable(placed(s) + QStringLiteral(" detto a torto in: ") + told));
        };
        if (situation.startsWith(QLatin1String("copy step"))) {
            saveDuringACopysStep(situation.endsWith(QLatin1String("member")), [&](const QString& text) {
                told = text;
                check();
            });
            return;
        }
        if (situation.startsWith(QLatin1String("moved"))) {
            // The share reached through the administrator's link, in a
            // folder only the administrator writes, as the README sets it.
            SharedLab lab;
            QTemporaryDir srv;
            QCOMPARE(::chmod(QFile::encodeName(srv.path()).constData(), 0755), 0);
            folder = srv.filePath(QStringLiteral("lab"));
            real = lab.share;
            QVERIFY(QFile::link(lab.share, folder));
            nameInConnStr(folder + QStringLiteral("/tessaro.db"));
            QCOMPARE(Datovia::DataAccess::startupCheck(), QString());
            QCOMPARE(save(QStringLiteral("1")), QString());
            // Kept connected meanwhile, as a screen keeps it.
            Datovia::DataAccess window;
            window.Connect();
            std::unique_ptr<DrivenHost> host;
            if (situation == QLatin1String("moved, screen")) {
                host = std::make_unique<DrivenHost>(kHangGuardSeconds);
                QVERIFY2(host->answered(QStringLiteral("pronto")), qPrintable(host->shown));
            }
            // The administrator moves the share: the folder renamed, a new
            // one with the database in its place.
            const QString old = lab.share + QStringLiteral(".vecchia");
            QVERIFY(QFile::rename(lab.share, old));
            QVERIFY(QDir().mkpath(lab.share));
            QVERIFY(plat::testing::copyFile(old + QStringLiteral("/tessaro.db"), lab.database));
            if (situation == QLatin1String("moved")) {
                told = save(QStringLiteral("2"));
            } else if (situation == QLatin1String("moved, connected")) {
                plat::testing::MsgBoxRecorder boxes;
                try {
                    window.Execute(QStringLiteral("INSERT INTO Prova (Riga) VALUES ('2')"), false);
                } catch (const plat::RuntimeError& e) {
                    told = e.description() + QLatin1Char('\n');
                }
                told += boxes.prompts().join(QLatin1Char('\n'));
            } else if (host) {
                told = host->told(QStringLiteral("apri BRT2Base.Clienti"));
                QVERIFY(host->finish());
            } else if (situation == QLatin1String("moved, started again")) {
                told = hostStart(kHangGuardSeconds);
                QCOMPARE(save(QStringLiteral("2")).contains(QStringLiteral("non è più quella")), true);
            } else {
                QVERIFY(!save(QStringLiteral("2")).isEmpty());
                QVERIFY(QDir(lab.share).removeRecursively());
                QVERIFY(QFile::rename(old, lab.share));
                told = save(QStringLiteral("2"));
                told += save(QStringLiteral("3"));
                told += QStringLiteral("saved ") + rowsIn(lab.database);
            }
            check();
            return;
        }
        if (situation.startsWith(QLatin1String("swapped"))) {
            SharedLab lab;
            folder = lab.share;
            // The member's folder, with a database the engine would gladly
            // use.
            const QString theirs = lab.elsewhere.filePath(QStringLiteral("altra"));
            QVERIFY(QDir().mkpath(theirs));
            QVERIFY(plat::testing::copyFile(lab.copy, theirs + QStringLiteral("/tessaro.db")));
            if (situation == QLatin1String("swapped, tool")) {
                lab.swapFor(theirs);
                const Run r = tool({QStringLiteral("backup"), lab.outputs.filePath(QStringLiteral("nuova.db"))},
                                   lab.outputs.path(), kHangGuardSeconds);
                QCOMPARE(r.exit, 1);
                told = r.out + r.err;
            } else if (situation == QLatin1String("swapped, start")) {
                lab.swapFor(theirs);
                told = hostStart(kHangGuardSeconds);
            } else {
                DrivenHost host(kHangGuardSeconds);
                QVERIFY2(host.answered(QStringLiteral("pronto")), qPrintable(host.shown));
                lab.swapFor(theirs);
                told = host.told(QStringLiteral("apri BRT2Base.Fatture"));
                QVERIFY(host.finish());
            }
            check();
            return;
        }
        // A member's link in place of the share, leading to a folder of
        // root's that no one else may enter.
        SharedLab lab;
        folder = lab.share;
        QTemporaryDir rootsOwn;
        QCOMPARE(::chmod(QFile::encodeName(rootsOwn.path()).constData(), 0700), 0);
        elsewhere = rootsOwn.path();
        QVERIFY(plat::testing::copyFile(lab.copy, rootsOwn.filePath(QStringLiteral("tessaro.db"))));
        lab.swapFor(elsewhere);
        const auto backup = [&] {
            const Run r = tool({QStringLiteral("backup"), lab.outputs.filePath(QStringLiteral("nuova.db"))},
                               lab.outputs.path(), kHangGuardSeconds);
            QCOMPARE(r.exit, 1);
            told = r.out + r.err;
            check();
        };
        if (situation == QLatin1String("link to root's folder, member"))
            plat::testing::asUnprivileged({lab.folder.path(), lab.nas.path(), lab.outputs.path()}, backup,
                                          {toolProgram()});
        else
            backup();
    }
};

QTEST_MAIN(TstToldCauses)
#include "tst_told_causes.moc"
