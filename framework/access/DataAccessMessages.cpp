#include "framework/access/DataAccessPrivate.h"

#include "framework/access/JetSql.h"

#include "platform/work/BusyWait.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/DataFiles.h"
#include "platform/files/EngineErrors.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"
#include "platform/core/RuntimeError.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>

namespace Datovia {

using namespace detail;

namespace detail {

QString copyHoldsText()
{
    return QStringLiteral("È in corso una copia di sicurezza del database: riprovare al suo termine.");
}

bool isDamaged(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

[[noreturn]] void raiseDb(sqlite3* db)
{
    plat::raise(plat::ErrDatabase + sqlite3_extended_errcode(db), lastErrorText(db));
}

QString lastErrorText(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    const QString engineText = QString::fromUtf8(sqlite3_errmsg(db));
    // A damaged file is named: it is the one to put back from a copy.
    const char* file = sqlite3_db_filename(db, "main");
    if (isDamaged(code) && file && *file)
        return plat::damagedDatabaseText(QString::fromUtf8(file));
    // A journal's name another user took (a pipe) keeps the engine from a
    // lock as another workstation would: the name refused is the cause,
    // asked for before the database is said to be in use.
    if (((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) && file && *file)
        if (const QString refused = plat::takeRefusal(QString::fromUtf8(file)); !refused.isEmpty())
            return refused;
    // Kept out by a backup's copy, not by a workstation (the user stopped
    // the wait for it, or a step of the copy outlasted it): said as what
    // it is, as the wait saw it or as it stands now.
    if ((code & 0xff) == SQLITE_BUSY && file && *file &&
        (plat::waitEndedOnCopy(db) || plat::copyUnderWay(QString::fromUtf8(file)) ||
         plat::copyStepUnderWay(QString::fromUtf8(file))))
        return copyHoldsText();
    // A write past this user's limit on a file's size (its signal is
    // ignored): the statement's changes were undone.
    if (sqlite3_system_errno(db) == EFBIG && file && *file)
        return plat::sizeLimitText(QStringLiteral("Il database %1 (o il suo giornale)")
                                       .arg(QDir::toNativeSeparators(QString::fromUtf8(file))),
                                   QStringLiteral("la modifica non è stata salvata e il database è rimasto com'era."));
    // The database's name given to another file, or a journal's name
    // another user took (a link, a pipe): named.
    if (code == SQLITE_READONLY_DBMOVED && file && *file)
        return DataAccess::errorText(code, engineText, QString::fromUtf8(file));
    // A write refused because the name now leads elsewhere (a link put in
    // the database's place) is said as the start says it, naming the file.
    if ((code & 0xff) == SQLITE_READONLY && file && *file) {
        const QString name = QString::fromUtf8(file);
        if (const QString refused = plat::takeRefusal(name); !refused.isEmpty())
            return refused;
        if (const QString problem = plat::pinnedProblem(name); !problem.isEmpty())
            return problem;
        if (code != SQLITE_READONLY)
            return DataAccess::errorText(code, engineText, name);
    }
    // A read or write that failed names the file it was for: a name
    // beside it another user took (a pipe made and removed again), or the
    // database's own disk.
    if ((code & 0xff) == SQLITE_IOERR && file && *file) {
        if (const QString refused = plat::takeRefusal(QString::fromUtf8(file)); !refused.isEmpty())
            return refused;
        return DataAccess::errorText(code, engineText, QString::fromUtf8(file));
    }
    // A file the engine could not open (a journal's name another user took
    // a moment, the database's given to another file) is named.
    if ((code & 0xff) == SQLITE_CANTOPEN && file && *file)
        return DataAccess::errorText(code, engineText, QString::fromUtf8(file));
    return DataAccess::errorText(code, engineText);
}

EngineError lastError(sqlite3* db)
{
    return {lastErrorText(db), errorIcon(sqlite3_extended_errcode(db)), sqlite3_extended_errcode(db)};
}

void showError(const EngineError& error)
{
    // The action's other steps met the same held database: told once.
    if (plat::isBusyError(plat::ErrDatabase + error.code) && !plat::mayTellBusy(true))
        return;
    plat::MsgBox(error.text, plat::vbOKOnly | error.icon, plat::messageTitle());
}

[[noreturn]] void raiseClosed()
{
    plat::raise(plat::ErrDatabase + SQLITE_MISUSE,
                QStringLiteral("Operazione non consentita quando l'oggetto è chiuso."));
}

} // namespace detail

namespace {

// The column a refused constraint names, as the user reads it. The engine
// gives a column's own check by its name ("CHECK constraint failed:
// Scorta minima", "Data intervento") or by its expression ("Iva IS NULL
// OR ..."), and a unique value by table and column ("ID.Lock"). A name
// is taken whole: a word in it ("in" of "intervento") is no keyword.
QString constraintColumn(const QString& engineText)
{
    const int at = int(engineText.indexOf(QLatin1String("constraint failed:")));
    if (at < 0)
        return {};
    const QString rest = engineText.mid(at + 18).trimmed();
    // An expression has what no name has: brackets, quotes, an operator,
    // or NULL.
    static const QRegularExpression named(QStringLiteral("^(?:\\w+\\.)?([^,()\\[\\]'=<>!]+)$"));
    static const QRegularExpression null(QStringLiteral("\\bNULL\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = named.match(rest); m.hasMatch() && !null.match(rest).hasMatch())
        return m.captured(1).trimmed();
    static const QRegularExpression expression(
        QStringLiteral("^(?:typeof\\()?(?:\\[([^\\]]+)\\]|(\\w+))\\)?\\s*(?:(?:IS|IN|GLOB|LIKE|NOT)\\b|=|<|>|!)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = expression.match(rest); m.hasMatch())
        return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return {};
}

// A refusal of the schema's own rules, said in the user's words; "" when
// the text names no column.
QString constraintText(int code, const QString& engineText)
{
    const QString column = constraintColumn(engineText);
    if (column.isEmpty())
        return {};
    switch (code) {
    case SQLITE_CONSTRAINT_CHECK:
        if (engineText.contains(QLatin1String("typeof"), Qt::CaseInsensitive))
            return QStringLiteral("Il campo \"%1\" deve contenere un numero: correggere il valore e riprovare.")
                .arg(column);
        if (engineText.contains(QLatin1String("GLOB"), Qt::CaseInsensitive))
            return QStringLiteral("Il campo \"%1\" deve contenere una data: correggere il valore e riprovare.")
                .arg(column);
        return QStringLiteral("Il valore del campo \"%1\" non è ammesso: correggere il valore e riprovare.").arg(column);
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("Il valore del campo \"%1\" è già presente in un altro record: sceglierne un altro.")
            .arg(column);
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Il campo \"%1\" non può restare vuoto: inserire un valore e riprovare.").arg(column);
    default:
        return {};
    }
}

} // namespace

int detail::errorIcon(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return plat::vbExclamation; // passes: the same action works a moment later
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
        return plat::vbExclamation; // the values typed: the user corrects them
    default:
        return plat::vbCritical;
    }
}

QString DataAccess::errorText(int code, const QString& engineText)
{
    // The open file is no longer the one under its name.
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("Il file del database è stato sostituito o spostato mentre il programma lo usava: "
                              "chiudere il programma e riaprirlo.");
    // A function of the statement refused its value: the runtime's own
    // words, not the database's fault.
    if (code == jet::kFunctionError)
        return jet::functionErrorText(engineText);
    // A refusal of the schema's own rules names the field it concerns.
    if ((code & 0xff) == SQLITE_CONSTRAINT)
        if (const QString text = constraintText(code, engineText); !text.isEmpty())
            return text;
    return plat::engineErrorText(code, engineText);
}

int DataAccess::errorIcon(int code)
{
    return detail::errorIcon(code);
}

bool DataAccess::isDamage(int code)
{
    return isDamaged(code);
}

QString DataAccess::errorText(int code, const QString& engineText, const QString& file)
{
    if (isDamaged(code) && !file.isEmpty())
        return plat::damagedDatabaseText(file);
    // The file open is no longer the one under its name: what has the name
    // now, as the start tells it.
    if (code == SQLITE_READONLY_DBMOVED && !file.isEmpty()) {
        const QString problem = plat::pinnedProblem(file);
        return problem.isEmpty() ? plat::replacedText(file) : problem;
    }
    // A file or folder this user may not write: which, and what to ask for.
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        if (code == SQLITE_READONLY_DBMOVED || file.isEmpty())
            break;
        // A name the engine's open refused (a link, a pipe, another file
        // than the one checked when the program began to use it), though
        // gone again: said as the start says it.
        if (const QString refused = plat::takeRefusal(file); !refused.isEmpty() && code != SQLITE_PERM)
            return refused;
        if (const QString problem = plat::pinnedProblem(file); !problem.isEmpty())
            return problem;
        if (const QString problem = plat::databaseNameProblem(file); !problem.isEmpty())
            return problem;
        if (const QString cannot = plat::unwritableFileText(file); !cannot.isEmpty())
            return cannot;
        break;
    // A database held by another workstation, or a wait the user
    // stopped, reads alike wherever it is met: the file is not the matter,
    // unless a name beside it was refused meanwhile (a pipe as a journal).
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        if (const QString refused = plat::takeRefusal(file); !refused.isEmpty())
            return refused;
        return errorText(code, engineText);
    case SQLITE_INTERRUPT:
        return errorText(code, engineText);
    default:
        break;
    }
    return errorText(code, engineText) + QStringLiteral(" (") + QDir::toNativeSeparators(file) + QLatin1Char(')');
}

} // namespace Datovia
