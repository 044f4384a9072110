/*
 * Builds the errors that raise throws, with a standard Italian text where the caller gives none,
 * and recognises the database numbers that mean busy or locked.
 */
#include "platform/core/RuntimeError.h"

namespace plat {

// Members are initialised in declaration order, so m_what can use the finished m_description:
// number 11 alone gives "11: Divisione per zero". The bytes are stored because what() returns a
// pointer into them.
RuntimeError::RuntimeError(int number, QString description)
    : m_number(number)
    , m_description(description.isEmpty() ? standardText(number) : std::move(description))
    , m_what(QStringLiteral("%1: %2").arg(number).arg(m_description).toUtf8())
{
}

QString RuntimeError::standardText(int number)
{
    switch (number) {
    case ErrInvalidCall: return QStringLiteral("Chiamata di routine o argomento non validi");
    case ErrOverflow: return QStringLiteral("Overflow");
    case ErrSubscript: return QStringLiteral("Indice non incluso nell'intervallo");
    case ErrDivisionByZero: return QStringLiteral("Divisione per zero");
    case ErrTypeMismatch: return QStringLiteral("Tipo non corrispondente");
    case ErrFileNotFound: return QStringLiteral("Impossibile trovare il file");
    case ErrFileIo: return QStringLiteral("Errore di accesso al percorso/file");
    case ErrNoObject: return QStringLiteral("Variabile oggetto o variabile del blocco With non impostata");
    case ErrInvalidNull: return QStringLiteral("Utilizzo non valido di Null");
    case ErrObjectRequired: return QStringLiteral("Necessario un oggetto");
    case ErrNotSupported: return QStringLiteral("Proprietà o metodo non supportati dall'oggetto");
    case ErrRefused: return {}; // the user has been told already
    default: return QStringLiteral("Errore %1").arg(number);
    }
}

bool isBusyError(int number)
{
    // The engine's primary codes for a busy and a locked database.
    constexpr int kBusy = 5, kLocked = 6;
    // The low byte holds the primary code: 3261 gives 261, then 5, which is busy. Numbers below
    // ErrDatabase become -1, so the runtime's own 5 and 6 don't match.
    const int engine = number >= ErrDatabase ? (number - ErrDatabase) & 0xff : -1;
    return engine == kBusy || engine == kLocked;
}

void raise(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

} // namespace plat
