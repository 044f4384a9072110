// The backup: a checked copy of the database under a new name.
#include "database/dati/Tool.h"

#include "platform/files/DataFiles.h"

#include <QFileInfo>

namespace dati {

void backup(const Options& o)
{
    // What a killed run left goes first, whatever this run then refuses.
    removeLeftovers(QFileInfo(o.copy).absolutePath());
    const QString database = databaseName(o);
    announce(database, o.databaseGiven);
    removeLeftovers(QFileInfo(database).absolutePath());
    tellStoppedRestore(database);
    const QString db = shown(database);
    checkName(o.copy);
    if (QFileInfo(o.copy).exists() || QFileInfo(o.copy).isSymLink())
        throw Failure(QStringLiteral("La copia %1 esiste già e non viene sovrascritta: indicare un altro nome.")
                          .arg(shown(o.copy)));
    const QFileInfo source(database);
    refuseUnusableName(database);
    if (!source.isFile())
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che il file esista e che la "
                                     "cartella sia raggiungibile (--database indica un altro file).")
                          .arg(db));
    if (source.size() == 0)
        throw Failure(QStringLiteral("Il database %1 è vuoto (0 byte): non c'è niente da copiare; verificare che "
                                     "ConnStr.INI o --database indichino il file giusto.")
                          .arg(db));
    Connection from;
    // Writable, so that a journal a crashed program left is rolled back
    // before the copy is read; read-only where that is all one may do.
    try {
        // Held in the WAL mode by another program: said, and copied as
        // it is (the copy in the rollback-journal mode all the same).
        openDatabase(from, database, SQLITE_OPEN_READWRITE, database, false);
        removeSpentJournal(from.db, database);
    } catch (const Failure&) {
        openDatabase(from, database, SQLITE_OPEN_READONLY, database);
    }
    sqlite3_busy_timeout(from.db, o.waitSeconds * 1000);
    checkSource(from.db, db, Source::Database);
    refuseNewer(from.db, database);
    copyInto(from.db, db, o.copy, o.waitSeconds * 1000, true, QStringLiteral("Copia del database"), database);
    say(QStringLiteral("Copia di sicurezza di %1 scritta in %2.").arg(db, shown(o.copy)));
}

} // namespace dati
