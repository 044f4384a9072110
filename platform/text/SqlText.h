#pragma once
// Outside text made safe for SQL text: apostrophes doubled, and a NUL
// dropped (it would cut the statement short at the engine's door).
#include <QString>

namespace plat {

// The text with every apostrophe doubled (what ToSql does).
QString sqlEscape(const QString& text);

// The text as a literal: escaped and between single quotes.
QString sqlLiteral(const QString& text);

// The text as a LIKE literal matched with ESCAPE '\': "%", "_" and "\"
// stand for themselves, and prefix/suffix are added as given ("%" for
// "starts with"/"contains").
QString sqlLikeLiteral(const QString& text, const QString& prefix, const QString& suffix);

} // namespace plat
