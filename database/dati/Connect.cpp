// ConnStr.INI pointed at another database file.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "framework/app/Application.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace dati {

// ConnStr.INI pointed at file, through the framework: read back as the
// suite reads it, to say what it now names.
void connection(const Options& o)
{
    const QFileInfo file(o.copy);
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    // The connection string's fields are separated by it.
    if (path.contains(QLatin1Char(';')))
        throw Failure(QStringLiteral("Il nome %1 contiene «;», che la stringa di connessione non può contenere: "
                                     "rinominare il file o la cartella.")
                          .arg(shown(path)));
    // A folder that refuses entry, a pipe, a folder or a link to nothing
    // is told as what it is, never as a missing file; elsewhere than the
    // data folder a link the administrator chose leads to the file.
    refuseUnusableName(plat::fileNamed(path));
    if (!file.isFile())
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare il nome e che la cartella "
                                     "condivisa sia raggiungibile da questa postazione.")
                          .arg(shown(path)));
    {
        Connection probe;
        openDatabase(probe, path, SQLITE_OPEN_READONLY, path);
        if (file.size() == 0)
            throw Failure(QStringLiteral("Il database %1 è vuoto (0 byte): indicare il database di Brontesa 2.")
                              .arg(shown(path)));
        checkSource(probe.db, path, Source::Connection);
        refuseNewer(probe.db, path);
    }
    Datovia::Application app;
    QString text = Datovia::Application::connectionStringFor(path);
    app.CriptPwD(text);
    // The data folder's, which every program of this workstation reads:
    // replaced whoever wrote it, as any user of the group may.
    const QString ini = Datovia::Application::connStrTarget();
    if (const QString failed = Datovia::Application::writeConnStr(ini, text); !failed.isEmpty()) {
        const QString problem = folderProblem(QFileInfo(ini).absolutePath());
        throw Failure(QStringLiteral("Impossibile scrivere %1: %2.%3")
                          .arg(shown(ini), failed.endsWith(QLatin1Char('.')) ? failed.chopped(1) : failed,
                               problem.isEmpty() ? QString() : QLatin1Char(' ') + problem));
    }
    QString now;
    try {
        now = Datovia::DataAccess::suiteDatabase();
    } catch (const plat::RuntimeError&) {
    }
    if (now != path) {
        const QString problem = folderProblem(QFileInfo(ini).absolutePath());
        throw Failure(QStringLiteral("Impossibile scrivere %1. %2")
                          .arg(shown(ini),
                               problem.isEmpty() ? QStringLiteral("Chiedere i permessi di scrittura sul file.") : problem));
    }
    say(QStringLiteral("%1 ora indica il database %2: i programmi di questa postazione lo usano dal prossimo avvio.")
            .arg(shown(ini), shown(path)));
}

} // namespace dati
