// brontesa-dati backup COPY [--database FILE] [--timeout SECONDS]
// brontesa-dati restore COPY [--database FILE] [--crea] [--timeout SECONDS]
// brontesa-dati connessione FILE
// brontesa-dati condividi GRUPPO
//
// The backup and the restore of the laboratory's database, both through
// SQLite, both without questions (a scheduled backup has nobody to answer):
// - backup: a consistent copy of the database taken in short steps, so
//   that another workstation's save always gets in between (a change
//   starts the copy again: it is always one state of the database),
//   written under a temporary name beside COPY, checked, synced and only
//   then given COPY's name; an existing COPY is never written over.
// - restore: COPY, read-only and checked first, copied into the database
//   through SQLite in one transaction, so that a journal a crashed program
//   left is rolled back into the old database, where it belongs, and never
//   into the copy; refused while a workstation has the database open; the
//   replaced database is kept aside under a dated name.
// - connessione: ConnStr.INI pointed at FILE (a second workstation on the
//   shared database), written as the framework writes it.
// - condividi (as root): the installed program's data folder made the
//   group's, so that every user of the suite on this workstation reads and
//   writes the laboratory's data; what an older install kept in the
//   program folder is taken over.
// The database is the one the suite connects to (ConnStr.INI, the data
// folder's tessaro.db by default) unless --database names another. Each
// run first removes what a killed run left. Messages in Italian; exit
// status 0 on success, 1 on a refusal or failure (nothing left under
// COPY's name), 2 on a wrong command line.
#include "database/dati/Tool.h"
#include "framework/access/DataAccess.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

using namespace dati;

int main(int argc, char** argv)
{
    // A reader of the output that went away (a closed pipe) does not stop
    // the work half way.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor does a file-size limit reached: the write fails and is told,
    // and what was half made is removed.
    plat::failWritesPastSizeLimit();
    QCoreApplication app(argc, argv);
    Options o;
    try {
        o = parse(app.arguments());
    } catch (const Usage& e) {
        // Even a wrong command line removes what a killed run left beside
        // the suite's database.
        try {
            removeDataFolderLeftovers();
            const QString database = Datovia::DataAccess::suiteDatabase();
            removeLeftovers(QFileInfo(database).absolutePath());
            tellStoppedRestore(database);
        } catch (const plat::RuntimeError&) {
        }
        std::fprintf(e.asked ? stdout : stderr, "%s\n", e.what());
        return e.asked ? 0 : 2;
    }
    try {
        removeDataFolderLeftovers();
        if (o.command == QLatin1String("backup"))
            backup(o);
        else if (o.command == QLatin1String("restore"))
            restore(o);
        else if (o.command == QLatin1String("condividi"))
            share(o);
        else
            connection(o);
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
