#pragma once
// The Jet dialect the screens write, made SQLite's: date literals, string
// concatenation, double-quoted strings, TOP n, and the Jet functions the
// statements call. Only DataAccess uses this.
#include <QString>

struct sqlite3;

namespace Datovia::jet {

// Rewrites a statement: #m/d/yyyy[ h:nn[:ss]]# -> 'yyyy-mm-dd[ hh:mm:ss]',
// "text" -> 'text', & -> ||, SELECT [DISTINCT] TOP n ... -> ... LIMIT n,
// Left( Right( IsNull( -> JetLeft( JetRight( JetIsNull(.
// Quoted strings and bracketed names pass unchanged.
QString translate(const QString& sql);

// Registers the Jet functions (Year, Month, Format, IIf, Nz, Val, ...) on
// a connection, and the suite's own aggregate RowsDigest(value, ...): a
// number that stands for a set of rows whatever their order.
void registerFunctions(sqlite3* db);

// The code a statement fails with when one of those functions refused its
// arguments (an error of the statement, not of the database): the engine's
// text is then "Function: the runtime's own words" ("InStr: Overflow").
inline constexpr int kFunctionError = 1 | (0x7e << 8); // SQLITE_ERROR, ours below
// What the user reads of it: the function, its error, what to do.
QString functionErrorText(const QString& engineText);

} // namespace Datovia::jet
