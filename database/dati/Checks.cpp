// The checks every command makes on the names and files it is given.
#include "database/dati/Tool.h"

#include "framework/schema/SchemaSteps.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"

#include <QFileInfo>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace dati {

// A database made by a newer program is neither copied nor used: what it
// holds is not this program's to read.
void refuseNewer(sqlite3* db, const QString& path)
{
    if (const int version = Datovia::schema::schemaVersion(db); version > dbfile::knownVersion())
        throw Failure(dbfile::newerText(path, version));
}

// A name the file system cannot hold is refused before anything is copied.
void checkName(const QString& path)
{
    const QFileInfo f(path);
    long most = ::pathconf(encoded(f.absolutePath()).constData(), _PC_NAME_MAX);
    if (most <= 0)
        most = NAME_MAX;
    const qsizetype bytes = encoded(f.fileName()).size();
    if (bytes > most)
        throw Failure(QStringLiteral("Il nome del file %1 è troppo lungo: %2 byte, il sistema ne ammette al massimo "
                                     "%3 (una lettera accentata ne occupa due): indicare un nome più corto.")
                          .arg(shown(path))
                          .arg(bytes)
                          .arg(most));
    if (encoded(f.absoluteFilePath()).size() >= PATH_MAX)
        throw Failure(QStringLiteral("Il percorso %1 è troppo lungo per il sistema: indicare una cartella o un nome "
                                     "più corti.")
                          .arg(shown(path)));
}

// A database name the tool cannot use, told as what it is: a folder on
// the way that refuses this user (not a missing file), a name too long, a
// pipe or a folder in its place (never waited on), a link on the way
// below the data folder, a journal's name another user took.
void refuseUnusableName(const QString& database)
{
    if (const QString unreachable = plat::unreachableText(database); !unreachable.isEmpty())
        throw Failure(unreachable);
    checkName(database);
    if (const QString problem = plat::databaseNameProblem(database); !problem.isEmpty())
        throw Failure(problem);
    struct stat named {};
    if (plat::statName(database, named) && !S_ISREG(named.st_mode))
        throw Failure(plat::notRegularText(database));
    // The file checked is the one every later opening of the name
    // reaches, or none (refused with this message).
    plat::pinName(database);
}

// A file that can serve as a database of the suite, or why not. what: "Il
// database" or "La copia", as the message starts.
void checkSource(sqlite3* db, const QString& name, Source kind)
{
    const bool isCopy = kind == Source::Copy;
    QString error;
    const int found = dbfile::keyTables(db, error);
    if (found < 0 && !isCopy && !looksLikeDatabase(QString::fromUtf8(sqlite3_db_filename(db, "main"))))
        throw Failure(notADatabaseText(name, kind == Source::Connection
                                                 ? QStringLiteral("indicare il database di Brontesa 2.")
                                                 : QStringLiteral("verificare che ConnStr.INI o --database indichino "
                                                                  "il database di Brontesa 2.")));
    if (found < dbfile::kKeyTables && found >= 0 && kind == Source::Connection)
        throw Failure(QStringLiteral("Il file %1 non è un database di Brontesa 2.").arg(shown(name)));
    if (found < 0)
        throw Failure(isCopy ? QStringLiteral("La copia %1 è danneggiata o non è un database (%2): non viene "
                                              "ripristinata; sceglierne un'altra.")
                                   .arg(name, error)
                             : error);
    if (found < dbfile::kKeyTables)
        throw Failure(isCopy ? QStringLiteral("La copia %1 non è un database di Brontesa 2: non viene ripristinata.")
                                   .arg(name)
                             : QStringLiteral("Il database %1 è vuoto o non è un database di Brontesa 2: non c'è "
                                              "niente da copiare; verificare che ConnStr.INI o --database indichino "
                                              "il file giusto.")
                                   .arg(name));
}

} // namespace dati
