#pragma once
// The runtime's error model: an error carries a number and a text. Numbers
// below 1000 are the runtime's own (5, 6, 9, 13, 91, 94, file errors);
// database errors carry the engine's number and message.
#include <QString>
#include <exception>
#include <functional>

namespace plat {

enum ErrorNumber {
    ErrInvalidCall = 5,       // invalid procedure call or argument
    ErrOverflow = 6,
    ErrSubscript = 9,         // subscript out of range
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileIo = 75,           // path/file access error
    ErrNoObject = 91,         // object variable not set
    ErrInvalidNull = 94,      // invalid use of Null
    ErrObjectRequired = 424,
    ErrNotSupported = 438,    // object doesn't support this property or method
    ErrRefused = 2000,        // a typed value refused: the text is the message, naming the field
                              // (none when the user was already told)
    ErrDatabase = 3000        // base of the database engine's numbers
};

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description = {});
    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The runtime's standard text for its own numbers.
    static QString standardText(int number);

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

[[noreturn]] void raise(int number, const QString& description = {});

// Whether an error is the database held by another workstation (or the
// user stopped the wait for it): nothing was read or written.
bool isBusyError(int number);

// Runs one step with errors ignored: a RuntimeError (or any std::exception)
// thrown by the step is swallowed. Returns false when the step failed.
// A database another workstation holds is never swallowed where a guard
// can take it: a read that could not be made is no answer (no row, not
// found, nothing to upgrade), and the action ends there with its warning.
bool ignoreErrors(const std::function<void()>& step);
// The same for a caller that tells the user of a failure itself, naming
// what failed (lastErrorText): a held database is caught too.
bool catchErrors(const std::function<void()>& step);

// The last error swallowed by ignoreErrors on this thread (number 0: none).
int lastErrorNumber();
QString lastErrorText();
void clearLastError();

} // namespace plat
