#pragma once
// What the user reads for a result code of the database engine (a primary
// or an extended one), in Italian, with what to do: the one place where
// the engine's codes become words. The engine's own English text serves
// only to name what it names (a table, a column); it is never shown.
#include <QString>

namespace plat {

QString engineErrorText(int code, const QString& engineText = {});

} // namespace plat
