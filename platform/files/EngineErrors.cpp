/*
 * Turns an SQLite result code and the engine's own error text into an Italian sentence that tells
 * the user what happened and what to do. The code alone picks the message in most cases. The
 * engine's text matters only for a trigger's refusal, where it is quoted, and for the generic
 * SQLITE_ERROR, where it is matched against known English phrasings and reworded. Nothing is kept
 * between calls apart from a constant table.
 */
#include "platform/files/EngineErrors.h"

#include "platform/files/ProgramFolder.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace plat {

namespace {

// The engine's refusal of a statement, said in Italian where it names
// what it refused; empty otherwise.
QString refusedStatement(const QString& engineText)
{
    // An entry pairs a pattern for the engine's wording with its Italian sentence. Capture group 1
    // supplies %1 and group 2 supplies %2, so both sides need the same number of them.
    struct Said {
        const char* english;
        const char* italian;
    };
    static const Said said[] = {
        {"^no such table: (.+)$", "la tabella \"%1\" non c'è nel database"},
        {"^no such column: (.+)$", "la colonna \"%1\" non c'è nel database"},
        {"^table (.+) has no column named (.+)$", "la tabella \"%1\" non ha la colonna \"%2\""},
        {"^table (.+) already exists$", "la tabella \"%1\" c'è già"},
        {"^duplicate column name: (.+)$", "la colonna \"%1\" c'è già"},
        {"^no such function: (.+)$", "la funzione \"%1\" non c'è"},
        {"^ambiguous column name: (.+)$", "la colonna \"%1\" è in più tabelle"},
        {"^near \"(.+)\": syntax error$", "l'istruzione non è valida vicino a \"%1\""},
    };
    // The first pattern that matches decides the answer, so a broader pattern added above a
    // narrower one would hide it.
    for (const Said& s : said) {
        const QRegularExpression english(QString::fromLatin1(s.english));
        // The patterns are anchored at both ends: blanks around the text would defeat the match or
        // end up inside a captured name, hence the trim.
        const QRegularExpressionMatch m = english.match(engineText.trimmed());
        if (!m.hasMatch())
            continue;
        // The Italian side has accented letters and is read as UTF-8; the patterns are plain
        // ASCII.
        QString text = QString::fromUtf8(s.italian);
        // Group 0 is the whole match, so filling starts at 1. Each arg() replaces the lowest
        // marker left: "table Clienti has no column named Note" puts Clienti in %1, then Note in
        // %2.
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i));
        return text;
    }
    return {};
}

} // namespace

QString engineErrorText(int code, const QString& engineText)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY. A new case label must therefore be a primary code.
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
    case SQLITE_FORMAT:
        return QStringLiteral("Il database è danneggiato: chiudere il programma su ogni postazione e ripristinare "
                              "una copia di sicurezza con %1.")
            .arg(restoreCommand());
    case SQLITE_CANTOPEN:
    case SQLITE_NOTFOUND:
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
    case SQLITE_NOLFS:
        return QStringLiteral("Il database è più grande di quanto il disco o il sistema consentano: liberare spazio "
                              "o spostare il database su un altro disco.");
    // The trigger test needs the whole code: SQLITE_CONSTRAINT_TRIGGER is 1811, which the mask
    // reduces to 19. A caller passing just 19 gets the sentence without the engine's words.
    case SQLITE_CONSTRAINT:
        // A trigger's refusal is the schema's own words.
        if (code == SQLITE_CONSTRAINT_TRIGGER && !engineText.isEmpty())
            return QStringLiteral("Il database ha rifiutato i dati inseriti: controllare i valori e riprovare (%1).")
                .arg(engineText);
        return QStringLiteral("Il database ha rifiutato i dati inseriti: controllare i valori e riprovare.");
    case SQLITE_MISMATCH:
        return QStringLiteral("Un valore non è del tipo che il database attende: controllare i valori e riprovare.");
    case SQLITE_INTERRUPT:
        return QStringLiteral("L'operazione sul database è stata interrotta prima della fine: ripeterla se serve.");
    case SQLITE_ABORT:
        return QStringLiteral("L'operazione sul database è stata annullata prima della fine: riprovare.");
    case SQLITE_SCHEMA:
        return QStringLiteral("La struttura del database è cambiata durante l'operazione: riprovare.");
    case SQLITE_PROTOCOL:
        return QStringLiteral("Il database non si è potuto bloccare per un conflitto tra postazioni: riprovare tra "
                              "qualche istante.");
    case SQLITE_ERROR:
        if (const QString refused = refusedStatement(engineText); !refused.isEmpty())
            return QStringLiteral("Il database non ha potuto eseguire l'operazione: %1. Verificare che il programma "
                                  "e il database siano della stessa versione; se si ripete, rivolgersi "
                                  "all'assistenza.")
                .arg(refused);
        // The unmasked code is shown, so the user reports the extended value when there is one.
        return QStringLiteral("Il database non ha potuto eseguire l'operazione (codice %1). Riprovare; se si ripete, "
                              "rivolgersi all'assistenza indicando il codice.")
            .arg(code);
    // SQLITE_OK, SQLITE_ROW and SQLITE_DONE would land here too and read as an internal error, so
    // call this only after a failure.
    default:
        return QStringLiteral("Errore interno del database (codice %1): chiudere il programma e riaprirlo; se si "
                              "ripete, rivolgersi all'assistenza indicando il codice.")
            .arg(code);
    }
}

} // namespace plat
