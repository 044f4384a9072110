// What a write reports: rows changed, a record gone, a busy, full or
// read-only database, a transaction that cannot begin or commit.
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/Texts.h"
#include "platform/work/DiskWait.h"
#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <sqlite3.h>
#include <cstdio>
#include <functional>

using namespace Datovia;
using plat::testing::DatabaseHolder;
using plat::testing::MsgBoxRecorder;
using plat::testing::TestFolder;

namespace {
const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
const QString kMoved = QStringLiteral("Il file del database è stato sostituito o spostato mentre il programma lo "
                                      "usava: chiudere il programma e riaprirlo.");
}

class TstOutcomes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        DataAccess::setBusyTimeout(50);
        // No timed beat of the program's own meets a statement here: the
        // short wait would take it for another workstation's.
        DataAccess::setHeartbeatInterval(24 * 3600 * 1000);
    }

    // A slow disk: while a commit's sync lasts the window's events go on,
    // and a call posted before it (a list's look at its rows) reads on
    // another connection of the same program, in a program whose toolkit
    // makes no action per event. The read is kept out by that commit and
    // fails at once; nobody is told another workstation holds the
    // database, and the commit is stored.
    void aReadLetThroughASlowCommitIsNoOtherWorkstation()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG); INSERT INTO t VALUES (1);"));
        MsgBoxRecorder boxes;
        DataAccess writer, reader;
        writer.Connect();
        reader.Connect();
        plat::testing::HeldWork sync;
        plat::setDiskSyncSeam([&sync] { sync.hold(); });
        bool readAlongside = false;
        QTimer::singleShot(0, this, [&] {
            readAlongside = sync.waiting();
            plat::guard([&] { reader.Execute(QStringLiteral("select count(*) from t"), true); });
            sync.go();
        });
        const bool written = writer.Execute(QStringLiteral("insert into t values (2)"), false);
        plat::setDiskSyncSeam({});
        QVERIFY(written);
        QVERIFY(readAlongside);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.prompts().join(u'|')));
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("1,2"));
    }

    // A save told stored is on the disk through a power cut: its commit
    // ends by syncing the journal's folder after the journal is deleted
    // (one sync more than the engine's default makes), and that sync, like
    // the others, runs off the window's thread. Rows: a first write and one
    // that grows the file, in the program's own commit and an action's.
    void aSaveToldStoredIsSyncedWithItsFolder_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a row changed") << QStringLiteral("update t set a = a + 1") << false;
        QTest::newRow("many rows added, in an action's transaction")
            << QStringLiteral("insert into t select a + 10 from t, (select 1 union select 2 union select 3), "
                              "(select 1 union select 2 union select 3)")
            << true;
    }
    void aSaveToldStoredIsSyncedWithItsFolder()
    {
        QFETCH(QString, statement);
        QFETCH(bool, inTransaction);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG); INSERT INTO t VALUES (1),(2);"));
        struct Syncs {
            int count = 0;
            int onWindow = 0;
        };
        const auto counted = [](Syncs& syncs, const std::function<void()>& write) {
            plat::setDiskSyncSeam([&syncs] {
                ++syncs.count;
                syncs.onWindow += QThread::currentThread() == qApp->thread() ? 1 : 0;
            });
            write();
            plat::setDiskSyncSeam({});
        };
        // The engine's default, on a connection of its own through the
        // same VFS.
        Syncs engine;
        sqlite3* bare = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(folder.mainDatabase()).constData(), &bare, SQLITE_OPEN_READWRITE,
                                 plat::diskWaitVfs()),
                 SQLITE_OK);
        const QByteArray sql = statement.toUtf8();
        counted(engine, [&] { QCOMPARE(sqlite3_exec(bare, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK); });
        sqlite3_close(bare);
        DataAccess da;
        da.Connect();
        Syncs suite;
        counted(suite, [&] {
            if (inTransaction) {
                Transaction tx(da);
                QVERIFY(da.Execute(statement, false));
                QVERIFY(tx.commit());
            } else {
                QVERIFY(da.Execute(statement, false));
            }
        });
        QVERIFY(engine.count >= 2);
        QCOMPARE(suite.count, engine.count + 1);
        QCOMPARE(suite.onWindow, 0);
        QVERIFY(!QFile::exists(folder.mainDatabase() + QStringLiteral("-journal")));
        da.Disconnect();
    }

    void rowsChanged()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG); INSERT INTO t VALUES (1),(1),(2);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QVERIFY(da.Execute(QStringLiteral("update t set a=3 where a=1"), false));
        QCOMPARE(da.RowsChanged(), 2);
        QVERIFY(da.Execute(QStringLiteral("update t set a=3 where a=9"), false));
        QCOMPARE(da.RowsChanged(), 0);
        QVERIFY(!da.Execute(QStringLiteral("update nothere set a=1"), false));
        QCOMPARE(da.RowsChanged(), 0);
    }

    void recordGone_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QString>("missing");
        QTest::newRow("own transaction") << false << QString();
        QTest::newRow("in the action's transaction") << true << QString();
        QTest::newRow("the screen's own text") << false << QStringLiteral("Scadenza non trovata.");
    }
    void recordGone()
    {
        QFETCH(bool, inTransaction);
        QFETCH(QString, missing);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (id LONG, a TEXT(9)); INSERT INTO t VALUES (1,'x');"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        bool ok = false;
        if (inTransaction) {
            Transaction tx(da);
            QVERIFY(da.Execute(QStringLiteral("update t set a='y' where id=1"), false));
            ok = da.ExecuteRecord(QStringLiteral("delete from t where id=2"), QStringLiteral("Brontesa 2"), missing);
            QVERIFY(!tx.commit());
        } else {
            ok = da.ExecuteRecord(QStringLiteral("update t set a='z' where id=2"), QStringLiteral("Brontesa 2"), missing);
        }
        QVERIFY(!ok);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, missing.isEmpty() ? QString::fromUtf8(kRecordGone) : missing);
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(folder.sql(QStringLiteral("select a from t where id=1")), QStringLiteral("x"));
        QVERIFY(!da.inTransaction());
        // One row found: success, no box.
        QVERIFY(da.ExecuteRecord(QStringLiteral("update t set a='w' where id=1"), QStringLiteral("Brontesa 2")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(folder.sql(QStringLiteral("select a from t where id=1")), QStringLiteral("w"));
    }

    void busyDatabase()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        DatabaseHolder other(folder.mainDatabase());
        QVERIFY(!da.Execute(QStringLiteral("insert into t values (1)"), false));
        // Told to try again, the user reads what was not saved.
        QCOMPARE(boxes.prompts(), QStringList{kBusy + QStringLiteral("\nLe modifiche non sono state salvate.")});
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.last().style, plat::vbOKOnly | plat::vbExclamation);
        {
            // A transaction that cannot begin runs none of its statements.
            const Unsaved what(QStringLiteral("Il record \"7\" non è stato salvato."));
            Transaction tx(da);
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.last().prompt, kBusy + QStringLiteral("\nIl record \"7\" non è stato salvato."));
            QVERIFY(tx.failed());
            QVERIFY(!da.Execute(QStringLiteral("insert into t values (2)"), false));
            QVERIFY(!tx.commit());
            QCOMPARE(boxes.count(), 2);
        }
        QVERIFY(!da.inTransaction());
        other.release();
        QVERIFY(da.Execute(QStringLiteral("insert into t values (3)"), false));
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("3"));
    }

    // A connection made while another workstation holds the whole
    // database tells it in the words every statement uses, naming no
    // file: the file is not what the user must act on.
    void connectingToAHeldDatabase()
    {
        TestFolder folder;
        MsgBoxRecorder boxes;
        DataAccess::closeIdleConnections();
        QString told;
        {
            DatabaseHolder other(folder.mainDatabase(), DatabaseHolder::Exclusive);
            try {
                DataAccess da;
                da.Connect();
                da.Execute(QStringLiteral("select * from ID"), true);
            } catch (const plat::RuntimeError& e) {
                told = e.description();
            }
        }
        if (told.isEmpty() && boxes.count() > 0)
            told = boxes.last().prompt;
        QCOMPARE(told.section(QLatin1Char('\n'), 0, 0), kBusy);
    }

    void commitFails()
    {
        // A reader that will not let go makes the commit of a write wait,
        // then fail; nothing of the action stays.
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG); INSERT INTO t VALUES (0);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        sqlite3* reader = nullptr;
        sqlite3_open(folder.mainDatabase().toUtf8().constData(), &reader);
        sqlite3_exec(reader, "BEGIN; SELECT * FROM t;", nullptr, nullptr, nullptr);
        {
            Transaction tx(da);
            QVERIFY(da.Execute(QStringLiteral("insert into t values (1)"), false));
            QVERIFY(!tx.commit());
        }
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        QCOMPARE(boxes.prompts(), QStringList{kBusy + QStringLiteral("\nLe modifiche non sono state salvate.")});
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("1"));
        QVERIFY(!da.inTransaction());
    }

    void readOnlyDatabase()
    {
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG);"));
        // Root writes read-only files.
        if (!plat::testing::goOnUnprivileged({folder.path()}))
            return;
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QFile(folder.mainDatabase()).setPermissions(QFile::ReadOwner);
        DataAccess ro;
        ro.Connect();
        const bool ok = ro.Execute(QStringLiteral("insert into t values (1)"), false);
        QFile(folder.mainDatabase()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(!ok, "this user writes a read-only file");
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.startsWith(QStringLiteral("Il database è di sola lettura")),
                 qPrintable(boxes.last().prompt));
    }

    // The file under an open connection is replaced by another database,
    // or moved away: said as such, not as a read-only file.
    void replacedDatabase_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced") << true;
        QTest::newRow("moved") << false;
    }
    void replacedDatabase()
    {
        QFETCH(bool, replaced);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QVERIFY(da.Execute(QStringLiteral("select * from t"), true));
        const QString other = folder.file(QStringLiteral("altro.db"));
        QVERIFY(plat::testing::copyFile(folder.mainDatabase(), other));
        if (replaced)
            QVERIFY(::rename(other.toUtf8().constData(), folder.mainDatabase().toUtf8().constData()) == 0);
        else
            QVERIFY(::rename(folder.mainDatabase().toUtf8().constData(),
                             folder.file(QStringLiteral("spostato.db")).toUtf8().constData()) == 0);
        QVERIFY(!da.Execute(QStringLiteral("insert into t values (1)"), false));
        // The file is named: the user knows which one to look at.
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.contains(folder.mainDatabase()) &&
                     boxes.last().prompt.contains(QStringLiteral("sostituito o spostato mentre il programma lo usava")),
                 qPrintable(boxes.last().prompt));
    }

    // A statement the schema's rules refuse: the field named in Italian,
    // never the engine's text.
    void refusedByTheSchema_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for a number")
            << "insert into AliquoteIva (Codice, Iva) values ('X', ' ')"
            << "Il campo \"Iva\" deve contenere un numero: correggere il valore e riprovare.";
        QTest::newRow("bracketed column")
            << "insert into articoli (Codice, [Scorta minima]) values ('A', 'molte')"
            << "Il valore del campo \"Scorta minima\" non è ammesso: correggere il valore e riprovare.";
        QTest::newRow("text for a date")
            << "insert into Lavori (codice, data) values ('L1', 'ieri')"
            << "Il campo \"data\" deve contenere una data: correggere il valore e riprovare.";
        QTest::newRow("a name holding a keyword's letters")
            << "insert into Lavori (codice, [Data intervento]) values ('L1', 'ieri')"
            << "Il valore del campo \"Data intervento\" non è ammesso: correggere il valore e riprovare.";
        QTest::newRow("flag out of its values")
            << "insert into EventiSoci (IDE, Presente) values (1, 7)"
            << "Il valore del campo \"Presente\" non è ammesso: correggere il valore e riprovare.";
        QTest::newRow("a number's kind")
            << "insert into EventiSoci (IDE) values ('uno')"
            << "Il campo \"IDE\" deve contenere un numero: correggere il valore e riprovare.";
        QTest::newRow("value taken") << "insert into ID (Lock, UserName) values ('T1', 'a'), ('T1', 'b')"
                                     << "Il valore del campo \"Lock\" è già presente in un altro record: "
                                        "sceglierne un altro.";
    }
    void refusedByTheSchema()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        TestFolder folder;
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        QVERIFY(!da.Execute(statement, false));
        QCOMPARE(boxes.prompts(), QStringList{message});
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("start");
        QTest::newRow("busy") << int(SQLITE_BUSY) << kBusy;
        QTest::newRow("busy snapshot") << int(SQLITE_BUSY_SNAPSHOT) << kBusy;
        QTest::newRow("full") << int(SQLITE_FULL) << "Il disco del database è pieno";
        QTest::newRow("read-only") << int(SQLITE_READONLY) << "Il database è di sola lettura";
        QTest::newRow("moved") << int(SQLITE_READONLY_DBMOVED) << kMoved;
        QTest::newRow("damaged") << int(SQLITE_CORRUPT) << "Il database è danneggiato";
        QTest::newRow("not a database") << int(SQLITE_NOTADB) << "Il database è danneggiato";
        QTest::newRow("cannot open") << int(SQLITE_CANTOPEN) << "Impossibile aprire il database";
        QTest::newRow("disk") << int(SQLITE_IOERR_WRITE) << "Errore di lettura o scrittura del database";
        QTest::newRow("stopped") << int(SQLITE_INTERRUPT)
                                 << "L'operazione sul database è stata interrotta prima della fine: ripeterla se serve.";
        QTest::newRow("other") << int(SQLITE_ERROR)
                               << "Il database non ha potuto eseguire l'operazione (codice 1). Riprovare;";
        QTest::newRow("internal") << int(SQLITE_INTERNAL) << "Errore interno del database (codice 2): chiudere";
        QTest::newRow("a trigger's own words")
            << int(SQLITE_CONSTRAINT_TRIGGER)
            << "Il database ha rifiutato i dati inseriti: controllare i valori e riprovare (engine text).";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, start);
        const QString text = DataAccess::errorText(code, QStringLiteral("engine text"));
        QVERIFY2(text.startsWith(start), qPrintable(text));
    }

    // Every code the engine can give, primary or extended, reaches the
    // user in Italian: its English text only names what it names.
    void everyEngineErrorInItalian_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("names");
        QTest::newRow("a word of its own") << "interrupted" << "";
        QTest::newRow("a table") << "no such table: Fatture" << "la tabella \"Fatture\" non c'è nel database";
        QTest::newRow("a column") << "table Clienti has no column named Nazione"
                                  << "la tabella \"Clienti\" non ha la colonna \"Nazione\"";
    }
    void everyEngineErrorInItalian()
    {
        QFETCH(QString, engine);
        QFETCH(QString, names);
        for (int primary = 1; primary <= SQLITE_WARNING; ++primary)
            for (int extended = 0; extended < 40; ++extended) {
                const int code = primary | (extended << 8);
                // A trigger's refusal says the schema's own words.
                if (code == SQLITE_CONSTRAINT_TRIGGER)
                    continue;
                const QString text = DataAccess::errorText(code, engine);
                QVERIFY2(!text.isEmpty() && text.endsWith(QLatin1Char('.')) && !text.contains(QLatin1String("such")) &&
                             !text.contains(QLatin1String("interrupted")),
                         qPrintable(QString::number(code) + QStringLiteral(": ") + text));
                if (primary == SQLITE_ERROR && extended == 0 && !names.isEmpty())
                    QVERIFY2(text.contains(names), qPrintable(text));
            }
    }

    // A statement running while the user waits is stopped by "Annulla":
    // a read ends with an error its screen ignores, a write is undone
    // whole, and neither shows a message. The connection goes on working.
    void stoppedStatement_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void stoppedStatement()
    {
        QFETCH(bool, write);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG);"));
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        // The program's own heartbeat writes at its connection: not what
        // is stopped here.
        settleHeartbeat();
        QWidget window;
        window.resize(400, 300);
        window.show();
        const auto timing = plat::setLongWorkTiming(0, 0);
        bool ran = true;
        {
            plat::LongWork work(&window, QStringLiteral("Elaborazione..."));
            QTimer::singleShot(0, [&] {
                plat::testing::clickWhereDrawn(
                    &window, work.panel()->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
            });
            const QString rows = QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k "
                                                "where i < 50000000) ");
            if (write)
                ran = da.Execute(QStringLiteral("insert into t ") + rows + QStringLiteral("select i from k"), false);
            else
                ran = plat::ignoreErrors([&] { da.ReadValue(rows + QStringLiteral("select count(*) from k")); });
            QVERIFY(work.stopped());
        }
        plat::setLongWorkTiming(timing.first, timing.second);
        QVERIFY(!ran);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.prompts().join(QLatin1Char('|'))));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
        QVERIFY(da.Execute(QStringLiteral("insert into t values (1)"), false));
        QCOMPARE(da.ReadValue(QStringLiteral("select count(*) from t")).toInt(), 1);
    }

    // A refused write is told under the title of the screen the user works
    // in, with the icon of its kind: a busy database or a refused value
    // passes (warning), a full disk does not (critical).
    void refusalsUnderTheScreensTitle_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("screenTitle");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("icon");
        QTest::newRow("busy, a suite screen") << "busy" << "" << kBusy << int(plat::vbExclamation);
        QTest::newRow("busy, an association screen") << "busy" << "Marvessa" << kBusy << int(plat::vbExclamation);
        QTest::newRow("disk full") << "full" << "" << "Il disco del database è pieno: liberare spazio su disco e riprovare."
                                   << int(plat::vbCritical);
        QTest::newRow("value already present") << "duplicate" << "Quillon 2"
                                               << "Il valore del campo \"a\" è già presente" << int(plat::vbExclamation);
    }
    void refusalsUnderTheScreensTitle()
    {
        QFETCH(QString, cause);
        QFETCH(QString, screenTitle);
        QFETCH(QString, words);
        QFETCH(int, icon);
        TestFolder folder;
        folder.sql(QStringLiteral("CREATE TABLE t (a LONG UNIQUE); INSERT INTO t VALUES (1);"));
        QWidget screen;
        if (!screenTitle.isEmpty())
            plat::setMessageTitle(&screen, screenTitle);
        auto* box = new QLineEdit(&screen);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        MsgBoxRecorder boxes;
        DataAccess da;
        da.Connect();
        std::unique_ptr<DatabaseHolder> other;
        QString statement = QStringLiteral("insert into t values (2)");
        if (cause == QLatin1String("busy"))
            other = std::make_unique<DatabaseHolder>(folder.mainDatabase());
        else if (cause == QLatin1String("duplicate"))
            statement = QStringLiteral("insert into t values (1)");
        else {
            // The file may grow no more: as a disk with no room left.
            QVERIFY(da.Execute(QStringLiteral("PRAGMA max_page_count = 1"), false));
            statement = QStringLiteral("insert into t values (randomblob(200000))");
        }
        QVERIFY(!da.Execute(statement, false));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.startsWith(words), qPrintable(boxes.last().prompt));
        QCOMPARE(boxes.last().title, screenTitle.isEmpty() ? QStringLiteral("Brontesa 2") : screenTitle);
        QCOMPARE(boxes.last().style, plat::vbOKOnly | icon);
        QCOMPARE(folder.sql(QStringLiteral("select group_concat(a) from t")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstOutcomes)
#include "tst_outcomes.moc"
