// A program's day on the database, recorded for a power cut at any of its
// moments: power_cut_scenario <recording> <step>... runs each step as the
// suite runs it (its own connection, its heartbeat on its own thread, its
// end as the application object goes) and writes what it asked of the disk
// to <recording> (PowerCut.h). Each step is told done before the next
// begins. Ends 0 once every step has succeeded; otherwise says which failed.
//   avvio         connects (the program starts; its first beat)
//   blocco        takes the edit lock of a customer
//   salvataggio   saves a new customer in one transaction
//   molti         saves 300 customers in one transaction (a long commit)
//   battito       one beat of the heartbeat
//   sblocco       lets the edit lock go
//   eliminazione  deletes the saved customers
//   chiusura      lets go of the database; the program then ends
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/PowerCut.h"

#include <QApplication>
#include <cstdio>
#include <functional>
#include <map>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s <registrazione> <passo>...\n", argv[0]);
        return 2;
    }
    QStringList failures;
    auto* recorder = new plat::testing::CommitRecorder(Datovia::DataAccess::suiteDatabase());
    {
        QApplication app(argc, argv);
        // A box would wait for a user: each is a failure of its step.
        QString step;
        plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
            failures << step + QStringLiteral(": ") + call.prompt;
            return plat::vbOK;
        });
        // Only the beats the steps ask for.
        Datovia::DataAccess::setHeartbeatInterval(24 * 3600 * 1000);
        Datovia::DataAccess da;
        const auto run = [&](const QString& sql) {
            if (!da.Execute(sql, false))
                failures << step + QStringLiteral(": ") + sql;
        };
        const std::map<QString, std::function<void()>> steps{
            {QStringLiteral("avvio"), [&] { da.Connect(); }},
            {QStringLiteral("blocco"),
             [&] {
                 const QString answer = da.LockRecord(QStringLiteral("Anna"), QStringLiteral("clienti"),
                                                      QStringLiteral("1"), QStringLiteral("14/12/2026 10:00:00"));
                 if (answer != QStringLiteral("0"))
                     failures << step + QStringLiteral(": ") + answer;
             }},
            {QStringLiteral("salvataggio"),
             [&] {
                 Datovia::Transaction t(da);
                 run(QStringLiteral("INSERT INTO clienti (Codice,[Ragione sociale],Cognome) "
                                    "VALUES ('CL00001','Rossi Mario srl','Rossi')"));
                 if (!t.commit())
                     failures << step;
             }},
            {QStringLiteral("molti"),
             [&] {
                 Datovia::Transaction t(da);
                 for (int i = 2; i < 302; ++i)
                     run(QStringLiteral("INSERT INTO clienti (Codice,[Ragione sociale],Cognome,note) "
                                        "VALUES ('CL%1','Cliente %1','Bianchi','%2')")
                             .arg(i, 5, 10, QLatin1Char('0'))
                             .arg(QString(200, QLatin1Char('n'))));
                 if (!t.commit())
                     failures << step;
             }},
            {QStringLiteral("battito"), [] { Datovia::DataAccess::heartbeatNow(); }},
            {QStringLiteral("sblocco"),
             [&] { da.UnLockRecord(QStringLiteral("clienti"), QStringLiteral("1")); }},
            {QStringLiteral("eliminazione"), [&] { run(QStringLiteral("DELETE FROM clienti WHERE Codice LIKE 'CL%'")); }},
            {QStringLiteral("chiusura"),
             [&] {
                 da.Disconnect();
                 Datovia::DataAccess::closeIdleConnections();
             }},
        };
        for (int i = 2; i < argc; ++i) {
            step = QString::fromLocal8Bit(argv[i]);
            const auto it = steps.find(step);
            if (it == steps.end()) {
                std::fprintf(stderr, "passo sconosciuto: %s\n", argv[i]);
                return 2;
            }
            recorder->step(step);
            try {
                it->second();
            } catch (const std::exception& e) {
                failures << step + QStringLiteral(": ") + QString::fromUtf8(e.what());
            } catch (...) {
                failures << step;
            }
            // What the step handed to the heartbeat is part of it.
            Datovia::settleHeartbeat();
        }
        recorder->step(QStringLiteral("fine del programma"));
    }
    // The application object has gone, and the heartbeat with it.
    recorder->step(QStringLiteral("dopo la fine"));
    const plat::testing::DiskRecording recording = recorder->recording();
    delete recorder;
    if (!recording.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "registrazione non scritta: %s\n", argv[1]);
        return 3;
    }
    for (const QString& f : failures)
        std::fprintf(stderr, "passo fallito: %s\n", qPrintable(f));
    return failures.isEmpty() ? 0 : 1;
}
