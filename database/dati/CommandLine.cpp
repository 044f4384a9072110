// The command line: options, usage and the database it names.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "framework/app/Application.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace dati {

namespace {

// How the user ran this: the script's name when a script runs the tool.
QString usage(const QString& command)
{
    // When set, this text replaces the tool's name and command in the usage line, but only for the
    // command being run.
    const QString by = qEnvironmentVariable("BRONTESA_DATI_USO");
    const auto named = [&](const QString& c) {
        // With the variable set to "salva.sh" and the command backup, backup's text starts "Uso:
        // salva.sh COPIA", while restore's still starts "Uso: brontesa-dati restore COPIA". An
        // empty command equals none of the four, so all keep the tool's name.
        return by.isEmpty() || c != command ? QStringLiteral("brontesa-dati ") + c : by;
    };
    const QString backup = QStringLiteral("Uso: %1 COPIA [--database FILE] [--timeout SECONDI]\n"
                                          "  Scrive nel nuovo file COPIA una copia controllata del database che il "
                                          "programma usa\n  (quello indicato da ConnStr.INI; --database ne indica un "
                                          "altro).")
                               .arg(named(QStringLiteral("backup")));
    const QString restore = QStringLiteral("Uso: %1 COPIA [--database FILE] [--crea] [--timeout SECONDI]\n"
                                           "  Rimette la copia COPIA al posto del database che il programma usa, "
                                           "conservando quello\n  sostituito; con il programma chiuso su ogni "
                                           "postazione.")
                                .arg(named(QStringLiteral("restore")));
    const QString connection = QStringLiteral("Uso: %1 FILE\n"
                                              "  Fa usare il database FILE ai programmi di questa postazione "
                                              "(scrive ConnStr.INI).")
                                   .arg(named(QStringLiteral("connessione")));
    const QString share = QStringLiteral("Uso: %1 GRUPPO\n"
                                         "  Come amministratore: rende la cartella dei dati del programma installato "
                                         "(%2)\n  leggibile e scrivibile dagli utenti del gruppo GRUPPO.")
                              .arg(named(QStringLiteral("condividi")), shown(plat::dataFolder()));
    if (command == QLatin1String("backup"))
        return backup;
    if (command == QLatin1String("restore"))
        return restore;
    if (command == QLatin1String("connessione"))
        return connection;
    if (command == QLatin1String("condividi"))
        return share;
    // Reached with an empty command, either because help was asked before any command or because
    // parse passes an empty string for one it does not know.
    return backup + QLatin1Char('\n') + restore + QLatin1Char('\n') + connection + QLatin1Char('\n') + share;
}

// A whole number of seconds, digits only.
int seconds(const QString& option, const QString& text, const QString& command)
{
    // toInt alone would also take a sign or a leading space. Five digits at most means 99999 at
    // most, so the conversion cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    bool ok = digits.match(text).hasMatch();
    const int value = ok ? text.toInt(&ok) : -1;
    // The pattern lets 90000 through and this bound refuses it. It also keeps the later conversion
    // to milliseconds in backup within an int: 86400 * 1000 is 86,400,000.
    if (!ok || value > 86400)
        throw Usage(QStringLiteral("Valore non valido per %1: «%2» (un numero intero di secondi da 0 a 86400).\n%3")
                        .arg(option, text, usage(command)),
                    false);
    return value;
}

} // namespace

// Reads the arguments once, left to right, skipping the program's name at index 0. The first plain
// word becomes the command, and options may stand before or after it. Usage texts follow the
// command read so far: "restore --help" explains restore alone, "--help restore" explains all
// four. Whatever is returned has a known command and one name that is not empty.
Options parse(const QStringList& args)
{
    Options o;
    QStringList plain;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Steps i past the value, so the loop does not read it again as an argument. The value is
        // taken as it stands: "--database --crea" names a file called --crea.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw Usage(QStringLiteral("Manca il valore di %1.\n%2").arg(a, usage(o.command)), false);
            return args[++i];
        };
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            throw Usage(usage(o.command), true);
        else if (a == QLatin1String("--database")) {
            o.database = value();
            // Kept apart from the text, so that even an empty name counts as given and databaseOf
            // does not fall back to the suite's database.
            o.databaseGiven = true;
        } else if (a == QLatin1String("--timeout"))
            o.waitSeconds = seconds(a, value(), o.command);
        else if (a == QLatin1String("--crea"))
            o.create = true;
        else if (a == QLatin1String("--")) {
            // What follows is names, even those starting with a dash.
            for (++i; i < args.size(); ++i)
                (o.command.isEmpty() ? o.command : plain.emplace_back()) = args[i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            throw Usage(QStringLiteral("Opzione sconosciuta: %1\n%2").arg(a, usage(o.command)), false);
        else if (o.command.isEmpty())
            o.command = a;
        else
            plain << a;
    }
    const bool known = o.command == QLatin1String("backup") || o.command == QLatin1String("restore") ||
                       o.command == QLatin1String("connessione") || o.command == QLatin1String("condividi");
    // Exactly one name is needed: a path with an unquoted space arrives as two and is refused
    // here, not cut short.
    if (!known || plain.size() != 1 || plain.first().isEmpty())
        throw Usage(usage(known ? o.command : QString()), false);
    // These options have no meaning for the two commands, so they are refused instead of being
    // silently ignored.
    if ((o.command == QLatin1String("connessione") || o.command == QLatin1String("condividi")) &&
        (o.databaseGiven || o.create))
        throw Usage(usage(o.command), false);
    // The one name goes here whatever the command: for connessione it is the database file, for
    // condividi the group.
    o.copy = plain.first();
    return o;
}

// The database the suite uses, unless the command line names another.
QString databaseOf(const Options& o)
{
    // Returning first means that --database still works when the suite's own setting cannot be
    // read.
    if (o.databaseGiven)
        return o.database;
    QString path;
    try {
        path = Datovia::DataAccess::suiteDatabase();
    } catch (const plat::RuntimeError& e) {
        // Turned into the type the tool's other refusals use, with the description kept as the
        // message.
        throw Failure(e.description());
    }
    // An empty answer raises no exception, so it needs its own check before the name is used.
    if (path.isEmpty())
        throw Failure(QStringLiteral("Il file %1 non indica il file del database: scriverlo di nuovo con "
                                     "brontesa-dati connessione FILE, o indicare il database con --database.")
                          .arg(shown(Datovia::Application::connStrFile())));
    return path;
}

QString databaseName(const Options& o)
{
    // A link in the database's folder is another user's: the name is
    // checked as it is, never exchanged for what the link leads to (only
    // the administrator's own link is followed).
    return plat::fileNamed(databaseOf(o));
}

// backup calls this before its checks on the database, so the user sees which file is meant even
// when a refusal follows.
void announce(const QString& database, bool given)
{
    const QString ini = Datovia::Application::connStrFile();
    // The size is 0 for a missing file as well as an empty one, so in both cases the text names
    // the default folder instead of the INI file.
    const QString from = given ? QStringLiteral("indicato con --database")
                         : QFileInfo(ini).size() > 0
                             ? QStringLiteral("quello che il programma usa, indicato da %1").arg(shown(ini))
                             : plat::dataApart()
                             ? QStringLiteral("quello che il programma usa, nella cartella dei dati")
                             : QStringLiteral("quello che il programma usa, nella cartella del programma");
    // Both values go in through one arg call, so a "%2" inside the path is not taken for the
    // second placeholder.
    say(QStringLiteral("Database: %1 (%2).").arg(shown(database), from));
}

} // namespace dati
