/*
 * Turns SQLite failures into Italian messages for the user and raises them as runtime errors. Both
 * helpers that take a connection read its extended code and engine message and pass them to one
 * mapping function, so they must run before another call on that connection replaces its last
 * error. The number raised is a database base plus the SQLite code, which lets a handler still
 * tell the cases apart.
 */
#include "framework/DataAccessPrivate.h"

#include "platform/RuntimeError.h"

namespace Datovia {

using namespace detail;

namespace detail {

[[noreturn]] void raiseDb(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, QString::fromUtf8(sqlite3_errmsg(db))));
}

QString lastErrorText(sqlite3* db)
{
    return DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

[[noreturn]] void raiseClosed()
{
    // No connection is passed in, so the code is fixed instead of read from an engine error.
    plat::raise(plat::ErrDatabase + SQLITE_MISUSE,
                QStringLiteral("Operazione non consentita quando l'oggetto è chiuso."));
}

} // namespace detail

QString DataAccess::errorText(int code, const QString& engineText)
{
    // The open file is no longer the one under its name.
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("Il file del database è stato sostituito o spostato mentre il programma lo usava: "
                              "chiudere il programma e riaprirlo.");
    // The low byte is the primary code: SQLITE_IOERR_READ, 266, gives 10, SQLITE_IOERR. The moved
    // file is tested before this because its 1032 would be reduced to 8 here and reported as
    // read-only.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
    case SQLITE_FULL:
        return QStringLiteral("Il disco del database è pieno: liberare spazio su disco e riprovare.");
    case SQLITE_READONLY:
        return QStringLiteral("Il database è di sola lettura: chiedere i permessi di scrittura sul file del database "
                              "e riprovare.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Il database è danneggiato: ripristinare una copia di sicurezza del database.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il database: verificare che il file esista e sia accessibile.");
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o scrittura del database: verificare il disco o la rete e "
                              "riprovare.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Accesso al database negato: chiedere i permessi sul file del database.");
    case SQLITE_NOMEM:
        return QStringLiteral("Memoria insufficiente: chiudere qualche finestra e riprovare.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Il dato inserito è troppo grande per il database: ridurlo e riprovare.");
    // The engine's text is included because it says which constraint failed.
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Il database ha rifiutato i dati inseriti: controllare i valori e riprovare (%1).")
            .arg(engineText);
    default:
        return QStringLiteral("Errore del database: %1.").arg(engineText);
    }
}

} // namespace Datovia
